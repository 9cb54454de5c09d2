// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's script: it shows and hides the windows, which are the page's own HTML, and
// forwards their events to the program, the C++ test compiled to WebAssembly, which decides
// what comes next. The site puts it at the end of the page, which the policy allows by its hash:
// it is there with the page, not a request later, and the windows it names are there before it.
// The start window's menu bar and About come in a file of their own (menus.js), after it; the
// judging of whether the texts fit the wide layout (settle) comes before it (fit.js).
"use strict";

const $ = id => document.getElementById(id);
const frm1 = $("Frm1");
const frm4 = $("Frm4");
const start = $("Frm1-Cmd1");
let question = $("Frm4-Text1");
const ok = $("Frm4-Cmd4");
let group = $("Frm4-answers");

// What the page tells whoever drives it: the status the run ended with, as the desktop
// program's exit status (0: by the user, 1: no questions, 2: a failure).
window.expressTest = { status: null };
function publish(status) {
  window.expressTest.status = status;
  document.documentElement.dataset.status = String(status);
}

// Said as it comes, even while the page still loads (a picture of its own not yet come): Orca,
// in Firefox, says it as the load ends.
function trouble(text, canRetry = true) {
  $("trouble-text").textContent = text;
  $("retry").hidden = !canRetry;
  $("trouble").hidden = false;
  $("waiting").hidden = true;
  settle();
  start.removeAttribute("aria-busy");
  if (canRetry)
    $("retry").focus();
}

function hideAll(except = null) {
  for (const w of document.querySelectorAll(".window")) {
    if (w === except)
      continue;
    if (w instanceof HTMLDialogElement)
      w.open && w.close();
    else
      w.hidden = true;
  }
}

// The run is over, as the desktop program's end: every window goes.
function ended(status) {
  hideAll();
  publish(status);
  $("ended").hidden = false;
  $("again").focus();
}

// About opens beside the start window, modeless, as on the desktop.
function showDialog(dialog, focus) {
  dialog.show();
  settle();
  focus.focus();
}

// What had the focus stays a moment once the focus has gone, unseen and untouchable (.leaving),
// then goes. Orca looks at where the focus was as it tells of where it went, some time after:
// in Firefox and WebKit, where that place has gone by then, it says nothing of the new one, or
// the button of a dialog without the dialog.
const LEAVING_MS = 300;
function leave(elements, go) {
  for (const element of elements)
    element.classList.add("leaving");
  setTimeout(() => {
    for (const element of elements)
      element.classList.remove("leaving");
    go();
  }, LEAVING_MS);
}

// A verdict and the error report are the only window left, and open as a screen reader says a
// dialog whole; the windows they leave go as above. Nor is the dialog modal, though it is
// alone: Firefox takes what a modal dialog leaves out of its tree at once.
function showAlone(dialog, focus) {
  const left = [...document.querySelectorAll(".window")].filter(w => w !== dialog && !w.hidden);
  showDialog(dialog, focus);
  leave(left, () => dialog.open && hideAll(dialog));
}

let core = null;
let startWhenReady = false;

// WebKit tells a screen reader of a focus a moment after it is given, and of the caret that the
// focus puts in a text box as soon as the page is next laid out. Given while the key that moved
// it is still being handled, the caret may be told first: Orca then takes the box for its focus,
// without a word, and says nothing of the focus told after. Given once the page has been drawn
// after the key, the focus is told first. A key pressed before then acts where the focus goes.
let moving = null;
function focusOnceDrawn(move) {
  moving = move;
  requestAnimationFrame(() => setTimeout(() => moving === move && moved()));
}
function moved() {
  const move = moving;
  moving = null;
  move?.();
}
addEventListener("keydown", moved, true);

// The start window goes once the question has the focus, and is unseen until then; where the run
// cannot start, it goes as the report of why comes (as a window that goes with the focus in it
// would have the report's button said alone).
function startTest() {
  if (core.start()) {
    frm4.hidden = false;
    frm1.classList.add("leaving");
    settle();
    focusOnceDrawn(() => {
      question.focus();
      frm1.classList.remove("leaving");
      frm1.hidden = true;
    });
  }
}

// The page's side of the program's calls, which it imports: the windows' elements, and the files
// the page fetched for it. A text comes as its place in the program's memory and its length, in
// UTF-16 units or in UTF-8 bytes.
function imports(files, memory) {
  const bytes = (at, length) => new Uint8Array(memory().buffer, at, length);
  const utf8 = (at, length) => new TextDecoder().decode(bytes(at, length));
  const fileOf = (at, length) => {
    const name = utf8(at, length);
    return Object.prototype.hasOwnProperty.call(files, name) ? files[name] : undefined;
  };
  return {
    page: {
      setQuestion(at, length) {
        const text = new TextDecoder("utf-16le").decode(bytes(at, 2 * length));
        // Each question comes in a box and a group of answers made anew, as the focus comes
        // back to the box after «Ок»: Orca, in WebKit, says nothing of a focus that comes back
        // to the box it last had its caret in, and names a group it has seen with its first
        // name too; objects it has not seen are ones it tells of as they are.
        if (!frm4.hidden && text.trim()) {
          // The page's selection, still in the box the focus left, is let go first: falling
          // back to the window as the box goes, it is a caret that Chromium and Firefox tell of,
          // and Orca takes the new box for its focus by it, without a word.
          getSelection()?.removeAllRanges();
          [question, group] = [question, group].map(old => {
            const made = old.cloneNode(true);
            old.replaceWith(made);
            return made;
          });
        }
        question.value = text;
        // A box that shows nothing keeps the name it had: it is the one the window goes with
        // (after the last question, or a failure), and a field is never without its name.
        if (text.trim())
          group.querySelector("legend").textContent = text;
        // The first is looked at as the window shows, once it does.
        if (!frm4.hidden)
          settle();
      },
      clearAnswers() {
        for (const radio of group.querySelectorAll("input[type=radio]"))
          radio.checked = false;
      },
      setOkVisible(visible) {
        // «Ок» goes with the answer: the focus it had goes back to the question (above). Where
        // the run has come to its end, it goes with its window (leave()).
        moved();
        if (!visible && document.activeElement === ok) {
          focusOnceDrawn(() => {
            if (document.activeElement === ok)
              question.focus();
            if (!frm4.classList.contains("leaving"))
              ok.hidden = true;
          });
          return;
        }
        ok.hidden = !visible;
      },
      showVerdict(index) {
        const verdict = document.querySelector(`dialog[data-result="${index}"]`);
        showAlone(verdict, verdict.querySelector("button"));
      },
      end(status, at, length) {
        if (status !== 2) {
          ended(status);
          return;
        }
        publish(status);
        $("error-text").textContent = utf8(at, length);
        showAlone($("error"), $("error-retry"));
      },
      // The size of a file; -1 for one the site does not have, -2 for one it refused.
      fileSize(at, length) {
        const file = fileOf(at, length);
        return file === undefined ? -1 : file instanceof Uint8Array ? file.length : -2;
      },
      fileRead(at, length, offset, to, room) {
        const file = fileOf(at, length);
        const part = file.subarray(Math.min(offset, file.length), Math.min(offset + room, file.length));
        bytes(to, part.length).set(part);
        return part.length;
      },
      // The file's address beside the page, where it has room: its length in bytes either way.
      fileAddress(at, length, to, room) {
        const address = new TextEncoder().encode(new URL(utf8(at, length), document.baseURI).href);
        if (address.length <= room)
          bytes(to, address.length).set(address);
        return address.length;
      },
    },
    // Only a failure the program cannot go on from ends it.
    wasi_snapshot_preview1: {
      proc_exit(code) {
        throw new Error(`the program stopped (${code})`);
      },
    },
  };
}

// The windows' own events. The start button is a link to #test, which works before this
// script has come: a press then is taken now.
function pressStart() {
  if (core) {
    startTest();
  } else if ($("trouble").hidden) {
    startWhenReady = true;
    start.setAttribute("aria-busy", "true");
    $("waiting").hidden = false;
  }
}
start.addEventListener("click", event => {
  event.preventDefault();
  pressStart();
});
start.addEventListener("keydown", event => {
  if (event.key === " ") {
    event.preventDefault();
    pressStart();
  }
});
if (location.hash === "#test") {
  history.replaceState(null, "", location.pathname + location.search);
  pressStart();
}
// The answers' groups come and go: their events are taken where they pass.
frm4.addEventListener("change", ({ target }) =>
  target.type === "radio" && target.checked && core.choose(Number(target.value)));
// Where the run goes on, the focus goes back to the question, wherever the press left it; where
// it has come to its end, the focus is in the verdict or the report, while the test window
// still goes.
ok.addEventListener("click", () => {
  if (moving || ok.hidden)
    return;
  core.confirm();
  if (!moving && (frm4.contains(document.activeElement) || document.activeElement === document.body))
    question.focus();
});
for (const button of document.querySelectorAll("button.end"))
  button.addEventListener("click", () => ended(0));
for (const button of document.querySelectorAll("button.again"))
  button.addEventListener("click", () => location.reload());
// The start button has the focus as the page opens, as on the desktop, given as the page is
// first drawn, or as the test is ready if that comes first (WebKit may draw the page later):
// asked for while the page is still being parsed, the focus would lay the page out then and
// there, a long task on a slow phone. Not by the autofocus attribute: WebKit gives that once the
// page has loaded, and took the focus from the button that a failure to load had been given by
// then.
function focusStart() {
  if (document.activeElement === document.body)
    start.focus();
}
requestAnimationFrame(() => {
  settle();
  watchSizes();
  focusStart();
});

// The page is whole once its menu bar's script has run, or has failed to come or to match its
// digest: a deferred script runs, or fails, before DOMContentLoaded.
const whole = new Promise(resolve => document.readyState === "loading"
  ? document.addEventListener("DOMContentLoaded", resolve, { once: true }) : resolve());
// Without it the menu bar's items stay offered as unavailable, and the reader is told why; the
// test itself needs none of them.
// Opened from the disk, Chromium lets the page read no file beside it: the test cannot run, and
// no reload or retry mends that.
const onDisk = location.protocol === "file:";
whole.then(() => {
  if (!window.expressMenus)
    $("menus-note").textContent = `Меню недоступно${onDisk ? "." : ": обновите страницу."}`;
});

// The program comes, as the page's head began to fetch and compile it (load.js).
const load = window.expressLoad;
if (load && !load.program) {
  trouble("Этот браузер не умеет запускать WebAssembly: откройте тест в другом браузере.", false);
} else {
  let memory = null;
  // The program starts once the page is whole, so that a test that is ready has all of its
  // windows' keys.
  // No load at all (the head's script did not run) is a failure to load, said as one.
  Promise.resolve(load)
    .then(({ program, questions }) => Promise.all([program, questions, whole]))
    .then(([compiled, files]) => WebAssembly.instantiate(compiled, imports(files, () => memory)))
    .then(instance => {
      memory = instance.exports.memory;
      instance.exports._initialize();
      core = instance.exports;
      focusStart();
      document.documentElement.dataset.ready = "";
      $("waiting").hidden = true;
      start.removeAttribute("aria-busy");
      if (startWhenReady)
        startTest();
    })
    .catch(error => {
      trouble(onDisk
        ? "Страница с диска не прочтёт вопросы: пройдите тест в редакторе (author.html) или положите папку на сайт."
        : error.name === "TimeoutError"
        ? "Загрузка остановилась: от сайта нет ответа. Проверьте связь и попробуйте ещё раз."
        : "Не удалось загрузить тест. Попробуйте ещё раз.", !onDisk);
      console.error(error);
    });
}
