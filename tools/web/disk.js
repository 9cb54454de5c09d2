// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's pages opened from the disk, as a host who has unpacked the site's zip opens them:
// Chromium lets such a page fetch no file beside it, but runs a script beside it, and each
// program has its copy as a script there (NAME.wasm.js, made as the site is). Served, the copy
// is never asked for. The site puts this in the editor's page and in its trial's, not in the
// test's own.
"use strict";

window.expressDisk ??= {};
window.expressDisk.onDisk = location.protocol === "file:";
// The program of this name, compiled: fetched, or from its copy where a page on the disk may
// fetch nothing.
window.expressDisk.program = name => fetch(name)
  .then(response => {
    if (!response.ok)
      throw new Error(`HTTP ${response.status}`);
    return response.arrayBuffer();
  })
  .catch(error => {
    if (!window.expressDisk.onDisk)
      throw error;
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = `${name}.js`;
      script.onload = () => {
        const copy = window.expressDisk[name];
        copy ? resolve(Uint8Array.from(atob(copy), c => c.charCodeAt(0))) : reject(error);
      };
      script.onerror = () => reject(error);
      document.head.append(script);
    });
  })
  .then(bytes => WebAssembly.compile(bytes));
