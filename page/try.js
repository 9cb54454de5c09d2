// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The test as the question file's editor (author.html) tries it: the same page, with the
// questions the editor that opened it holds in place of the site's q.txt. Only a page of this
// same site can be read here, and only the editor offers questions: an address, a parameter or
// another site can give none. Opened any other way, it is the test with the site's questions.
"use strict";

(() => {
  let tried = null;
  try {
    tried = window.opener?.expressEditor?.tried() ?? null;
  } catch {
    // The page that opened this one is another site's.
  }
  if (tried)
    window.expressLoad.questions = Promise.resolve({ "q.txt": Uint8Array.from(tried) });
})();
