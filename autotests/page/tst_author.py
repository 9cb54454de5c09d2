# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The question file's editor (author.html) in the browser: the file it saves against what
`qfile build` writes for the same lines, the files it opens against what `qfile check` says of
them, its width verdicts against `qfile check`'s and the test page's own, a run of the edited
questions in the test's page, and the editor by keys alone in Chromium, WebKit and Firefox,
with axe-core and Orca.

python3 tst_author.py SITE FIXED_TEXTS_JSON TWIPS_JSON SAMPLE_SOURCE SCREENSHOT_DIR
                      [unittest options]"""

import io
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unicodedata
import unittest
import zipfile
import zlib

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

# The page's tests take the same arguments, and lend these their browsers and steps.
from tst_page import (OK_NAME, QUESTIONS, SCREENSHOTS, SITE, VERDICTS, PageTest,  # noqa: E402
                      ShownBrowser, WebKitRuns, answers_for, axe_core, shipped)
from webpage import Browser, Firefox, Site, WebKit, wait_until  # noqa: E402

QFILE = os.environ.get("EXPRESS_QFILE", "")


def qfile(*args, source=None):
    """`qfile` itself, on a file of the test's own: its exit status, output and errors."""
    if not os.path.isfile(QFILE):
        raise AssertionError(f"qfile is missing ({QFILE!r})")
    return subprocess.run([QFILE, *args], capture_output=True, text=True)


def qfile_build(lines):
    """What `qfile build` writes for these lines (one question a line), or None where it
    refuses them."""
    return qfile_build_file("".join(line + "\n" for line in lines).encode("utf-8"))


def qfile_check(data, notes=False):
    """What `qfile check` says of a file of these bytes: its problems, each without the file's
    name, and by record the pixels of its question the desktop's box cannot show; with `notes`,
    its notes as well."""
    folder = tempfile.mkdtemp(prefix="express-author.")
    try:
        path = os.path.join(folder, "q.txt")
        with open(path, "wb") as f:
            f.write(data)
        done = qfile("check", path)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    problems = [line[len(path) + 2:] for line in done.stderr.splitlines()]
    hidden = {int(m[1]): int(m[2]) for m in
              (re.match(r"вопрос (\d+) шире поля вопроса на (\d+) пикс", p) for p in problems) if m}
    if notes:
        said = [line[len(path) + 2:] for line in done.stdout.splitlines()
                if line.startswith(path + ": примечание: ")]
        return problems, [line[len("примечание: "):] for line in said], done.returncode
    return problems, hidden


def qfile_build_file(data):
    """What `qfile build` writes for a file of these bytes, as a host gives it the file they
    have, or None where it refuses it."""
    folder = tempfile.mkdtemp(prefix="express-author.")
    try:
        with open(os.path.join(folder, "questions.txt"), "wb") as f:
            f.write(data)
        done = qfile("build", os.path.join(folder, "questions.txt"), os.path.join(folder, "q.txt"))
        if done.returncode != 0:
            return None
        with open(os.path.join(folder, "q.txt"), "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def png():
    """A picture of one pixel, as a PNG file is."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + \
            struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"\0\0\0\0\0")) + chunk(b"IEND", b""))


def zipped(files):
    """An archive of these files, deflated: a word processor's document is one."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in files.items():
            z.writestr(name, text)
    return out.getvalue()


def docx(lines):
    """A word processor's document (.docx) of these paragraphs."""
    body = "".join(f"<w:p><w:r><w:t>{line}</w:t></w:r></w:p>" for line in lines)
    return zipped({
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.'
                               'org/package/2006/content-types"><Override PartName="/word/docume'
                               'nt.xml" ContentType="application/vnd.openxmlformats-officedocum'
                               'ent.wordprocessingml.document.main+xml"/></Types>',
        "word/document.xml": '<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxml'
                             f'formats.org/wordprocessingml/2006/main"><w:body>{body}</w:body>'
                             '</w:document>',
    })


# In the page: a text pasted into a field, as a browser hands a paste to the page.
PASTE = ("const [field, text] = arguments; const data = new DataTransfer();"
         "data.setData('text/plain', text);"
         "field.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true,"
         "                                                  cancelable: true}));")
# In the page: a field's value set as typing leaves it.
TYPE = ("const [field, text] = arguments; field.value = text;"
        "field.dispatchEvent(new Event('input', {bubbles: true}));")
# In the page: each file the editor hands the browser to save, kept for the test to read, and
# not saved: engines other than Chromium save it where no driver can look.
KEEP_SAVED = ("const made = URL.createObjectURL;"
              "URL.createObjectURL = blob => {"
              "  blob.arrayBuffer().then(b => { window.__saved = [...new Uint8Array(b)]; });"
              "  return made(blob);"
              "};"
              "HTMLAnchorElement.prototype.click = function () {};")
SAVED_BYTES = "return window.__saved ?? null"
# In the page, where the browser lets it choose the file (Chromium's showSaveFilePicker): a
# stand-in for the picker's dialog, which no driver can answer, giving a file of the origin's
# own storage as the host's choice, or a cancel as theirs. The writing is the browser's own.
PICKER = ("window.__picker = {answer: 'save', name: 'q.txt', asked: 0};"
          "window.showSaveFilePicker = async options => {"
          "  __picker.asked++;"
          "  __picker.suggested = options.suggestedName;"
          "  if (__picker.answer === 'cancel')"
          "    throw new DOMException('The user aborted a request.', 'AbortError');"
          "  const root = await navigator.storage.getDirectory();"
          "  return root.getFileHandle(__picker.name, {create: true});"
          "};")
# The file of that name the picker's stand-in gave, once written: {bytes}, taken away for the
# next; null where there is none, or none written yet (the picker makes it empty, and the
# writing fills it at once as it closes).
PICKED = ("const [name, done] = arguments;"
          "navigator.storage.getDirectory().then(async root => {"
          "  const file = await (await root.getFileHandle(name)).getFile();"
          "  if (!file.size) return null;"
          "  const bytes = [...new Uint8Array(await file.arrayBuffer())];"
          "  await root.removeEntry(name);"
          "  return {bytes};"
          "}).then(done, () => done(null));")
# The page asks its browser to ask before it is left: the browser then asks the reader, once
# they have touched the page.
ASKS = ("const leaving = new Event('beforeunload', {cancelable: true});"
        "dispatchEvent(leaving); return leaving.defaultPrevented")


class EditorTest(PageTest):
    """The editor's page on a site of the test's own, in Chromium."""

    def open_editor(self):
        self.driver.get(self.site.origin + "/author.html")
        # The tool has come and looked at every field: each has its figures.
        wait_until(lambda: self.driver.execute_script(
            "return document.getElementById('q20-figures').textContent"), what="the editor's tool")
        if self.driver.execute_script("return typeof showSaveFilePicker === 'function'"):
            self.driver.execute_script(PICKER)

    def field(self, n):
        return self.element(f"q{n}")

    def fill(self, lines):
        """The questions set in the fields, one a field, the rest emptied, in any engine."""
        self.driver.execute_script(
            "arguments[0].forEach((text, i) => {"
            "  const field = document.getElementById(`q${i + 1}`);"
            "  field.value = text;"
            "  field.dispatchEvent(new Event('input', {bubbles: true}));"
            "});", [lines[n] if n < len(lines) else "" for n in range(20)])

    def said(self, n):
        return self.driver.execute_script(
            "return document.getElementById(arguments[0]).innerText.trim()", f"q{n}-said")

    def status(self, id):
        """A place's messages, one a line."""
        return "\n".join(self.driver.execute_script(
            "return [...document.getElementById(arguments[0]).children].map(p => p.textContent)",
            id))

    def values(self):
        return self.driver.execute_script(
            "return [...document.querySelectorAll('.field textarea')].map(f => f.value)")

    def choose(self, path):
        """A file chosen in the editor's file field, as the host picks it."""
        self.element("open-file").send_keys(path)

    def open_trial(self):
        """«Пройти тест с этими вопросами», and the trial's window, ready, driven from now on;
        the editor's window, which stays."""
        editor = self.driver.current_window_handle
        self.click("try")
        wait_until(lambda: len(self.driver.window_handles) == 2, what="the trial's window")
        self.driver.switch_to.window([h for h in self.driver.window_handles if h != editor][0])
        self.wait_state("the trial", lambda s: s["ready"])
        return editor

    def run_to_verdict(self, questions):
        """The test run from its start to the verdict for 62, each question as given."""
        self.click("Frm1-Cmd1")
        for n, score in enumerate(answers_for(62), 1):
            self.wait_state(f"question {n}", lambda s: s["question"] == questions[n - 1])
            self.answer(score)
            self.click("Frm4-Cmd4")
        self.wait_state("the verdict", lambda s: s["windows"] == [VERDICTS[2]])


class Editor(EditorTest):
    """The editor in Chromium: what it saves, what it opens, what it measures, and a run of its
    questions in the test's page."""

    def setUp(self):
        super().setUp()
        self.downloads = tempfile.mkdtemp(prefix="express-author-downloads.")
        self.addCleanup(shutil.rmtree, self.downloads, True)
        self.browser.cdp("Browser.setDownloadBehavior", behavior="allow",
                         downloadPath=self.downloads)
        self.folder = tempfile.mkdtemp(prefix="express-author-files.")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def saved(self, name="q.txt"):
        """The file the host chose in Chromium's picker, once the page has written it; it is
        taken away for the next."""
        return bytes(wait_until(lambda: self.driver.execute_async_script(PICKED, name),
                                what=f"{name} saved")["bytes"])

    def file_of(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    # Each: what is pasted into the first field, or typed into the fields one a field; whether
    # the file is saved, and the field whose error is said where it is not.
    CASES = [
        ("the sample questions", "typed", QUESTIONS, None),
        ("the sample questions pasted with CRLF", "pasted", "\r\n".join(QUESTIONS) + "\r\n", None),
        ("a question of exactly 255 bytes", "typed", ["я" * 255] + QUESTIONS[1:], None),
        ("a question of 256 bytes", "typed", QUESTIONS[:3] + ["я" * 256] + QUESTIONS[4:], 4),
        ("an emoji", "typed", QUESTIONS[:6] + ["Часто? \U0001F600"] + QUESTIONS[7:], 7),
        ("a letter with a diacritic Windows-1251 lacks", "typed",
         QUESTIONS[:19] + ["Łódź"], 20),
        ("ё and №, which Windows-1251 has", "typed", ["№1: ёлка"] + QUESTIONS[1:], None),
        ("leading and trailing spaces", "typed", ["  Вопрос  "] + QUESTIONS[1:], None),
        ("an empty line", "typed", QUESTIONS[:9] + [""] + QUESTIONS[10:], None),
        ("fewer than 20 lines", "pasted", "\n".join(QUESTIONS[:15]), None),
        ("more than 20 lines", "pasted", "\n".join(QUESTIONS + QUESTIONS[:5]), None),
        ("a right-to-left mark", "typed", ["\u200fВопрос"] + QUESTIONS[1:], 1),
        ("a control character", "typed", QUESTIONS[:2] + ["Да\u0007нет"] + QUESTIONS[3:], 3),
        # Through the tool's answers to the page, which are JSON: a backslash and a straight
        # double quote, typed and pasted, as a path or a smiley and a quotation bring them.
        ("a backslash and a straight quote", "typed",
         ["Файлы в «C:\\Мои документы\\»?", 'Говорите «нет» или "нет"? \\o/'] + QUESTIONS[2:],
         None),
        ("a backslash and a straight quote pasted", "pasted",
         "\n".join(['Путь C:\\папка\\вопросы', 'Он сказал: "Да"'] + QUESTIONS[2:]), None),
    ]

    def test_the_saved_file_is_what_qfile_build_writes(self):
        self.open_editor()
        for name, how, given, refused in self.CASES:
            with self.subTest(name):
                if how == "pasted":
                    self.fill([])
                    self.driver.execute_script(PASTE, self.field(1), given)
                    lines = given.replace("\r\n", "\n").split("\n")
                    if len([line for line in lines if line]) > 20:
                        # More lines than fields: the ones left out said.
                        self.assertIn("не поместились последние 5 строк", self.status("opened"))
                    lines = [line for line in lines if line][:20]
                else:
                    self.fill(given)
                    lines = given
                self.assertEqual(self.values()[:len(lines)], lines)
                self.click("save")
                built = qfile_build(lines)
                if refused is None:
                    self.assertEqual(self.saved(), built)
                    wait_until(lambda: "сохранён" in self.status("saved"), what="said saved")
                    continue
                # Refused as qfile refuses it, the focus on the field at fault, which says why.
                self.assertIsNone(built)
                wait_until(lambda: "не сохранён" in self.status("saved"), what="said refused")
                self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"),
                                 f"q{refused}")
                self.assertIn("Ошибка", self.said(refused))
                self.assertEqual(self.field(refused).get_attribute("aria-invalid"), "true")
                self.assertIsNone(self.driver.execute_async_script(PICKED, "q.txt"))

    # Files opened: each shown with what `qfile check` says of it, or, too large to be a question
    # file, said so at once.
    def test_opened_files_are_shown_with_what_qfile_check_says(self):
        with open(os.path.join(SITE, "q.txt"), "rb") as f:
            sample = f.read()
        record = lambda text: text.encode("cp1251").ljust(255, b" ")
        files = [
            ("not a multiple of 255", sample[:-7]),
            ("UTF-8 given as q.txt", b"".join(q.encode("utf-8")[:255].ljust(255, b" ")
                                              for q in QUESTIONS)),
            ("a NUL inside a record", record("Да") * 4 + "Нет\0?".encode("cp1251").ljust(255, b" ") +
             record("Да") * 15),
            ("a question too wide for the box", record("Как часто " * 12) + sample[255:]),
        ]
        self.open_editor()
        folder = tempfile.mkdtemp(prefix="express-author-files.")
        self.addCleanup(shutil.rmtree, folder, True)
        for name, data in files:
            with self.subTest(name):
                path = os.path.join(folder, name.replace(" ", "-") + ".txt")
                with open(path, "wb") as f:
                    f.write(data)
                self.element("open-file").send_keys(path)
                wait_until(lambda: os.path.basename(path) in self.status("opened"),
                           what="the file opened")
                problems, _ = qfile_check(data)
                shown = self.status("opened").split("\n")[1:]
                self.assertEqual(shown, ["Ошибка: " + p for p in problems])
                self.assertTrue(problems)
        # Ten megabytes: bounded, said at once, and the fields as they were.
        before = self.values()
        path = os.path.join(folder, "large.txt")
        with open(path, "wb") as f:
            f.write(b"x" * (10 * 1024 * 1024))
        self.element("open-file").send_keys(path)
        wait_until(lambda: "large.txt" in self.status("opened"), what="the large file opened")
        self.assertIn("файл large.txt не открыт: файл слишком велик для вопросов: в нём 10485760 "
                      "байт", self.status("opened"))
        self.assertEqual(self.values(), before)

    # The files hosts have, each chosen as a host chooses it: what the fields hold, what is said,
    # and what is saved, against `qfile check` and `qfile build` of the same file.
    def test_the_files_hosts_have(self):
        with open(os.path.join(SITE, "q.txt"), "rb") as f:
            sample = f.read()
        text = lambda encoding, end, mark=b"": mark + "".join(q + end for q in QUESTIONS).encode(
            encoding)
        files = [
            ("qfile build's own", "q.txt", sample, "questions"),
            ("padded with NUL", "nul.txt", b"".join(q.encode("cp1251").ljust(255, b"\0")
                                                     for q in QUESTIONS), "questions"),
            ("a line end after the last record", "q-end.txt", sample + b"\r\n", "questions"),
            ("UTF-8 with a byte-order mark, CRLF", "notepad.txt",
             text("utf-8", "\r\n", b"\xef\xbb\xbf"), "lines"),
            ("UTF-8, LF", "unix.txt", text("utf-8", "\n"), "lines"),
            ("a backslash and a straight quote", "quotes.txt",
             b"".join(q.encode("cp1251").ljust(255, b" ") for q in
                      ['C:\\папка\\вопросы', 'Он сказал: "Да" \\o/'] + QUESTIONS[2:]),
             "quotes"),
            ("Windows-1251, CRLF", "cp1251.txt", text("cp1251", "\r\n"), "lines"),
            ("Windows-1251, CR", "mac.txt", text("cp1251", "\r"), "lines"),
            ("UTF-16, Notepad's «Юникод»", "utf16.txt", text("utf-16", "\r\n"), "lines"),
            ("a picture", "photo.png", png(), "other"),
            ("an empty file", "empty.txt", b"", "other"),
            ("a document", "questions.docx", docx(QUESTIONS), "other"),
            ("an archive", "site.zip", zipped({"q.txt": sample}), "other"),
        ]
        self.open_editor()
        for name, file, data, kind in files:
            with self.subTest(name):
                before = self.values()
                self.choose(self.file_of(file, data))
                wait_until(lambda: file in self.status("opened"), what="the file said")
                said = self.status("opened").split("\n")
                problems, notes, status = qfile_check(data, notes=True)
                if kind == "other":
                    # Refused, as qfile check refuses it, and the fields as they were.
                    self.assertEqual(said, [f"Ошибка: файл {file} не открыт: {problems[0]}"])
                    self.assertEqual(status, 1)
                    self.assertEqual(self.values(), before)
                    continue
                if kind == "quotes":
                    # A question file whose first two hold them: shown, said and saved as they are.
                    quoted = ['C:\\папка\\вопросы', 'Он сказал: "Да" \\o/'] + QUESTIONS[2:]
                    self.assertEqual(self.values(), quoted)
                    self.assertEqual(said, [f"Открыт файл {file}."])
                    self.click("save")
                    self.assertEqual(self.saved(), qfile_build(quoted))
                    continue
                self.assertEqual(self.values(), QUESTIONS)
                if kind == "lines":
                    self.assertRegex(said[0], f"^Файл {re.escape(file)} прочитан как текст, по "
                                              "вопросу в строке")
                    self.assertIn("это не файл вопросов, а текст по вопросу в строке", problems[0])
                else:
                    # Sound, as the test shows it, with what qfile check notes.
                    self.assertEqual(said, [f"Открыт файл {file}."] + notes)
                    self.assertEqual((problems, status), ([], 0))
                for n in range(1, 21):
                    self.assertEqual(self.said(n), "", f"question {n}")
                self.click("save")
                saved = self.saved()
                self.assertEqual(saved, qfile_build(QUESTIONS))
                if kind == "lines":
                    self.assertEqual(saved, qfile_build_file(data))

    def test_a_paste_with_blank_lines_between_fills_the_fields_in_order(self):
        self.open_editor()
        self.driver.execute_script(PASTE, self.field(1), "\r\n\r\n".join(QUESTIONS) + "\r\n")
        self.assertEqual(self.values(), QUESTIONS)
        said = self.status("opened")
        self.assertIn("Вставлено 20 строк, по одной в поле.", said)
        self.assertIn("Пустые строки между ними пропущены (19 строк)", said)
        # A field left empty is still the way to ask an empty question.
        self.driver.execute_script(TYPE, self.field(7), "")
        self.click("save")
        self.assertEqual(self.saved(), qfile_build(QUESTIONS[:6] + [""] + QUESTIONS[7:]))

    def test_letters_of_two_code_points_are_saved_as_the_letters(self):
        composed = ["Берёте ли вы телефон, едва проснувшись, и йогой не заняться ли?"] + \
            QUESTIONS[1:]
        decomposed = [unicodedata.normalize("NFD", composed[0])] + QUESTIONS[1:]
        self.assertNotEqual(decomposed[0], composed[0])
        self.open_editor()
        self.fill(decomposed)
        self.assertEqual(self.said(1), "")
        self.click("save")
        self.assertEqual(self.saved(), qfile_build(composed))
        self.assertEqual(qfile_build(decomposed), qfile_build(composed))
        # A stress mark, which the file cannot hold, named with its letter.
        self.driver.execute_script(TYPE, self.field(2), "Как ча\u0301сто?")
        self.assertIn("Ошибка: знак 7: знак ударения над «а» нельзя сохранить в файле вопросов",
                      self.said(2))

    def test_the_same_file_chosen_again_opens_again(self):
        with open(os.path.join(SITE, "q.txt"), "rb") as f:
            path = self.file_of("q.txt", f.read())
        self.open_editor()
        self.field(1).send_keys("Свой вопрос")
        self.choose(path)
        wait_until(lambda: self._alert(), what="the question before replacing").dismiss()
        self.assertEqual(self.values()[0], "Свой вопрос")
        self.choose(path)
        wait_until(lambda: self._alert(), what="the question again").accept()
        wait_until(lambda: self.values()[0] == QUESTIONS[0], what="the file opened")

    def test_a_save_is_said_as_the_browser_made_it(self):
        self.open_editor()
        # Chromium lets the page choose the file; the stand-in answers its dialog.
        self.assertTrue(self.driver.execute_script("return '__picker' in window"))
        self.fill(QUESTIONS)
        self.driver.execute_script("__picker.answer = 'cancel'")
        self.click("save")
        wait_until(lambda: "отменено" in self.status("saved"), what="the cancel said")
        self.assertEqual(self.status("saved"),
                         "Внимание: файл не сохранён: сохранение отменено. Вопросы остались здесь.")
        self.assertTrue(self.driver.execute_script(ASKS))
        self.assertIsNone(self.driver.execute_async_script(PICKED, "q.txt"))
        # Saved under another name: said with it, and how it must be called on the site.
        self.driver.execute_script("__picker.answer = 'save'; __picker.name = 'вопросы.txt'")
        self.click("save")
        self.assertEqual(self.saved("вопросы.txt"), qfile_build(QUESTIONS))
        wait_until(lambda: "сохранён" in self.status("saved"), what="the save said")
        self.assertIn("Файл вопросы.txt сохранён.", self.status("saved"))
        self.assertIn("переименуйте его в q.txt", self.status("saved"))
        self.assertEqual(self.driver.execute_script("return __picker.suggested"), "q.txt")
        self.assertFalse(self.driver.execute_script(ASKS))
        # Where there is no picker (Firefox, WebKit): a download, said as one, and the questions
        # not known to be saved.
        self.driver.execute_script("delete window.showSaveFilePicker;"
                                   "delete Window.prototype.showSaveFilePicker;")
        self.driver.execute_script(TYPE, self.field(1), QUESTIONS[1])
        self.click("save")
        path = os.path.join(self.downloads, "q.txt")
        wait_until(lambda: os.path.exists(path), what="the download")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), qfile_build(QUESTIONS[1:2] + QUESTIONS[1:]))
        self.assertIn("передан браузеру: он кладёт его в папку загрузок, может быть под другим "
                      "именем, например «q (1).txt»", self.status("saved"))
        self.assertTrue(self.driver.execute_script(ASKS))

    def test_spaces_at_the_ends_are_said_once_the_field_is_left(self):
        self.open_editor()
        for keys in ("Как ", "часто ", "вы "):
            self.field(1).send_keys(keys)
            self.assertNotIn("пробел", self.said(1), keys)
        focus = "arguments[0].focus()"
        self.driver.execute_script(focus, self.field(2))
        wait_until(lambda: "пробелы в начале или в конце" in self.said(1), what="the warning")
        # Kept while it holds, at every key between two words; gone once it no longer does.
        self.field(3).send_keys("  Вопрос")
        self.driver.execute_script(focus, self.field(4))
        wait_until(lambda: "пробелы" in self.said(3), what="the warning")
        for keys in (" и", " ещё", " "):
            self.field(3).send_keys(keys)
            self.assertIn("пробелы", self.said(3), keys)
        self.field(1).send_keys(Keys.BACKSPACE)
        self.assertNotIn("пробелы", self.said(1))

    def test_each_opened_field_is_described_by_its_messages(self):
        # As a typed field is once the focus leaves it: the focus that comes says them.
        record = lambda text: text.encode("cp1251").ljust(255, b" ")
        wide = 4
        data = b"".join(record("Как часто " * 12 if i == wide else q)
                        for i, q in enumerate(QUESTIONS))
        self.open_editor()
        folder = tempfile.mkdtemp(prefix="express-author-files.")
        self.addCleanup(shutil.rmtree, folder, True)
        path = os.path.join(folder, "q.txt")
        with open(path, "wb") as f:
            f.write(data)
        self.element("open-file").send_keys(path)
        wait_until(lambda: self.said(wide + 1), what="the wide question's warning")
        for n in range(1, 21):
            told = self.driver.execute_script(
                "return document.getElementById(arguments[0]).textContent", f"q{n}-told")
            self.assertEqual(told, " ".join(filter(None, self.status(f"q{n}-said").split("\n"))),
                             f"question {n}")

    def test_width_verdicts_agree_with_qfile_check_and_the_page(self):
        # Around the box's width, a character at a time: the last that fits and the first that
        # does not, of wide letters and of narrow ones long in bytes.
        long = "Как часто вы замечаете, что провели в сети больше времени, чем собирались, и " \
               "откладываете из-за этого сон, еду и встречи с друзьями?"
        near = [long[:n] for n in range(84, 100)] + ["i" * n for n in range(185, 190)] + \
               ["ш" * 50, QUESTIONS[0]]
        self.open_editor()
        for at in range(0, len(near), 20):
            batch = (near[at:at + 20] + QUESTIONS)[:20]
            _, hidden = qfile_check(qfile_build(batch))
            self.fill(batch)
            for n, question in enumerate(batch, 1):
                said = self.said(n)
                desktop = re.search(r"в программе на компьютере вопрос шире поля на (\d+) пикс", said)
                with self.subTest(question=question):
                    self.assertEqual(bool(desktop), n in hidden, said)
                    if desktop:
                        self.assertLessEqual(abs(int(desktop[1]) - hidden[n]), 2)
        self.assertTrue(any(hidden.values()))

        # The page's own box: the questions the editor finds too wide for it are the ones the
        # test's page, wide, shows in its narrow layout.
        batch = [long[:n] for n in range(82, 102)]
        self.fill(batch)
        too_wide = [bool(re.search("на странице теста", self.said(n))) for n in range(1, 21)]
        self.assertIn(True, too_wide)
        self.assertIn(False, too_wide)
        site = Site(SITE, qfile_build(batch))
        self.addCleanup(site.close)
        self.driver.get(site.origin + "/index.html")
        wait_until(lambda: self.state()["ready"], what="the test page")
        self.click("Frm1-Cmd1")
        for n in range(1, 21):
            self.wait_state(f"question {n}", lambda s: s["question"] == batch[n - 1].strip())
            # Judged once the question has been laid out: the wide layout's rule put out of play.
            narrow = wait_until(lambda: self.driver.execute_script(
                "if ('fitting' in document.documentElement.dataset) return null;"
                "const rules = [...document.getElementById('page-style').sheet.cssRules];"
                "return [rules.find(r => r instanceof CSSMediaRule).media.mediaText === 'not all'];"),
                what="the fit judged")[0]
            self.assertEqual(narrow, too_wide[n - 1], batch[n - 1])
            self.answer(0)
            self.wait_state("«Ок»", lambda s: s["ok"])
            self.click("Frm4-Cmd4")

    def test_a_try_runs_the_edited_questions_and_leaves_the_sites_alone(self):
        edited = [f"Мой вопрос {n}: как часто?" for n in range(1, 21)]
        with open(os.path.join(self.site.folder, "q.txt"), "rb") as f:
            site_questions = f.read()
        self.open_editor()
        self.fill(edited)
        editor = self.open_trial()
        self.assertTrue(self.driver.current_url.endswith("/try.html"), self.driver.current_url)
        self.run_to_verdict(edited)
        with open(os.path.join(self.site.folder, "q.txt"), "rb") as f:
            self.assertEqual(f.read(), site_questions)
        # Nothing was sent: no request but for the site's files, each asked for to be read.
        self.assertFalse([r for r in self.site.requests() if "?" in r], self.site.requests())
        # Opened by another site's page, whatever that page offers: the site's own questions.
        other = Site(SITE)
        self.addCleanup(other.close)
        self.driver.switch_to.window(editor)
        self.driver.get(other.origin + "/author.html")
        self.driver.execute_script(
            "window.expressEditor.tried = () => new Uint8Array(5100).fill(0x41);"
            "open(arguments[0], 'other-try');", self.site.origin + "/try.html")
        wait_until(lambda: len(self.driver.window_handles) == 3, what="the other site's window")
        self.driver.switch_to.window(self.driver.window_handles[-1])
        self.wait_state("the test", lambda s: s["ready"])
        self.click("Frm1-Cmd1")
        self.wait_state("question 1", lambda s: s["question"] == QUESTIONS[0])
        self.assertIn("здесь вопросы сайта", self.trial_note())
        # The same page opened by an address, in a window no page opened: the site's own
        # questions, whatever the address carries.
        self.driver.switch_to.new_window("tab")
        self.driver.get(self.site.origin + "/try.html?q=" + "x" * 10 + "#test")
        self.wait_state("question 1", lambda s: s["question"] == QUESTIONS[0])
        self.assertIn("здесь вопросы сайта", self.trial_note())

    def trial_note(self):
        return wait_until(lambda: self.driver.execute_script(
            "return document.getElementById('trial-note')?.textContent"), what="the trial's note")

    def test_the_trial_is_marked_and_leads_back_to_the_editor(self):
        edited = [f"Мой вопрос {n}: как часто?" for n in range(1, 21)]
        self.open_editor()
        title = self.driver.execute_script("return document.title")
        self.fill(edited)
        editor = self.open_trial()
        self.assertEqual(self.trial_note(), "Пробный запуск: здесь вопросы из редактора, а не с "
                                            "сайта. На сайте ничего не изменилось.")
        self.assertTrue(self.driver.title.startswith("Пробный запуск вопросов из редактора. "))
        # Said with the start button, which has the focus as the page opens.
        self.assertIn("trial-note", self.element("Frm1-Cmd1").get_attribute("aria-describedby"))
        self.shoot("trial")
        self.click("Frm1-Cmd1")
        self.wait_state("question 1", lambda s: s["question"] == edited[0])
        self.click("Frm4-Cmd1")
        self.wait_state("the end", lambda s: s["windows"] == ["ended"])
        self.click("back")
        wait_until(lambda: self.driver.window_handles == [editor], what="back in the editor")
        self.driver.switch_to.window(editor)
        self.assertEqual(self.values(), edited)
        self.assertEqual(self.driver.execute_script("return document.title"), title)
        # Reloaded once the editor has gone: the site's questions, and said so.
        self.click("try")
        wait_until(lambda: len(self.driver.window_handles) == 2, what="the trial's window")
        trial = [h for h in self.driver.window_handles if h != editor][0]
        self.driver.close()
        self.driver.switch_to.window(trial)
        self.driver.refresh()
        self.assertIn("Пробный запуск без редактора: здесь вопросы сайта", self.trial_note())
        self.wait_state("the trial", lambda s: s["ready"])
        self.click("Frm1-Cmd1")
        self.wait_state("question 1", lambda s: s["question"] == QUESTIONS[0])
        self.click("Frm4-Cmd1")
        self.click("back")
        wait_until(lambda: self.driver.current_url.endswith("/author.html"), what="a new editor")
        # The test's own page has none of it.
        self.driver.get(self.site.origin + "/index.html")
        self.wait_state("the test", lambda s: s["ready"])
        self.assertFalse(self.driver.execute_script(
            "return !!document.getElementById('trial-note') || !!document.getElementById('back')"
            " || document.title.startsWith('Пробный')"))

    def test_a_file_dropped_on_the_page_opens(self):
        self.open_editor()
        self.driver.execute_script(
            "const data = new DataTransfer();"
            "data.items.add(new File([new Uint8Array(arguments[0])], 'dropped.txt'));"
            "document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true,"
            "                                                   cancelable: true}));",
            list(qfile_build([f"Брошенный вопрос {n}" for n in range(1, 21)])))
        wait_until(lambda: "dropped.txt" in self.status("opened"), what="the dropped file")
        self.assertEqual(self.values(), [f"Брошенный вопрос {n}" for n in range(1, 21)])

    def test_a_megabyte_typed_is_said_at_once(self):
        self.open_editor()
        self.driver.execute_script(TYPE, self.field(5), "я" * 1000000)
        self.assertIn("длиннее 255 знаков", self.said(5))
        self.assertIn("Знаков: 1000000 из 255", self.status("q5-field"))

    def test_the_fields_work_before_the_tool_has_come(self):
        go_on, = self.site.hold(shipped("qfile-editor.wasm"))
        self.driver.get(self.site.origin + "/author.html")
        wait_until(lambda: self.driver.execute_script("return document.readyState") != "loading",
                   what="the page")
        self.field(2).send_keys("Свой вопрос ✓")
        self.assertEqual(self.said(2), "")
        go_on.set()
        # Looked at once the tool has come, as typed before it.
        wait_until(lambda: "U+2713" in self.said(2), what="the field looked at")

    def test_leaving_with_changes_not_saved_asks_first(self):
        asks = ASKS
        self.open_editor()
        self.assertFalse(self.driver.execute_script(asks))
        self.field(1).send_keys("Свой вопрос")
        self.assertTrue(self.driver.execute_script(asks))
        self.click("save")
        self.saved()
        self.assertFalse(self.driver.execute_script(asks))
        self.field(2).send_keys(" и ещё")
        self.assertTrue(self.driver.execute_script(asks))
        self.click("open-empty")
        alert = wait_until(lambda: self._alert(), what="the question before replacing")
        alert.dismiss()
        self.assertIn("и ещё", self.field(2).get_attribute("value"))

    def _alert(self):
        try:
            alert = self.driver.switch_to.alert
            alert.text  # noqa: B018, there is one
            return alert
        except Exception:
            return None


def unpacked(test):
    """The site's zip unpacked as a host does, by Info-ZIP's unzip, into a folder of the test's
    own: its address, for pages opened from the disk."""
    folder = os.path.dirname(os.path.abspath(SITE))
    zips = [name for name in os.listdir(folder) if name.endswith("-web.zip")]
    into = tempfile.mkdtemp(prefix="express-web-disk.")
    test.addCleanup(shutil.rmtree, into, True)
    subprocess.run(["unzip", "-q", os.path.join(folder, zips[0]), "-d", into], check=True)
    return "file://" + into


class AuthorFromTheDisk(EditorTest):
    """The site's zip unpacked and its pages opened from the disk, as a host double-clicks them,
    in Chromium, which lets such a page fetch no file beside it: the editor works whole (its
    tool, a file opened, its checks, a save and a trial), and the test's page says why it cannot
    run there, offering no retry that could not help."""

    def setUp(self):
        super().setUp()
        self.disk = unpacked(self)
        self.downloads = tempfile.mkdtemp(prefix="express-author-downloads.")
        self.addCleanup(shutil.rmtree, self.downloads, True)
        self.browser.cdp("Browser.setDownloadBehavior", behavior="allow",
                         downloadPath=self.downloads)

    def open_from_disk(self):
        self.driver.get(self.disk + "/author.html")
        wait_until(lambda: self.driver.execute_script(
            "return document.getElementById('q20-figures').textContent"), what="the editor's tool")

    def try_them(self, edited):
        """A trial of the edited questions from the editor, to its verdict, and back."""
        editor = self.open_trial()
        self.assertTrue(self.driver.title.startswith("Пробный запуск вопросов из редактора"))
        self.run_to_verdict(edited)
        self.click(f"{VERDICTS[2]}-{OK_NAME.get(VERDICTS[2], 'Cmd1')}")
        self.wait_state("the end", lambda s: s["windows"] == ["ended"])
        self.click("back")
        wait_until(lambda: self.driver.window_handles == [editor], what="back in the editor")
        self.driver.switch_to.window(editor)
        self.assertEqual(self.values(), edited)

    def test_the_editor_works_from_the_disk(self):
        self.open_from_disk()
        # A text of lines opened, checked, edited, saved and tried.
        folder = tempfile.mkdtemp(prefix="express-author-files.")
        self.addCleanup(shutil.rmtree, folder, True)
        path = os.path.join(folder, "вопросы.txt")
        with open(path, "wb") as f:
            f.write("\r\n".join(QUESTIONS).encode("cp1251"))
        self.choose(path)
        wait_until(lambda: self.values() == QUESTIONS, what="the file opened")
        self.assertIn("прочитан как текст", self.status("opened"))
        self.driver.execute_script(TYPE, self.field(2), "Łódź")
        self.assertIn("«Ł» нельзя сохранить в файле вопросов", self.said(2))
        edited = QUESTIONS[:1] + ["Свой вопрос с диска: как часто?"] + QUESTIONS[2:]
        self.driver.execute_script(TYPE, self.field(2), edited[1])
        self.driver.execute_script("delete window.showSaveFilePicker;"
                                   "delete Window.prototype.showSaveFilePicker;")
        self.click("save")
        saved = os.path.join(self.downloads, "q.txt")
        wait_until(lambda: os.path.exists(saved), what="the download")
        with open(saved, "rb") as f:
            self.assertEqual(f.read(), qfile_build(edited))
        self.try_them(edited)

    def test_the_test_page_says_why_it_cannot_run_from_the_disk(self):
        self.driver.get(self.disk + "/index.html")
        wait_until(lambda: self.driver.execute_script(
            "return !document.getElementById('trouble').hidden"), what="the page's trouble")
        said = self.driver.execute_script(
            "return document.getElementById('trouble-text').textContent")
        self.assertIn("Страница с диска не прочтёт вопросы", said)
        self.assertIn("в редакторе (author.html)", said)
        self.assertIn("положите папку на сайт", said)
        self.assertFalse(self.driver.execute_script(
            "return document.getElementById('retry').checkVisibility()"))
        wait_until(lambda: self.driver.execute_script(
            "return document.getElementById('menus-note').textContent"), what="the menu's note")
        self.assertEqual(self.driver.execute_script(
            "return document.getElementById('menus-note').textContent"),
            "Меню недоступно.")


class FirefoxAuthorFromTheDisk(EditorTest):
    """The same in Firefox, which lets a page on the disk fetch the files beside it: the editor
    and its trial work, and so does the test's page."""

    engine = Firefox

    def test_the_editor_and_the_test_work_from_the_disk(self):
        disk = unpacked(self)
        self.driver.get(disk + "/author.html")
        wait_until(lambda: self.driver.execute_script(
            "return document.getElementById('q20-figures').textContent"), what="the editor's tool")
        edited = [f"Вопрос с диска {n}" for n in range(1, 21)]
        self.driver.execute_script(
            "const data = new DataTransfer();"
            "data.items.add(new File([arguments[0]], 'lines.txt'));"
            "document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true,"
            "                                                   cancelable: true}));",
            "\n".join(edited))
        wait_until(lambda: self.values() == edited, what="the file opened")
        self.driver.execute_script(KEEP_SAVED)
        self.driver.execute_script("document.getElementById('save').click()")
        saved = wait_until(lambda: self.driver.execute_script(SAVED_BYTES), what="the file")
        self.assertEqual(bytes(saved), qfile_build(edited))
        # The trial, opened by a key as a host presses it.
        self.driver.execute_script("document.getElementById('try').focus()")
        self.browser.keys("Enter")
        self.browser.switch("/try.html")
        wait_until(lambda: self.driver.execute_script(
            "return 'ready' in document.documentElement.dataset"), what="the trial")
        self.assertTrue(self.driver.execute_script("return document.title").startswith(
            "Пробный запуск вопросов из редактора"))
        self.driver.execute_script("document.getElementById('Frm1-Cmd1').click()")
        wait_until(lambda: self.state()["question"] == edited[0], what="the editor's question")
        # The test's own page, from the disk too.
        self.driver.get(disk + "/index.html")
        self.wait_state("the test", lambda s: s["ready"])
        self.click_start = self.driver.execute_script(
            "document.getElementById('Frm1-Cmd1').click()")
        wait_until(lambda: self.state()["question"] == QUESTIONS[0], what="the site's question")


class AuthorPhone(EditorTest):
    """The editor on a phone, and at a reader's larger font size: one column, no text below
    16 px (or the reader's size), every target at least three times the font size high."""

    SIZES = ("const font = parseFloat(getComputedStyle(document.documentElement).fontSize);"
             "const texts = [...document.querySelectorAll('p, label, h1, h2, input, button')]"
             "  .filter(e => e.offsetParent && e.id !== 'page-box');"
             "return {font, scale: visualViewport.scale,"
             "  wide: document.documentElement.scrollWidth > innerWidth,"
             "  smallest: Math.min(...texts.map(e => parseFloat(getComputedStyle(e).fontSize))),"
             "  lowest: Math.min(...[...document.querySelectorAll('button, .field textarea')]"
             "    .map(e => e.getBoundingClientRect().height))};")

    def test_the_editor_reflows_at_any_size(self):
        for options, font in (({"phone": True}, 16), ({"fonts": {"default": 24}}, 24)):
            with self.subTest(**options):
                self.use_browser(**options)
                self.open_editor()
                sizes = self.driver.execute_script(self.SIZES)
                self.assertEqual(sizes["font"], font)
                self.assertFalse(sizes["wide"], "the page scrolls sideways")
                # Not shown smaller to fit a page wider than the phone.
                self.assertEqual(sizes["scale"], 1)
                self.assertGreaterEqual(sizes["smallest"], font)
                self.assertGreaterEqual(sizes["lowest"], 3 * font)
                self.shoot(f"author-{'phone' if options.get('phone') else 'font-24'}")


class AuthorPhoneEditing(EditorTest):
    """The editor on a phone, as a host edits there: every question read whole in its field,
    the save and the try within reach wherever they are, and a refused save's summary of its
    errors in view, each a link to its field."""

    phone = True

    def setUp(self):
        super().setUp()
        self.use_browser(phone=True)

    def test_questions_read_whole_and_the_actions_are_within_reach(self):
        long = ("Как часто вы замечаете, что провели в сети больше времени, чем собирались, и "
                "откладываете из-за этого сон, еду, работу и встречи с друзьями и близкими?")
        self.open_editor()
        self.fill([long, "я" * 255] + QUESTIONS[2:])
        # Judged by each question's own extent: its text takes no more room than its field shows.
        cut = self.driver.execute_script(
            "return [...document.querySelectorAll('.field textarea')].filter(f =>"
            "  f.scrollHeight > f.clientHeight + 1 || f.scrollWidth > f.clientWidth + 1)"
            "  .map(f => f.id)")
        self.assertEqual(cut, [])
        within = ("return ['try', 'save'].every(id => {"
                  "  const r = document.getElementById(id).getBoundingClientRect();"
                  "  return r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 &&"
                  "         r.right <= innerWidth; })")
        for at in ("top", "middle"):
            with self.subTest(at):
                self.driver.execute_script(
                    "scrollTo(0, arguments[0] === 'top' ? 0 : document.body.scrollHeight / 2)", at)
                self.assertTrue(self.driver.execute_script(within))
        self.driver.execute_script("scrollTo(0, 0)")
        self.click("save")
        wait_until(lambda: "сохранён." in self.status("saved"), what="saved")
        self.assertTrue(self.driver.execute_script(within))

    def test_a_refused_save_brings_its_summary_into_view(self):
        self.open_editor()
        self.fill(QUESTIONS[:1] + ["Łódź"] + QUESTIONS[2:14] + ["Смайлик \U0001F600"] + QUESTIONS[15:])
        self.driver.execute_script("scrollTo(0, 0)")
        self.click("save")
        wait_until(lambda: self.driver.switch_to.active_element.get_attribute("id") == "q2",
                   what="the focus on the first error")
        summary = self.driver.execute_script(
            "const s = document.getElementById('summary'), r = s.getBoundingClientRect();"
            "return {top: r.top, bottom: r.bottom, height: innerHeight,"
            "        links: [...s.querySelectorAll('a')].map(a => [a.getAttribute('href'),"
            "                                                      a.textContent])}")
        self.assertGreaterEqual(summary["top"], 0)
        self.assertLessEqual(summary["top"], summary["height"] / 2)
        self.assertEqual([href for href, _ in summary["links"]], ["#q2", "#q15"])
        self.assertTrue(summary["links"][0][1].startswith("Вопрос 2: знак 1: «Ł» нельзя"))
        self.assertIn("U+1F600", summary["links"][1][1])
        # Each link takes the focus to its field, and shows it.
        self.driver.find_elements(By.CSS_SELECTOR, "#summary a")[1].click()
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "q15")
        self.assertTrue(self.driver.execute_script(
            "const r = document.getElementById('q15').getBoundingClientRect();"
            "return r.top >= 0 && r.bottom <= innerHeight"))
        # Mended, saved: the summary goes.
        self.driver.execute_script(TYPE, self.field(2), QUESTIONS[1])
        self.driver.execute_script(TYPE, self.field(15), QUESTIONS[14])
        self.click("save")
        wait_until(lambda: "сохранён" in self.status("saved"), what="saved")
        self.assertEqual(self.driver.execute_script(
            "return document.getElementById('summary').children.length"), 0)

    def test_a_screenshot_of_the_phone_editor(self):
        self.open_editor()
        self.fill(["Как часто вы замечаете, что провели в сети больше времени, чем собирались?",
                   "Łódź"] + QUESTIONS[2:])
        self.driver.execute_script("scrollTo(0, 0)")
        self.click("save")
        wait_until(lambda: self.status("saved"), what="the save refused")
        self.shoot("author-phone-summary")


class AuthorAccessibility(EditorTest):
    """axe-core finds nothing in the editor: as it opens, with an error and a warning shown,
    and with a save refused."""

    from tst_page import Accessibility
    RULES = Accessibility.RULES

    def test_axe_finds_nothing(self):
        from tst_page import Accessibility
        self.axe = axe_core()
        self.open_editor()
        Accessibility.assert_clean(self, "opened")
        self.fill(["Łódź", "  Вопрос  ", "Как часто " * 15])
        Accessibility.assert_clean(self, "an error and warnings")
        self.click("save")
        wait_until(lambda: "не сохранён" in self.status("saved"), what="said refused")
        Accessibility.assert_clean(self, "the save refused, its summary shown")
        self.fill(QUESTIONS)
        self.click("save")
        wait_until(lambda: "сохранён." in self.status("saved"), what="said saved")
        Accessibility.assert_clean(self, "saved, with the way to the site")
        # The trial, as it opens, marked, and at its end, with its way back.
        self.open_trial()
        wait_until(lambda: self.driver.execute_script(
            "return document.getElementById('trial-note')"), what="the trial's note")
        Accessibility.assert_clean(self, "the trial")
        self.click("Frm1-Cmd1")
        self.click("Frm4-Cmd1")
        self.wait_state("the end", lambda s: s["windows"] == ["ended"])
        Accessibility.assert_clean(self, "the trial's end")


class AuthorKeys(EditorTest):
    """The editor by keys alone, from opening the site's questions to saving them edited: every
    control reached by Tab, pressed by Enter or Space, a question typed in its field."""

    def press(self, *keys):
        self.keys(*keys)

    def type(self, text):
        self.keys(text)

    def focused(self):
        return self.driver.execute_script("return document.activeElement.id")

    def tab_to(self, id, limit=40):
        for _ in range(limit):
            if self.focused() == id:
                return
            self.press(Keys.TAB)
        self.fail(f"Tab never came to #{id}")

    def test_open_edit_and_save_by_keys(self):
        self.open_editor()
        self.driver.execute_script(KEEP_SAVED)
        self.tab_to("open-site")
        self.press(Keys.ENTER)
        wait_until(lambda: self.values()[0] == QUESTIONS[0], what="the site's questions")
        self.tab_to("q3")
        self.press(Keys.END)
        self.type(" Ł")
        wait_until(lambda: "U+0141" in self.said(3), what="the error said")
        self.tab_to("save")
        self.press(Keys.ENTER)
        wait_until(lambda: self.focused() == "q3", what="the focus on the error")
        self.press(Keys.BACKSPACE, Keys.BACKSPACE)
        wait_until(lambda: not self.said(3), what="the error gone")
        self.tab_to("save")
        self.press(" ")
        # Where the browser lets the page choose the file, the picker's stand-in has it.
        picker = self.driver.execute_script("return '__picker' in window")
        saved = wait_until(lambda: self.driver.execute_script(SAVED_BYTES) or (
            picker and (self.driver.execute_async_script(PICKED, "q.txt") or {}).get("bytes")),
            what="the file")
        self.assertEqual(bytes(saved), qfile_build(QUESTIONS))


class WebKitAuthorKeys(AuthorKeys):
    engine = WebKit
    before_keys = WebKitRuns.before_keys


class FirefoxAuthorKeys(AuthorKeys):
    engine = Firefox
    NAMES = {Keys.TAB: "Tab", Keys.ENTER: "Enter", Keys.END: "End", Keys.BACKSPACE: "Backspace"}

    def keys(self, *keys):
        self.browser.keys(*(self.NAMES.get(key, key) for key in keys))

    def type(self, text):
        self.browser.type(text)


# How Orca hears an error while the author types, where engines differ and the page cannot
# mend it: Orca's script for WebKitGTK has no live regions, and WebKit tells it of no change to
# a field's description, only of a child added to the form. There the error is heard as a save
# or a try refused brings the focus back to its field, which every engine says with it.
HEARD_AS_TYPED = {"Chromium": True, "Firefox": True, "WebKit": False}


class AuthorScreenReader(EditorTest):
    """Orca hears a question's error, with the field it concerns: as it is typed, where the
    engine tells Orca of it, and in every engine as a refused save brings the focus to it (run
    under autotests/with-xvfb.sh and autotests/with-dbus.sh)."""

    engine = ShownBrowser
    name = "Chromium"
    type = AuthorKeys.type
    press = AuthorKeys.press
    focused = AuthorKeys.focused

    def setUp(self):
        from orca import Orca
        # Its whole log beside the screenshots, to read what it heard where a run fails.
        self.orca = Orca(keep=os.path.join(SCREENSHOTS,
                                           f"orca-{self.id().split('.', 1)[1]}.log"))
        self.addCleanup(self.orca.close)
        super().setUp()

    def tab_to(self, id, name):
        """Tab, a key at a time, each waited for, until the focus is on #id, which Orca has
        taken as its focus, `name`: a reader's keys, as fast as Orca follows."""
        since = self.orca.logged()
        while self.focused() != id:
            before = self.focused()
            self.press(Keys.TAB)
            wait_until(lambda: self.focused() != before, what="the focus to move")
        self.orca.wait_focus(name, since)

    def test_an_error_is_heard_with_its_field(self):
        self.open_editor()
        self.tab_to("q1", "Вопрос 1")
        typed = len(self.orca.said())
        self.type("Ł")
        wait_until(lambda: "U+0141" in self.said(1), what="the error shown")
        if HEARD_AS_TYPED[self.name]:
            self.orca.wait_said("Ошибка: знак 1", typed)
        self.tab_to("save", "Сохранить q.txt")
        # Once, where it was heard as it came.
        self.assertEqual(len([u for u in self.orca.said()[typed:] if "Ошибка: знак 1" in u]),
                         int(HEARD_AS_TYPED[self.name]), self.orca.said()[typed:])
        heard = len(self.orca.said())
        self.press(Keys.ENTER)
        wait_until(lambda: self.focused() == "q1", what="the focus on the error")
        self.orca.wait_said("Вопрос 1", heard)
        self.orca.wait_said("Ошибка: знак 1", heard)
        # The summary of them all, an alert, where the engine tells Orca of one.
        if HEARD_AS_TYPED[self.name]:
            self.orca.wait_said("Файл не сохранится, пока есть ошибки", heard)

    def to_trial(self):
        """The trial's window, which the editor has opened, driven from now on."""
        wait_until(lambda: len(self.driver.window_handles) == 2, what="the trial's window")
        editor = self.driver.current_window_handle
        self.driver.switch_to.window([h for h in self.driver.window_handles if h != editor][0])

    def test_the_trial_is_heard_as_one(self):
        self.open_editor()
        self.fill(QUESTIONS)
        self.tab_to("try", "Пройти тест с этими вопросами")
        heard = len(self.orca.said())
        self.press(Keys.ENTER)
        self.to_trial()
        # Said with the start button, as the focus comes to it.
        self.orca.wait_said("Пробный запуск: здесь вопросы из редактора, а не с сайта", heard)


class WebKitAuthorScreenReader(AuthorScreenReader):
    engine = WebKit
    name = "WebKit"
    before_keys = WebKitRuns.before_keys


class FirefoxAuthorScreenReader(AuthorScreenReader):
    engine = Firefox
    name = "Firefox"

    def to_trial(self):
        self.browser.switch("/try.html")
    keys = FirefoxAuthorKeys.keys
    NAMES = FirefoxAuthorKeys.NAMES
    type = FirefoxAuthorKeys.type


if __name__ == "__main__":
    unittest.main()
