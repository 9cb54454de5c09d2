// SPDX-FileCopyrightText: 2027 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The contrast of what a reader sees in the windows shown (WCAG 2.2's relative luminance and
// ratio): each text against what lies behind it, with that luminance; each border against what
// lies outside it; and the focus ring of each control the keys reach, focused in turn, against
// what lies around it. The body of a function, run in the page; the focus is put back.
const rgb = value => {
  const m = /rgba?\(([^)]*)\)/.exec(value);
  if (!m) return null;
  const [r, g, b, a = 1] = m[1].split(/[\s,/]+/).filter(Boolean).map(Number);
  return a > 0 ? [r, g, b] : null;
};
const luminance = colour => {
  const linear = v => (v /= 255) <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  const [r, g, b] = colour.map(linear);
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const ratio = (a, b) => {
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
};
const behind = e => {
  for (; e; e = e.parentElement) {
    const colour = rgb(getComputedStyle(e).backgroundColor);
    if (colour) return colour;
  }
  return [255, 255, 255];
};
const seen = e => e.getClientRects().length > 0 && getComputedStyle(e).visibility === 'visible' &&
                  e.getBoundingClientRect().width > 1 && getComputedStyle(e).clipPath === 'none';
const round = x => Math.round(x * 100) / 100;
const places = [...document.querySelectorAll('.window, #ended')].filter(seen);
const texts = [], borders = [], rings = [];
for (const place of places) {
  const walker = document.createTreeWalker(place, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const e = n.parentElement;
    if (!n.textContent.trim() || !seen(e)) continue;
    const back = behind(e);
    texts.push([`${place.id}: «${n.textContent.trim().slice(0, 30)}»`,
                round(ratio(rgb(getComputedStyle(e).color), back)), round(luminance(back))]);
  }
  for (const e of [place, ...place.querySelectorAll('*')]) {
    const style = getComputedStyle(e);
    if (!seen(e) || style.borderTopStyle === 'none' || parseFloat(style.borderTopWidth) < 1)
      continue;
    borders.push([`${place.id}: ${e.id || e.className || e.tagName}`,
                  round(ratio(rgb(style.borderTopColor), behind(e.parentElement)))]);
  }
}
const had = document.activeElement;
for (const control of places.flatMap(p => [...p.querySelectorAll('button, a.button, input')])) {
  // The box of a narrow window shows its focus on the legend it stands in for.
  const ring = control.id === 'Frm4-Text1' && !seen(control)
    ? document.getElementById('question') : control;
  if (!seen(ring) || control.closest('[hidden]')) continue;
  control.focus();
  const style = getComputedStyle(ring);
  rings.push([control.id || control.textContent.trim(), style.outlineStyle,
              parseFloat(style.outlineWidth), round(ratio(rgb(style.outlineColor) || [0, 0, 0],
                                                          behind(ring.parentElement)))]);
}
had?.focus();
return {texts, borders, rings};
