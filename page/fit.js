// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether the page's texts fit its wide layout, judged again whenever that can change: settle()
// as each window shows, and watchSizes() once the page has been drawn. The site puts it in the
// page with the page's script (page.js), just before it, in the same element.
"use strict";

// The wide layout only while every text fits its place. A reader's minimum font size, their
// spacing of text or a style sheet of their own can make a text outgrow its box there, and then
// the narrow layout, which reflows, loses none. Looked at as each window shows and whenever the
// viewport or the fonts change; with no such setting nothing outgrows its box, and the wide
// layout stays as it is. A question too long for its box, which the desktop shows cut, is
// shown whole the same way.
// The page's own style sheet, by its name: a reader's extension may put sheets of its own before.
const wideRule = [...document.getElementById("page-style")?.sheet?.cssRules ?? []].find(r => r instanceof CSSMediaRule);
const wide = wideRule?.media.mediaText;
// A text of several lines outgrows its box downwards, as it breaks into more lines: a glyph's
// overhang at the end of a line (an italic's, in Firefox) is no text lost. A one-line box, a
// button or an answer outgrows it either way.
const wrapped = ".caption, .client > .text";
const placed = ".menubar > button, .client > button, a.button, .option, #Frm4-Text1";
const outgrown = () =>
  [...document.querySelectorAll(wrapped)].some(box => box.scrollHeight > box.clientHeight + 1) ||
  [...document.querySelectorAll(placed)].some(box => box.scrollHeight > box.clientHeight + 1 ||
                                                     box.scrollWidth > box.clientWidth + 1);
function narrow(x, y) {
  wideRule.media.mediaText = "not all";
  // Tried wide and narrow again in one go, unseen: the reader stays where they were.
  scrollTo(x, y);
}
// Once the page's own faces have come and been drawn: while one is still coming (the wide
// layout's, on a phone), a text drawn in the face that stands in for it may not fit.
async function facesDrawn() {
  do {
    await document.fonts?.ready;
    await new Promise(requestAnimationFrame);
  } while (document.fonts?.status === "loading");
}
// Set while a text that did not fit waits for the faces to be judged again.
let judging = null;
function settle() {
  if (!wideRule)
    return;
  const narrowed = wideRule.media.mediaText !== wide;
  const [x, y] = [scrollX, scrollY];
  if (narrowed)
    wideRule.media.mediaText = wide;
  if (!matchMedia(wide).matches || !outgrown())
    return;
  // It did not fit before either, in the faces it had then.
  if (narrowed) {
    narrow(x, y);
    return;
  }
  judging ??= facesDrawn().then(() => {
    judging = null;
    delete document.documentElement.dataset.fitting;
    if (wideRule.media.mediaText === wide && matchMedia(wide).matches && outgrown())
      narrow(scrollX, scrollY);
  });
  document.documentElement.dataset.fitting = "";
}
addEventListener("resize", settle);
document.fonts?.addEventListener("loadingdone", settle);
// Whatever else changes a text's size after it was judged: a style sheet that an extension or a
// bookmarklet adds, changes or takes away (spacing, a face, a size), seen as it does; and what
// comes with no event of its own, a reader's minimum font size, which Chromium may apply only
// after the first frame, or a rule changed in place. The probe holds a line as the texts are
// and one in the controls' face, and its size follows theirs; it is looked at against what it
// was, so the first look costs nothing.
const styling = ({ type, target, addedNodes, removedNodes }) => type === "attributes" ||
  [target, target.parentNode, ...addedNodes, ...removedNodes].some(n => /^(STYLE|LINK)$/.test(n?.nodeName));
new MutationObserver(changes => changes.some(styling) && settle()).observe(document.documentElement, {
  childList: true, subtree: true, characterData: true, attributeFilter: ["style", "media"] });
const probe = document.getElementById("fit-probe");
const probeSize = () => `${probe.offsetWidth}x${probe.offsetHeight}`;
let probed;
function watchSizes() {
  probed = probeSize();
  new ResizeObserver(() => probed !== (probed = probeSize()) && settle()).observe(probe);
}
