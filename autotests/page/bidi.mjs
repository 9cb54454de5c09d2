// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Firefox (Debian's firefox-esr) for a Python test, which has no WebDriver for it: npm's
// puppeteer-core drives it over WebDriver BiDi, shown on the X server of DISPLAY, where a screen
// reader reaches it through AT-SPI. One command a line on stdin, one answer a line on stdout,
// each as JSON:
//   {"get": URL}                     the page, once it has loaded
//   {"script": BODY, "args": [...]}  BODY run in the page as a function of its arguments
//   {"keys": [KEY, ...]}             each key pressed in turn, by its name ("Tab",
//                                    "ArrowDown", " "); "Shift+Tab" holds the first down
//   {"type": TEXT}                   TEXT typed, a character at a time
//   {"switch": END}                  the page whose address ends so, once there is one, driven
//                                    from then on (a window the page opened)
// answered with {"value": ...} or {"error": TEXT}. It starts by saying Firefox's process id, and
// the end of stdin closes Firefox.
//   node bidi.mjs PROFILE   with EXPRESS_PUPPETEER set

import { createRequire } from "node:module";
import { createInterface } from "node:readline";

const puppeteer = createRequire(import.meta.url)(process.env.EXPRESS_PUPPETEER);
const browser = await puppeteer.launch({
  browser: "firefox", protocol: "webDriverBiDi", executablePath: "/usr/bin/firefox-esr",
  headless: false, userDataDir: process.argv[2], defaultViewport: null,
  args: ["--width=1024", "--height=768"],
  // The machine may have no network: nothing of the browser's own goes out.
  extraPrefsFirefox: { "network.connectivity-service.enabled": false,
                       "app.update.enabled": false, "browser.safebrowsing.malware.enabled": false },
});
let page = (await browser.pages())[0] ?? await browser.newPage();

async function press(name) {
  const keys = name.length > 1 ? name.split("+") : [name];
  for (const key of keys.slice(0, -1))
    await page.keyboard.down(key);
  await page.keyboard.press(keys.at(-1));
  for (const key of keys.slice(0, -1).reverse())
    await page.keyboard.up(key);
}

const answer = reply => process.stdout.write(JSON.stringify(reply) + "\n");
// First of all, Firefox's process, whose window the test gives the keyboard.
answer({ value: browser.process().pid });
for await (const line of createInterface({ input: process.stdin })) {
  const command = JSON.parse(line);
  try {
    let value = null;
    if ("get" in command)
      await page.goto(command.get, { waitUntil: "load" });
    else if ("script" in command)
      value = await page.evaluate(new Function(command.script), ...(command.args ?? []));
    else if ("type" in command)
      await page.keyboard.type(command.type);
    else if ("switch" in command) {
      const deadline = Date.now() + 30000;
      let found;
      while (!(found = (await browser.pages()).find(p => p.url().endsWith(command.switch)))) {
        if (Date.now() > deadline)
          throw new Error(`no page at …${command.switch}`);
        await new Promise(resolve => setTimeout(resolve, 100));
      }
      page = found;
      await page.bringToFront();
    } else if ("keys" in command)
      for (const key of command.keys)
        await press(key);
    answer({ value: value ?? null });
  } catch (error) {
    answer({ error: String(error) });
  }
}
await browser.close();
