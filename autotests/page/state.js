// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the page shows, in one look, for the tests in every engine: the windows shown, the
// focus, the question, the answers chosen, whether «Ок» and the Help menu are there, the status
// the run ended with and whether the program has come. The body of a function, run in the page
// at any moment: before the page's script has come too, when there is no status yet.
const shown = e => e && !e.closest('[hidden]') && getComputedStyle(e).display !== 'none'
                  && (!(e instanceof HTMLDialogElement) || e.open);
return {
  windows: [...document.querySelectorAll('.window, #ended')].filter(shown).map(w => w.id),
  focus: document.activeElement ? document.activeElement.id ||
         (document.activeElement.closest('[id]') || {}).id : null,
  question: document.getElementById('Frm4-Text1').value,
  checked: [...document.querySelectorAll('#Frm4 input[type=radio]')].map(r => r.checked),
  ok: shown(document.getElementById('Frm4-Cmd4')),
  menu: shown(document.getElementById('mnuTestSpravka-menu')),
  status: window.expressTest ? window.expressTest.status : null,
  ready: 'ready' in document.documentElement.dataset,
};
