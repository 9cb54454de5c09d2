// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a shown window loses text, as a reader would miss it: a text whose own extent (its
// text's rectangles, not its element's box) leaves its window or lies under another control, or
// a one-line box that holds less than its whole text. Each line of every text is also given, as
// the first word on it, so that two settings can be held to the same line breaks. The body of a
// function, run in the page.
const seen = e => e.getClientRects().length > 0 && getComputedStyle(e).visibility === 'visible'
                  && parseFloat(getComputedStyle(e).opacity) > 0;
// Hidden for the eye alone, in its window (a legend that names a group for assistive tools).
const unseen = e => { for (; e && !e.classList.contains('window'); e = e.parentElement) {
  const r = e.getBoundingClientRect();
  if (r.width <= 1 || r.height <= 1 || getComputedStyle(e).clipPath !== 'none') return true;
} return false; };
const windows = [...document.querySelectorAll('.window')].filter(seen);
const controls = [...document.querySelectorAll('button, a.button, .option, input[type=text]')]
  .filter(e => seen(e) && !unseen(e));
const lost = [], lines = {};
const meet = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 &&
                       Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
for (const w of windows) {
  const frame = w.getBoundingClientRect(), border = parseFloat(getComputedStyle(w).borderLeftWidth);
  const inside = {left: frame.left + border - 0.5, top: frame.top + border - 0.5,
                  right: frame.right - border + 0.5, bottom: frame.bottom - border + 0.5};
  const walker = document.createTreeWalker(w, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const e = n.parentElement, words = n.textContent;
    if (!words.trim() || !seen(e) || unseen(e)) continue;
    const range = document.createRange();
    range.selectNodeContents(n);
    const own = e.closest('button, a.button, .option, input');
    const what = `${w.id}: «${words.trim().slice(0, 40)}»`;
    for (const r of range.getClientRects()) {
      if (r.width < 0.5) continue;
      if (r.left < inside.left || r.right > inside.right || r.top < inside.top ||
          r.bottom > inside.bottom)
        lost.push(`${what} leaves its window`);
      // A window of its own above it (About beside the start window) is the reader's to move.
      const under = controls.find(c => w.contains(c) && c !== own && !c.contains(e) &&
                                       meet(r, c.getBoundingClientRect()));
      if (under)
        lost.push(`${what} lies under ${under.id || under.textContent.trim()}`);
    }
    // The first word of each line, by where each word's own rectangle stands.
    const starts = [];
    let top = null;
    for (const m of words.matchAll(/\S+/g)) {
      range.setStart(n, m.index);
      range.setEnd(n, m.index + m[0].length);
      const r = range.getClientRects()[0];
      if (r && (top === null || r.top > top + 1)) {
        starts.push(m[0]);
        top = r.top;
      }
    }
    (lines[w.id] ??= []).push(starts);
  }
  for (const box of w.querySelectorAll('input[type=text]'))
    if (seen(box) && !unseen(box) && box.scrollWidth > box.clientWidth + 1)
      lost.push(`${w.id}: the box shows ${box.clientWidth} of ${box.scrollWidth} px of «${box.value.slice(0, 40)}»`);
}
return {lost, lines, windows: windows.map(w => {
  const r = w.getBoundingClientRect();
  return [w.id, r.width, r.height];
})};
