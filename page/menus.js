// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The start window's menu bar and About, as the desktop's: «Выход» on the bar itself,
// «Справка» a menu with «О программе»; Alt and the underlined letter, arrows between the
// items, Escape to leave. A file of its own, which the page names with its digest (integrity),
// the smallest the page loads: it comes while the program is still on its way, runs once the
// page is parsed, after the page's script, whose names (ended, showDialog, the windows) it
// uses, and before the program starts.
"use strict";

const frm2 = $("Frm2");
const help = $("mnuTestSpravka");
const helpMenu = $("mnuTestSpravka-menu");
const about = $("mnuTestSpravkaProgramm");
const exit = $("mnuTestExit");
// The items work from here on; the page's script tells the reader if this never runs.
window.expressMenus = true;
for (const item of [exit, help])
  item.removeAttribute("aria-disabled");

$("Frm2-Cmd1").addEventListener("click", () => {
  frm2.close();
  if (!frm1.hidden)
    start.focus();
});

function openHelp() {
  help.setAttribute("aria-expanded", "true");
  helpMenu.hidden = false;
  about.focus();
}
function closeHelp(focus) {
  help.setAttribute("aria-expanded", "false");
  helpMenu.hidden = true;
  if (focus)
    focus.focus();
}
function showAbout() {
  closeHelp();
  showDialog(frm2, $("Frm2-Cmd1"));
}
exit.addEventListener("click", () => ended(0));
help.addEventListener("click", () => helpMenu.hidden ? openHelp() : closeHelp(help));
about.addEventListener("click", showAbout);
const letter = item => item.getAttribute("aria-keyshortcuts").slice("Alt+".length).toLowerCase();
document.addEventListener("keydown", event => {
  if (frm1.hidden)
    return;
  const key = event.key.toLowerCase();
  if (event.altKey && !event.ctrlKey && !event.metaKey) {
    const item = [exit, help].find(i => letter(i) === key);
    if (item) {
      event.preventDefault();
      item === exit ? ended(0) : openHelp();
    }
    return;
  }
  if (!helpMenu.hidden && helpMenu.contains(document.activeElement)) {
    if (key === letter(about) || event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      showAbout();
    } else if (event.key === "Escape") {
      closeHelp(help);
    } else if (event.key === "ArrowLeft" || event.key === "ArrowRight") {
      closeHelp(event.key === "ArrowLeft" ? exit : help);
    }
    return;
  }
  const bar = [exit, help];
  const at = bar.indexOf(document.activeElement);
  if (at >= 0 && (event.key === "ArrowLeft" || event.key === "ArrowRight")) {
    event.preventDefault();
    bar[(at + 1) % 2].focus();
  } else if (document.activeElement === help && event.key === "ArrowDown") {
    event.preventDefault();
    openHelp();
  }
});
document.addEventListener("click", event => {
  if (!helpMenu.hidden && !help.contains(event.target) && !helpMenu.contains(event.target))
    closeHelp();
});
