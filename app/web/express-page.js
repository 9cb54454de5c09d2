// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's own script, loaded before the program's JavaScript and Qt's loader, so that the
// program's download starts at once; it starts the program once they are there. A file of its
// own, as the page's policy allows no inline script.
"use strict";

// The first screen: the start window's caption and introduction, from the moment the page
// comes, and how much of the program has come. The program's first window takes its place.
const first = document.getElementById("loading");
const progress = document.getElementById("progress");
const progressText = document.getElementById("progress-text");
const retry = document.getElementById("retry");
retry.addEventListener("click", () => location.reload());
// No byte for this long: the download has stopped, and the page says so.
const STALL_MS = 15000;

function say(text, fraction) {
  progressText.textContent = text;
  progress.setAttribute("aria-valuetext", text);
  if (fraction !== undefined) {
    const percent = Math.round(fraction * 100);
    progress.setAttribute("aria-valuenow", String(percent));
    progress.firstElementChild.style.width = percent + "%";
  }
}

function trouble(text) {
  say(text);
  progress.removeAttribute("aria-valuenow");
  first.classList.add("trouble");
  retry.hidden = false;
}

const megabytes = bytes => (bytes / 1e6).toFixed(1).replace(".", ",");

// The program, fetched here so that the page can count what has come, and compiled as it comes.
// The count is of the program's own bytes, whose number the page is built with; over the wire
// they may come compressed, and then the wire's share is shown by the same fraction. The
// response itself goes to the compiler, which then keeps the compiled code with it in the
// browser's cache for the next visit; a copy of its body is what is counted.
function fetchProgram() {
  const size = Number(progress.dataset.bytes);
  const abort = new AbortController();
  // Watched from the request on: a server that never answers has stalled too.
  let lastByte = Date.now();
  const watch = setInterval(() => {
    if (Date.now() - lastByte > STALL_MS) {
      clearInterval(watch);
      trouble("Загрузка остановилась: от сайта нет ответа. Проверьте связь и попробуйте ещё раз.");
      abort.abort();
    }
  }, 1000);
  return fetch("express-test.wasm", { credentials: "omit", signal: abort.signal })
    .then(response => {
      if (!response.ok)
        throw new Error(`HTTP ${response.status}`);
      const length = Number(response.headers.get("Content-Length")) || 0;
      const wire = response.headers.has("Content-Encoding") ? length : length || size;
      let received = 0;
      const reader = response.clone().body.getReader();
      const count = () => reader.read().then(chunk => {
        if (chunk.done) {
          clearInterval(watch);
          say("Подготовка теста…", 1);
          return;
        }
        received += chunk.value.length;
        lastByte = Date.now();
        const fraction = Math.min(1, received / size);
        say(wire ? `Загрузка: ${megabytes(fraction * wire)} из ${megabytes(wire)} МБ`
                 : `Загрузка: ${Math.round(fraction * 100)} %`, fraction);
        return count();
      }, () => clearInterval(watch));
      count();
      return WebAssembly.compileStreaming(response);
    })
    .catch(error => {
      clearInterval(watch);
      throw error;
    });
}

// What the page tells a program that loads it: the status the test ended with (0: by the
// user, 1: no questions, 2: a failure), as the desktop program's exit status.
window.expressTest = {
  status: null,
  // The program's first window is on screen: the first screen gives it its place.
  shown() {
    requestAnimationFrame(() => { first.hidden = true; });
  },
  ended(status) {
    this.status = status;
    document.documentElement.dataset.status = String(status);
    document.getElementById("screen").hidden = true;
    first.hidden = true;
    document.getElementById("ended").hidden = false;
    document.getElementById("again").focus();
  },
};
document.getElementById("again").addEventListener("click", () => location.reload());

(async () => {
  if (typeof WebAssembly !== "object") {
    first.hidden = true;
    document.getElementById("unsupported").hidden = false;
    return;
  }
  // The question file beside the page, as q.txt in the program's working folder: none there
  // is a missing file, one the server will not give is a file the program cannot read. It is
  // fetched while the program downloads; the program starts once both have come.
  const questions = fetch("q.txt", { cache: "no-store", credentials: "omit" })
    .then(response => response.ok ? response.arrayBuffer().then(bytes => new Uint8Array(bytes))
                                  : response.status === 404 ? null : "unreadable")
    .catch(() => "unreadable");
  // Whatever went wrong first is what the first screen says.
  const failed = error => {
    if (retry.hidden)
      trouble("Не удалось загрузить тест. Попробуйте ещё раз.");
    console.error(error);
  };
  let loaded = false;
  const program = fetchProgram();
  program.catch(failed);
  // The program's JavaScript and Qt's loader, which come after this script, are there.
  await new Promise(resolve => document.readyState === "loading"
    ? document.addEventListener("DOMContentLoaded", resolve, { once: true }) : resolve());
  const screen = document.getElementById("screen");
  qtLoad({
    qt: {
      containerElements: [screen],
      entryFunction: window.express_test_entry,
      module: program,
      onLoaded: () => { loaded = true; },
      // A program that never came has not ended the test: the first screen says what failed.
      onExit: exit => loaded ? window.expressTest.ended(exit.code ?? 2) : failed(exit),
    },
    preRun: [module => {
      module.addRunDependency("q.txt");
      questions.then(questions => {
        const file = module.FS.cwd().replace(/\/$/, "") + "/q.txt";
        if (questions instanceof Uint8Array) {
          module.FS.writeFile(file, questions);
        } else if (questions === "unreadable") {
          module.FS.writeFile(file, new Uint8Array());
          module.FS.chmod(file, 0);
        }
        module.removeRunDependency("q.txt");
      });
    }],
  }).catch(failed);
})();
