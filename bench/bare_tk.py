#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The start window as a small Tk program, a peer a user might pick instead: the same caption,
# menu bar, text and button in the same places.
import tkinter as tk

INTRODUCTION = ('Перед Вами программа экспресс-диагностики Интернет-зависимости. Вам будет предложено 20 вопросов с шестью вариантами ответов на каждый из них. Отметьте вариант ответа щелчком мыши, после чего щелкните по кнопке Ок. По окончании теста компьютер подведет итоги. ')

root = tk.Tk()
root.title("Тест на интенет-зависимость")
root.geometry("409x215")
root.resizable(False, False)
menu = tk.Menu(root)
menu.add_command(label="Выход", underline=0, command=root.destroy)
help_menu = tk.Menu(menu, tearoff=False)
help_menu.add_command(label="О программе", underline=0)
menu.add_cascade(label="Справка", underline=0, menu=help_menu)
root.config(menu=menu)
tk.Message(root, text=INTRODUCTION, width=361, justify="center",
           font=("Liberation Serif", 12)).place(x=24, y=24, width=361, height=121)
tk.Button(root, text="Перейти к тесту", command=root.destroy).place(x=128, y=168, width=153,
                                                                  height=33)
root.mainloop()
