// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program and the question file, asked for with the page's first bytes, and the program
// compiled as its bytes come: this runs in the page's head, before the rest of the page and its
// script (page.js) have come, and page.js takes what it began (window.expressLoad). The site
// puts it in the page, and the page's policy allows it by its hash.
"use strict";

window.expressLoad = (() => {
  // No byte of the program for this long: its download has stopped.
  const STALL_MS = 15000;

  // Each of the program's bytes is noted on the way: none for a while means its download has
  // stopped, and the promise fails with a TimeoutError.
  function program() {
    const abort = new AbortController();
    let lastByte = Date.now();
    let stalled = false;
    const watch = setInterval(() => {
      if (Date.now() - lastByte > STALL_MS) {
        stalled = true;
        abort.abort();
      }
    }, 1000);
    const noted = new TransformStream({
      transform(chunk, into) {
        lastByte = Date.now();
        into.enqueue(chunk);
      },
    });
    return fetch("express-test.wasm", { signal: abort.signal })
      .then(response => {
        if (!response.ok)
          throw new Error(`HTTP ${response.status}`);
        return WebAssembly.compileStreaming(new Response(response.body.pipeThrough(noted), {
          headers: { "Content-Type": "application/wasm" },
        }));
      })
      .catch(error => {
        throw stalled ? new DOMException("the program's download stopped", "TimeoutError") : error;
      })
      .finally(() => clearInterval(watch));
  }

  // The program reads q.txt from what the page hands it. None on the site is a missing file,
  // which the program takes as empty as the desktop's does; one the site will not give is a
  // file it cannot read. The site has the browser ask again for it on every load, so a
  // replaced q.txt is seen at once.
  const questions = fetch("q.txt")
    .then(response => response.ok ? response.arrayBuffer().then(b => ({ "q.txt": new Uint8Array(b) }))
                                  : response.status === 404 ? {} : { "q.txt": false })
    .catch(() => ({ "q.txt": false }));

  const load = { program: typeof WebAssembly === "object" ? program() : null, questions };
  // A failure is the page script's to say, whenever it comes.
  load.program?.catch(() => {});
  return load;
})();
