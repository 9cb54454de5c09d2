// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's script: it hands what the author types, opens or pastes to the question-file
// tool (qfile-editor.wasm, the C++ of `qfile`), and shows what the tool says, each beside its
// question. It knows nothing of the file's rules: records, encoding, lengths and the count of
// questions are the tool's. What it measures itself is the question in the test page's own
// box, which only a browser can lay out.
"use strict";

const $ = id => document.getElementById(id);
const fields = [...document.querySelectorAll(".field textarea")];
const pageBox = $("page-box");
// Changes not saved yet: leaving asks first. `edits` counts them, so that a save that ends
// after another change leaves that one unsaved.
let dirty = false;
let edits = 0;
function changed() {
  dirty = true;
  edits++;
}

// "2 вопроса", "5 вопросов": a count in the form Russian gives its noun.
const plural = new Intl.PluralRules("ru");
const counted = (n, one, few, many) => `${n} ${{ one, few }[plural.select(n)] ?? many}`;

// The tool, as it comes: the fields work before it, and are looked at once it has.
let exports = null;
const memory = () => exports.memory;
// From the disk, where Chromium fetches nothing, from its copy as a script (disk.js).
const tool = window.expressDisk.program("qfile-editor.wasm").then(module => WebAssembly.instantiate(module, {
  env: { emscripten_notify_memory_growth() {} },
  wasi_snapshot_preview1: {
    proc_exit(code) { throw new Error(`the tool stopped (${code})`); },
    environ_sizes_get(count, size) {
      new DataView(memory().buffer).setUint32(count, 0, true);
      new DataView(memory().buffer).setUint32(size, 0, true);
      return 0;
    },
    environ_get() { return 0; },
  },
})).then(instance => {
  exports = instance.exports;
  exports._initialize();
});
tool.then(() => {
  lookAtAll();
}).catch(error => {
  say($("opened"), [["error", window.expressDisk.onDisk
    ? "Не удалось загрузить программу редактора: рядом со страницей нет её файлов. Распакуйте архив сайта целиком и откройте страницу из распакованной папки."
    : "Не удалось загрузить программу редактора. Обновите страницу."]]);
  console.error(error);
});

// A call of the tool with bytes in (text as UTF-8), and its answer, JSON.
function call(name, bytes, ...more) {
  const at = exports.input(bytes.length);
  new Uint8Array(memory().buffer, at, bytes.length).set(bytes);
  const length = exports[name](bytes.length, ...more);
  return JSON.parse(new TextDecoder().decode(new Uint8Array(memory().buffer, exports.output(), length)));
}
const utf8 = text => new TextEncoder().encode(text);

// Messages into their place, each a paragraph of its kind; the same ones again change
// nothing, so a screen reader hears a message as it comes, not at every key.
function say(place, messages) {
  const key = JSON.stringify(messages);
  if (place.dataset.said === key)
    return;
  place.dataset.said = key;
  place.replaceChildren(...messages.map(([kind, text]) => {
    const p = document.createElement("p");
    p.className = kind;
    p.textContent = (kind === "error" ? "Ошибка: " : kind === "warning" ? "Внимание: " : "") + text;
    return p;
  }));
}

// What question n's field is described by: its messages.
function tell(n) {
  $(`q${n}-told`).textContent = [...$(`q${n}-said`).children].map(p => p.textContent).join(" ");
}

// How many pixels of the question the test page's box cannot show in its wide layout, where
// the page goes over to its narrow one for it (its fit check allows a pixel).
function pageOverflow(text) {
  pageBox.value = text;
  const over = pageBox.scrollWidth - pageBox.clientWidth;
  return over > 1 ? over : 0;
}

// A field looked at as it is: its messages, the characters it takes, and whether it fits each
// box, shown as the author types. An empty field says nothing until a save or a try finds it
// empty. A screen reader hears an error as it comes (`typed`), and the rest as the focus comes
// to the field, which its messages describe. What each key between two words would make come
// and go (`whenLeft`) is said once the field is left, and kept while it still holds.
function look(field, typed = false) {
  if (!exports)
    return;
  const n = fields.indexOf(field) + 1;
  const place = $(`q${n}-said`);
  const before = place.dataset.said ?? "[]";
  const examined = call("examine", utf8(field.value));
  const messages = field.value ? examined.diagnostics.map(d =>
    [d.error ? "error" : "warning", d.column ? `знак ${d.column}: ${d.text}` : d.text, d.whenLeft])
    .filter(([kind, text, whenLeft]) => !typed || !whenLeft || before.includes(JSON.stringify([kind, text])))
    .map(([kind, text]) => [kind, text]) : [];
  const wrong = examined.diagnostics.some(d => d.error);
  const page = wrong ? 0 : pageOverflow(field.value.trim());
  if (examined.overflow)
    messages.push(["warning", `в программе на компьютере вопрос шире поля на ${examined.overflow} пикс.: конец вопроса не будет виден`]);
  if (page)
    messages.push(["warning", `на странице теста вопрос шире поля на ${page} пикс.: она покажет его целиком, но уже не в окне, как на компьютере`]);
  field.setAttribute("aria-invalid", String(wrong));
  say(place, messages);
  // An error that has just come is said at once, as the author types. What the field is
  // described by follows its messages whenever it is not being typed in, and the focus that
  // comes to it says them: changed under the keys, Chromium would say an error twice.
  const errors = messages.filter(m => m[0] === "error" && !before.includes(JSON.stringify(m)));
  if (typed && errors.length)
    $("announcer").textContent = errors.map(([, text]) => `Ошибка: ${text}`).join(" ");
  else if (!wrong)
    $("announcer").textContent = "";
  if (!typed)
    tell(n);
  fit(field);
  $(`q${n}-figures`).textContent = `${examined.used}.` +
    (wrong || examined.overflow || page || !field.value.trim() ? "" : " Помещается в поле вопроса.");
}

// Every field, as a file opened or a save leaves them: each looked at alone, none as typed in.
function lookAtAll() {
  fields.forEach(field => look(field));
}

// A question read whole as it is edited: its field as tall as its lines, where the browser does
// not size it so itself.
const sized = CSS.supports?.("field-sizing", "content");
function fit(field) {
  if (sized)
    return;
  field.style.height = "auto";
  field.style.height = `${field.scrollHeight + field.offsetHeight - field.clientHeight}px`;
}
addEventListener("resize", () => fields.forEach(fit));

for (const field of fields) {
  field.addEventListener("input", () => {
    changed();
    look(field, true);
  });
  // A question is one line: Enter breaks none.
  field.addEventListener("beforeinput", event => {
    if (event.inputType === "insertLineBreak" || event.inputType === "insertParagraph")
      event.preventDefault();
  });
  field.addEventListener("change", () => look(field));
  // Lines pasted at once go one a field, from this one on.
  field.addEventListener("paste", event => {
    const text = event.clipboardData?.getData("text/plain") ?? "";
    if (!exports || !/[\r\n]/.test(text))
      return;
    event.preventDefault();
    const { lines, blank } = call("split", utf8(text));
    const from = fields.indexOf(field);
    lines.slice(0, fields.length - from).forEach((line, i) => {
      fields[from + i].value = line;
      look(fields[from + i]);
    });
    changed();
    say($("saved"), []);
    const left = lines.length - (fields.length - from);
    const pasted = `Вставлено ${counted(lines.length, "строка", "строки", "строк")}, по одной в поле.`;
    say($("opened"), [
      ...(blank || left > 0 ? [["done", pasted]] : []),
      ...(blank ? [["note", `Пустые строки между ними пропущены (${counted(blank, "строка", "строки", "строк")}). Чтобы вопрос был пустым, оставьте его поле пустым.`]] : []),
      ...(left > 0 ? [["warning", `в поля не поместились последние ${counted(left, "строка", "строки", "строк")}`]] : []),
    ]);
  });
}

// The questions as `qfile build` takes them: one a line, up to the last that has any.
function source() {
  const values = fields.map(f => f.value);
  while (values.length && !values[values.length - 1])
    values.pop();
  return values.map(v => v + "\n").join("");
}

// A refused save's problems, the first of each question, at the form's top: each a link that
// takes the focus to its field. Said as they come: an alert made anew each time, as Firefox tells
// of an alert put in, not of one whose contents change.
function summarize(problems) {
  const place = $("summary");
  if (!problems.length) {
    place.replaceChildren();
    return;
  }
  const alert = document.createElement("div");
  alert.setAttribute("role", "alert");
  const title = document.createElement("h2");
  title.textContent = "Файл не сохранится, пока есть ошибки";
  const list = document.createElement("ul");
  for (const d of problems) {
    const field = fields[d.line - 1];
    const link = document.createElement("a");
    link.href = `#${field.id}`;
    link.textContent = `${field.labels[0].textContent}: ${d.column ? `знак ${d.column}: ` : ""}${d.text}`;
    link.addEventListener("click", event => {
      event.preventDefault();
      field.focus({ preventScroll: true });
      field.labels[0].scrollIntoView({ block: "start" });
    });
    const item = document.createElement("li");
    item.append(link);
    list.append(item);
  }
  alert.append(title, list);
  place.replaceChildren(alert);
}

// The file built, or nothing: where a question has an error, the focus goes to the first such
// field, whose error is said with it, and the summary of them all comes into view.
function built(refused) {
  if (!exports) {
    say($("saved"), [["warning", "программа редактора ещё загружается: попробуйте через минуту"]]);
    return null;
  }
  lookAtAll();
  say($("opened"), []);
  const result = call("build", utf8(source()));
  const whole = result.diagnostics.filter(d => d.line === 0).map(d => ["warning", d.text]);
  for (const d of result.diagnostics.filter(d => d.line > 0 && !fields[d.line - 1].value)) {
    say($(`q${d.line}-said`), [["warning", d.text]]);
    tell(d.line);
  }
  const wrong = result.diagnostics.filter(d => d.error);
  summarize(wrong.filter((d, i) => wrong.findIndex(e => e.line === d.line) === i));
  if (!result.ok) {
    const first = fields[wrong[0].line - 1];
    say($("saved"), [["error", `${refused}: исправьте ${first.labels[0].textContent.toLowerCase()}`]]);
    first.focus({ preventScroll: true });
    $("summary").scrollIntoView({ block: "start" });
    return null;
  }
  return { bytes: new Uint8Array(memory().buffer, exports.file(), exports.fileLength()).slice(), whole };
}

// Saving tells what it knows: where the browser lets the page choose the file (Chromium's
// picker), its name once it is written; where it does not, that the browser has it, as a
// download. The questions stay unsaved until a save is known to have happened.
const siteName = "Чтобы тест на сайте задавал эти вопросы, замените им файл q.txt рядом со страницей теста (index.html): по адресу теста они будут со следующего открытия. Программа на компьютере читает q.txt из своей папки: положите его рядом с ней.";
async function save(bytes) {
  if (typeof showSaveFilePicker === "function") {
    let handle = null;
    try {
      handle = await showSaveFilePicker({
        suggestedName: "q.txt",
        types: [{ description: "Файл вопросов", accept: { "text/plain": [".txt"] } }],
      });
    } catch (error) {
      if (error.name === "AbortError")
        return [["warning", "файл не сохранён: сохранение отменено. Вопросы остались здесь."]];
      console.error(error); // not allowed here (a frame, a policy): the download below
    }
    if (handle) {
      const edited = edits;
      try {
        const writable = await handle.createWritable();
        await writable.write(bytes);
        await writable.close();
      } catch (error) {
        console.error(error);
        return [["error", `файл ${handle.name} не сохранён: браузер не смог его записать. Попробуйте сохранить его в другую папку.`]];
      }
      if (edits === edited)
        dirty = false;
      return [["done", `Файл ${handle.name} сохранён. ${siteName}`],
        ...(handle.name === "q.txt" ? [] : [["warning", `файл сохранён под именем ${handle.name}: на сайте переименуйте его в q.txt`]])];
    }
  }
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
  link.download = "q.txt";
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
  return [["done", "Файл q.txt передан браузеру: он кладёт его в папку загрузок, может быть под другим именем, например «q (1).txt», или спрашивает, куда его сохранить. " + siteName]];
}

$("save").addEventListener("click", async () => {
  const file = built("Файл не сохранён");
  if (!file)
    return;
  say($("saved"), [...await save(file.bytes), ...file.whole]);
});

// The test page of this site, in a window of its own, with these questions: it takes them from
// here (expressEditor.tried), and the site's q.txt stays as it is. Pages on the disk may not read
// each other: there the trial asks by a message, and only the window opened here is answered.
let tried = null;
let trial = null;
window.expressEditor = { tried: () => tried };
addEventListener("message", ({ source, data }) => {
  if (window.expressDisk.onDisk && source && source === trial && data?.express === "try")
    source.postMessage({ express: "tried", questions: tried }, "*");
});
$("try").addEventListener("click", () => {
  const file = built("Тест не открыт");
  if (!file)
    return;
  tried = file.bytes;
  say($("saved"), file.whole);
  trial = open("try.html", "express-try");
});

// A set of questions opened, as the tool finds it: a question file, its problems said as
// `qfile check` says them; a text of lines, a line a field; anything else only said, the fields
// left as they are.
function opened(bytes, size, name, done) {
  const result = call("open", bytes, size);
  say($("saved"), []);
  summarize([]);
  if (result.kind === "other") {
    say($("opened"), [["error", `файл ${name} не открыт: ${result.problems[0]}`]]);
    return;
  }
  fields.forEach((field, i) => { field.value = result.questions[i] ?? ""; });
  lookAtAll();
  dirty = false;
  const left = result.questions.length - fields.length;
  say($("opened"), [
    ["done", result.kind === "lines"
      ? `Файл ${name} прочитан как текст, по вопросу в строке (кодировка ${result.encoding}). Сохраните его здесь, и получится файл вопросов.`
      : done],
    ...result.problems.map(p => ["error", p]),
    ...result.notes.map(p => ["note", p]),
    ...(left > 0 ? [["warning", `в файле ${counted(result.questions.length, "строка", "строки", "строк")}: в поля вошли первые 20, последние ${counted(left, "строка", "строки", "строк")} не вошли`]] : []),
  ]);
}
function mayReplace() {
  return !dirty || confirm("Вопросы изменены и не сохранены. Заменить их?");
}
$("open-site").addEventListener("click", async () => {
  if (!mayReplace())
    return;
  await tool;
  const response = await fetch("q.txt", { cache: "no-cache" }).catch(() => null);
  if (!response?.ok) {
    say($("opened"), [["error", response ? `сайт не дал файл q.txt (ответ ${response.status})` : "сайт не ответил"]]);
    return;
  }
  const bytes = new Uint8Array(await response.arrayBuffer());
  opened(bytes, bytes.length, "q.txt", "Открыты вопросы этого сайта (q.txt).");
});
$("open-empty").addEventListener("click", async () => {
  if (!mayReplace())
    return;
  await tool;
  fields.forEach(field => { field.value = ""; });
  lookAtAll();
  dirty = false;
  say($("opened"), [["done", "Открыт пустой набор."]]);
  say($("saved"), []);
  summarize([]);
  fields[0].focus();
});
// A file read no further than the tool looks: a large one costs nothing.
async function openFile(file) {
  if (!file || !mayReplace())
    return;
  await tool;
  const bytes = new Uint8Array(await file.slice(0, exports.openLimit()).arrayBuffer());
  opened(bytes, file.size, file.name, `Открыт файл ${file.name}.`);
}
// Let go once read, or once the host keeps their questions: the same file chosen again is a
// change again.
$("open-file").addEventListener("change", async event => {
  const file = event.target.files[0];
  event.target.value = "";
  await openFile(file);
});
addEventListener("dragover", event => event.preventDefault());
addEventListener("drop", event => {
  event.preventDefault();
  openFile(event.dataTransfer?.files[0]);
});

addEventListener("beforeunload", event => {
  if (dirty)
    event.preventDefault();
});
