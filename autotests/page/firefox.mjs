// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page in Firefox (Debian's firefox-esr), driven over WebDriver BiDi by npm's puppeteer-core:
// a run by keys alone to a verdict, one by mouse, and the narrow layout at 390 px, as the
// Chromium and WebKit runs take them; and the page as readers set Firefox's fonts for Cyrillic,
// their size and their minimum size. tst_page.py's FirefoxRuns serves the site and runs this.
//   node --test firefox.mjs   with EXPRESS_PUPPETEER, EXPRESS_ORIGIN, EXPRESS_REFUSED_ORIGIN
//                             (the site refusing its q.txt), EXPRESS_FIXED, EXPRESS_QUESTIONS and
//                             EXPRESS_SCREENSHOTS set

import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

const here = new URL(".", import.meta.url).pathname;
const puppeteer = createRequire(import.meta.url)(process.env.EXPRESS_PUPPETEER);
const origin = process.env.EXPRESS_ORIGIN;
const fixed = JSON.parse(readFileSync(process.env.EXPRESS_FIXED, "utf-8"));
const questions = readFileSync(process.env.EXPRESS_QUESTIONS, "utf-8").split("\n").filter(l => l.trim());
const STATE = readFileSync(join(here, "state.js"), "utf-8");
const SIZES = readFileSync(join(here, "sizes.js"), "utf-8");
const LOST = readFileSync(join(here, "lost.js"), "utf-8");
const texts = (window, kind) => fixed.filter(t => t.window === window && t.kind === kind).map(t => t.text);
const TIMEOUT = 30000;

let browser, page, profile;
const others = [];

// Firefox with a profile of its own, and the reader's preferences besides.
async function launch(prefs = {}) {
  const folder = mkdtempSync(join(tmpdir(), "express-firefox."));
  const launched = await puppeteer.launch({
    browser: "firefox", protocol: "webDriverBiDi", executablePath: "/usr/bin/firefox-esr",
    headless: true, userDataDir: folder,
    // The machine may have no network: nothing of the browser's own goes out.
    extraPrefsFirefox: { "network.connectivity-service.enabled": false,
                         "app.update.enabled": false, "browser.safebrowsing.malware.enabled": false,
                         ...prefs },
  });
  return { launched, folder, page: await launched.newPage() };
}

before(async () => {
  ({ launched: browser, folder: profile, page } = await launch());
});

after(async () => {
  await browser?.close();
  rmSync(profile, { recursive: true, force: true });
  for (const other of others) {
    await other.launched.close();
    rmSync(other.folder, { recursive: true, force: true });
  }
});

const state = () => page.evaluate(new Function(STATE));

async function waitState(what, condition) {
  const deadline = Date.now() + TIMEOUT;
  for (;;) {
    const s = await state();
    if (condition(s))
      return s;
    if (Date.now() > deadline)
      throw new Error(`timed out waiting for ${what}: ${JSON.stringify(s)}`);
    await new Promise(resolve => setTimeout(resolve, 50));
  }
}

async function open(width = 1024, height = 768) {
  await page.setViewport({ width, height });
  await page.goto(`${origin}/index.html`);
  return waitState("the program", s => s.ready);
}

const answersFor = total => Array.from({ length: 20 }, () => {
  const s = Math.min(5, total);
  total -= s;
  return s;
});

async function answerAll(total, choose, confirm) {
  for (const [i, score] of answersFor(total).entries()) {
    await waitState(`question ${i + 1} with the focus`,
                    s => s.question === questions[i] && s.focus === "Frm4-Text1" && !s.ok &&
                         !s.checked.some(c => c));
    await choose(score);
    const chosen = await waitState("Ок", s => s.ok);
    assert.deepEqual(chosen.checked, [0, 1, 2, 3, 4, 5].map(n => n === score));
    await confirm();
  }
  return waitState("a verdict", s => ["Frm8", "Frm5", "Frm6", "Frm7"].includes(s.windows[0]));
}

async function assertEnded() {
  const s = await waitState("the end of the run", s => s.status !== null);
  assert.deepEqual([s.status, s.windows, s.focus], [0, ["ended"], "again"]);
}

const click = id => page.click(`#${id}`);

test("keys alone take the whole test to a verdict", async () => {
  let s = await open();
  assert.equal(s.focus, "Frm1-Cmd1");
  const menu = texts("Frm1", "menuitem");
  await page.keyboard.down("Alt");
  await page.keyboard.press(menu[1][1].toLowerCase());
  await page.keyboard.up("Alt");
  await waitState("the menu", s => s.focus === "mnuTestSpravkaProgramm");
  await page.keyboard.press(menu[2][1].toLowerCase());
  s = await waitState("About", s => s.windows.includes("Frm2"));
  assert.equal(s.focus, "Frm2-Cmd1");
  await page.keyboard.press(" ");
  s = await waitState("About to close", s => s.windows.join() === "Frm1");
  assert.equal(s.focus, "Frm1-Cmd1");
  await page.keyboard.press(" ");
  const verdict = await answerAll(46, async score => {
    await page.keyboard.press("Tab");
    for (let i = 0; i < score; ++i)
      await page.keyboard.press("ArrowDown");
    await page.keyboard.press(" ");
  }, async () => {
    await page.keyboard.press("Tab");
    assert.equal((await state()).focus, "Frm4-Cmd1");
    await page.keyboard.press("Tab");
    assert.equal((await state()).focus, "Frm4-Cmd4");
    await page.keyboard.press(" ");
  });
  assert.deepEqual([verdict.windows, verdict.focus], [["Frm5"], "Frm5-Cmd1"]);
  await page.keyboard.press(" ");
  await assertEnded();
});

test("a run by mouse", async () => {
  await open();
  await click("Frm1-Cmd1");
  const verdict = await answerAll(80, score => click(`Frm4-Option${score + 1}`),
                                  () => click("Frm4-Cmd4"));
  assert.deepEqual([verdict.windows, verdict.focus], [["Frm7"], "Frm7-Cmd1"]);
  const caption = await page.$eval("#Frm7-caption", e => e.textContent);
  assert.equal(caption, texts("Frm7", "caption")[0]);
  await click(verdict.focus);
  await assertEnded();
});

test("the narrow layout at 390 px", async () => {
  await open(390, 844);
  const legible = async where => {
    const sizes = await page.evaluate(new Function(SIZES));
    assert.deepEqual(sizes.small, [], `${where}: text under 16 px`);
    assert.deepEqual(sizes.tight, [], `${where}: targets under 48 x 48 px`);
    assert.ok(sizes.wide <= 0, `${where}: wider than the viewport`);
  };
  await legible("the start window");
  await click("Frm1-Cmd1");
  await waitState("question 1", s => s.question === questions[0]);
  await click("Frm4-Option3");
  await waitState("Ок", s => s.ok);
  await legible("a question with its answer");
  await page.screenshot({ path: join(process.env.EXPRESS_SCREENSHOTS, "page-firefox-phone-Frm4.png") });
});

// The start window, About, a question with its answer, each verdict and the error report, each
// as lost.js finds it, and look(where) in each, in a layout of the viewport's size.
async function everyWindow(on, width, height, look = async () => {}) {
  const found = {};
  const note = async where => {
    // Once the page has judged whether its texts fit: one that did not is judged again once
    // the page's faces have come and been drawn.
    await on.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
    await on.waitForFunction(() => !("fitting" in document.documentElement.dataset),
                             { timeout: TIMEOUT });
    found[where] = await on.evaluate(new Function(LOST));
    await look(on, where);
  };
  await on.setViewport({ width, height });
  const seen = async (what, condition) => {
    const deadline = Date.now() + TIMEOUT;
    while (!condition(await on.evaluate(new Function(STATE)))) {
      if (Date.now() > deadline)
        throw new Error(`timed out waiting for ${what}`);
      await new Promise(resolve => setTimeout(resolve, 50));
    }
  };
  for (const [total, verdict] of [[10, "Frm8"], [30, "Frm5"], [60, "Frm6"], [90, "Frm7"]]) {
    await on.goto(`${origin}/index.html`);
    await seen("the program", s => s.ready);
    if (verdict === "Frm8") {
      await note("Frm1");
      await on.click("#mnuTestSpravka");
      await on.click("#mnuTestSpravkaProgramm");
      await seen("About", s => s.windows.includes("Frm2"));
      await note("Frm2");
      await on.click("#Frm2-Cmd1");
    }
    await on.click("#Frm1-Cmd1");
    await seen("question 1", s => s.windows.join() === "Frm4");
    for (const [i, score] of answersFor(total).entries()) {
      await on.evaluate(n => document.querySelectorAll("#Frm4 input[type=radio]")[n].click(), score);
      if (i === 0 && verdict === "Frm8")
        await note("Frm4");
      await on.evaluate(() => document.getElementById("Frm4-Cmd4").click());
    }
    await seen(verdict, s => s.windows.join() === verdict);
    await note(verdict);
  }
  // The report of a question file the site refuses, from a site of its own.
  await on.goto(`${process.env.EXPRESS_REFUSED_ORIGIN}/index.html`);
  await seen("the program", s => s.ready);
  await on.click("#Frm1-Cmd1");
  await seen("the report", s => s.windows.join() === "error");
  await note("error");
  return found;
}

test("a reader's font size and minimum size for Cyrillic", async () => {
  const wideKept = on => on.evaluate(() => [...document.getElementById("page-style").sheet.cssRules]
    .find(r => r instanceof CSSMediaRule).media.mediaText !== "not all");
  // With no setting of the reader's, the wide layout stays in every window.
  const reference = await everyWindow(page, 1280, 900, async (on, where) =>
    assert.ok(await wideKept(on), `${where}: the wide layout left`));
  for (const [setting, prefs] of [["font size 24 px", { "font.size.variable.x-cyrillic": 24 }],
                                   ["minimum 20 px", { "font.minimum-size.x-cyrillic": 20 }]]) {
    const reader = await launch(prefs);
    others.push(reader);
    const grown = setting.startsWith("font size");
    // Grown, a window keeps the wide layout, or, where a text of it would not fit its place
    // so (Firefox rounds a larger face's widths its own way), takes the narrow one.
    const narrowed = [];
    const wide = await everyWindow(reader.page, 1280, 900, async (on, where) => {
      if (grown && !await wideKept(on))
        narrowed.push(where);
    });
    if (narrowed.length)
      console.log(`${setting}: the narrow layout for ${narrowed.join(", ")}`);
    for (const [where, seen] of Object.entries(wide)) {
      assert.deepEqual(seen.lost, [], `${setting}, wide, ${where}`);
      if (!grown || narrowed.includes(where))
        continue;
      const sizes = Object.fromEntries(reference[where].windows.map(([n, w, h]) => [n, [w, h]]));
      for (const [name, w, h] of seen.windows) {
        // Within 2 px, as the layout rounds each size to its own fraction of a pixel.
        const near = (seen, size) => Math.abs(seen - 1.5 * size) <= 2.01;
        assert.ok(near(w, sizes[name][0]) && near(h, sizes[name][1]),
                  `${where}: ${name} is ${w} x ${h}, not 1.5 times ${sizes[name]}`);
      }
      // The report names the site's address, whose port is each run's own.
      const breaks = lines => JSON.stringify(lines).replace(/\d/g, "0");
      assert.equal(breaks(seen.lines), breaks(reference[where].lines), `${where}: the lines`);
    }
    const narrow = await everyWindow(reader.page, 390, 844, async (on, where) => {
      if (!grown)
        return;
      const sizes = await on.evaluate(new Function(SIZES), 24, 72);
      assert.deepEqual(sizes.small, [], `${where}: text under the reader's 24 px`);
      assert.deepEqual(sizes.tight, [], `${where}: targets under 72 x 72 px`);
      assert.ok(sizes.wide <= 0, `${where}: wider than the viewport`);
    });
    for (const [where, seen] of Object.entries(narrow))
      assert.deepEqual(seen.lost, [], `${setting}, narrow, ${where}`);
  }
});
