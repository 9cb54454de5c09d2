// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every fixed text a user meets, written down here once and apart from the program's own
// constants: a letter, a space or a dash changed in the program fails against this witness.
// "\r\n" is the line break a label shows; "&" marks a menu item's mnemonic. Both "Ок" buttons
// are spelled out by code point, because the two look alike: Cyrillic in the test window, Latin
// everywhere else.

#include <QList>
#include <QString>

namespace fixed {

enum class Kind { Caption, Label, Button, Answer, MenuItem };

struct Text
{
    const char* window; // the window's name
    Kind kind;
    const char* text;
};

inline constexpr char kLatinOk[] = "\x4F\x6B";        // O k
inline constexpr char kCyrillicOk[] = "\u041E\u043A"; // О к

inline constexpr Text kTexts[] = {
    {"Frm1", Kind::Caption, "Тест на интенет-зависимость"},
    {"Frm1", Kind::MenuItem, "&Выход"},
    {"Frm1", Kind::MenuItem, "&Справка"},
    {"Frm1", Kind::MenuItem, "&О программе"},
    {"Frm1", Kind::Button, "Перейти к тесту"},
    {"Frm1", Kind::Label,
     "Перед Вами программа экспресс-диагностики Интернет-зависимости. Вам будет предложено 20 "
     "вопросов с шестью вариантами ответов на каждый из них. Отметьте вариант ответа щелчком "
     "мыши, после чего щелкните по кнопке Ок. По окончании теста компьютер подведет итоги. "},

    {"Frm2", Kind::Caption, "О программе"},
    {"Frm2", Kind::Label,
     "Авторы программы: \r\nВерискина Ялеста, Мерванова Ялеста.\r\n\r\nВ основе программы "
     "анкета, разработанная ведущим исследователем проблемы Интернет-зависимости Дориэлла "
     "Фарвуд. Результаты анализа по анкете, приведенной здесь, не являются окончательными и "
     "могут носить только предварительный характер.\r\n"},
    {"Frm2", Kind::Button, kLatinOk},

    {"Frm4", Kind::Caption, "Тест"},
    // In the order of their scores, 0 to 5.
    {"Frm4", Kind::Answer, "Это ко мне не относится"},
    {"Frm4", Kind::Answer, "Редко"},
    {"Frm4", Kind::Answer, "Время от времени"},
    {"Frm4", Kind::Answer, "Иногда"},
    {"Frm4", Kind::Answer, "Часто"},
    {"Frm4", Kind::Answer, "Всегда"},
    {"Frm4", Kind::Button, "Выход"},
    {"Frm4", Kind::Button, kCyrillicOk},

    // The dash after each range but the first is an en dash; every other dash is a hyphen.
    {"Frm8", Kind::Caption, "Результаты"},
    {"Frm8", Kind::Label,
     "Итоговая цифра в интервале\r\n от 0 до 19 - вы редко  пользуетесь сетью Интернет. Будьте "
     "спокойны - вашему психологическому здоровью ничего не угрожает.\r\n"},
    {"Frm8", Kind::Button, kLatinOk},
    {"Frm5", Kind::Caption, "Результаы"},
    {"Frm5", Kind::Label,
     "Итоговая цифра в интервале от 20 до 49 \u2013 вы обычный пользователь Интернет. Временами "
     "вы остаетесь в сети немного дольше, чем обычно, но вы в состоянии контролировать "
     "использование Интернета. "},
    {"Frm5", Kind::Button, kLatinOk},
    {"Frm6", Kind::Caption, "Результаы"},
    {"Frm6", Kind::Label,
     "Итоговая цифра в интервале от 50 до 79 \u2013 вы сталкиваетесь с проблемами по причине "
     "чрезмерного (время от времени или часто) использования Интернета. Это уже сигнал - "
     "обратите внимание на вашу жизнь."},
    {"Frm6", Kind::Button, kLatinOk},
    {"Frm7", Kind::Caption, "Результаты"},
    {"Frm7", Kind::Label,
     "Итоговая цифра в интервале от 80 до 100 \u2013 чрезмерное использование Интернета "
     "породило значительные проблемы в вашей жизни. Вам необходимо осознать влияние Интернета "
     "на вашу жизнь и заняться проблемами, напрямую связанными с использованием Интернета. "},
    {"Frm7", Kind::Button, kLatinOk},
};

// The texts of one window and kind, in the table's order.
inline QStringList textsOf(const QString& window, Kind kind)
{
    QStringList out;
    for (const Text& t : kTexts) {
        if (window == QLatin1String(t.window) && t.kind == kind)
            out << QString::fromUtf8(t.text);
    }
    return out;
}

inline QString textOf(const QString& window, Kind kind)
{
    return textsOf(window, kind).value(0);
}

// As a label shows the text: a CR LF pair is one line break.
inline QString shown(const QString& text)
{
    return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace fixed
