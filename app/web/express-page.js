// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's own script, loaded after the program and its loader: a file of its own, as the
// page's policy allows no inline script.
"use strict";

// What the page tells a program that loads it: the status the test ended with (0: by the
// user, 1: no questions, 2: a failure), as the desktop program's exit status.
window.expressTest = {
  status: null,
  ended(status) {
    this.status = status;
    document.documentElement.dataset.status = String(status);
    document.getElementById("screen").hidden = true;
    document.getElementById("ended").hidden = false;
    document.getElementById("again").focus();
  },
};
document.getElementById("again").addEventListener("click", () => location.reload());

(async () => {
  const loading = document.getElementById("loading");
  if (typeof WebAssembly !== "object") {
    loading.hidden = true;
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
  const screen = document.getElementById("screen");
  await qtLoad({
    qt: {
      containerElements: [screen],
      entryFunction: window.express_test_entry,
      onLoaded: () => { loading.hidden = true; },
      onExit: exit => window.expressTest.ended(exit.code ?? 2),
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
  });
})();
