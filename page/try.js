// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The test as the question file's editor (author.html) tries it: the same page, with the
// questions the editor that opened it holds in place of the site's q.txt. Only a page of this
// same site can be read here, and only the editor offers questions: an address, a parameter or
// another site can give none. Opened any other way, it is the test with the site's questions.
// Either way it says so, as the test's own page never does: a trial changes nothing on the site.
"use strict";

(() => {
  const load = window.expressLoad;
  const disk = window.expressDisk;
  const editor = window.opener;
  const tried = questions => questions && { "q.txt": Uint8Array.from(questions) };
  let given = null;
  try {
    given = tried(editor?.expressEditor?.tried());
  } catch {
    // The page that opened this one is another site's, or, on the disk, a page that this one
    // may not read: there the editor is asked by a message, and only the window that opened
    // this one is heard.
    if (disk.onDisk && editor) {
      given = new Promise(resolve => {
        addEventListener("message", ({ source, data }) => {
          if (source === editor && data?.express === "tried")
            resolve(tried(data.questions));
        });
        editor.postMessage({ express: "try" }, "*");
      });
    }
  }
  if (given) {
    const site = load.questions;
    load.questions = Promise.resolve(given).then(questions => questions ?? site);
  }
  // On the disk, the program from its copy, where the fetch fails.
  if (disk.onDisk && load.program) {
    load.program = disk.program("express-test.wasm");
    load.program.catch(() => {});
  }

  addEventListener("DOMContentLoaded", async () => {
    const own = Boolean(await Promise.resolve(given));
    const note = document.createElement("p");
    note.className = "note";
    note.id = "trial-note";
    // In the page's flow above its windows, its margins inside it: the page stays a screen high.
    note.style.margin = "0 auto";
    note.style.padding = "1em 0.5em";
    note.textContent = own
      ? "Пробный запуск: здесь вопросы из редактора, а не с сайта. На сайте ничего не изменилось."
      : "Пробный запуск без редактора: здесь вопросы сайта (его файл q.txt). Чтобы пройти тест со своими вопросами, откройте их в редакторе (author.html).";
    document.title = `${own ? "Пробный запуск вопросов из редактора" : "Пробный запуск с вопросами сайта"}. ${document.title}`;
    document.querySelector("main").prepend(note);
    // The start button, which has the focus as the page opens, is described by the note too.
    const start = document.getElementById("Frm1-Cmd1");
    start.setAttribute("aria-describedby", `${start.getAttribute("aria-describedby")} trial-note`);
    // At the end, the way back: to the editor's window, which keeps its questions, where it is
    // still there; to a new editor where it is not.
    const back = document.createElement("button");
    back.type = "button";
    back.className = "again";
    back.id = "back";
    back.textContent = "Вернуться в редактор";
    back.addEventListener("click", () => {
      if (editor && !editor.closed) {
        editor.focus();
        close();
      } else {
        location.href = "author.html";
      }
    });
    document.getElementById("ended").append(back);
  });
})();
