// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Every text shown and every target, as a phone shows them, for the tests in every engine: the
// texts under 16 px, the buttons, menu items and answer rows under 48 x 48 px, and how much
// wider than the viewport the page is. The body of a function, run in the page; its arguments,
// where given, are the least text and target in px for a reader's font size of their own.
const least = arguments[0] ?? 16, target = arguments[1] ?? 48;
const shown = e => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
const small = [];
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let n = walker.nextNode(); n; n = walker.nextNode()) {
  const e = n.parentElement;
  if (n.textContent.trim() && shown(e) &&
      parseFloat(getComputedStyle(e).fontSize) < least)
    small.push([n.textContent.trim().slice(0, 30), getComputedStyle(e).fontSize]);
}
const tight = [];
for (const e of document.querySelectorAll('button, [role=button], .option, [role=menuitem]')) {
  const r = e.getBoundingClientRect();
  if (shown(e) && (r.width < target || r.height < target))
    tight.push([e.id || e.textContent.trim(), Math.round(r.width), Math.round(r.height)]);
}
return {small, tight, wide: document.documentElement.scrollWidth - innerWidth};
