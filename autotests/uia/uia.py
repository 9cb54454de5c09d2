# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The Windows program under Wine, as a Windows screen reader reads it: an X server, a Wine
prefix and a working folder of the run's own, keys sent by xdotool to the program's window,
and its UI Automation tree read by uiatree.exe."""

import json
import os
import shutil
import subprocess
import tempfile
import time

TIMEOUT = 60


def wait_until(condition, timeout=TIMEOUT, what="the condition"):
    """condition's first true value; fails with what, and the last value, if none comes."""
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        last = condition()
        if last:
            return last
        time.sleep(0.2)
    raise AssertionError(f"{what} did not come within {timeout} s; last seen: {last!r}")


class Element(dict):
    """One element of the tree: its properties, its children and its parent."""

    def __init__(self, properties, parent=None):
        super().__init__(properties)
        self.parent = parent
        self.children = []

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find(self, **properties):
        """The elements below and at this one whose properties have these values."""
        return [e for e in self.walk() if all(e.get(k) == v for k, v in properties.items())]

    def one(self, **properties):
        found = self.find(**properties)
        if len(found) != 1:
            raise AssertionError(f"{len(found)} elements with {properties} in\n{self.dump()}")
        return found[0]

    def focused(self):
        """The innermost element that says it has the keyboard focus."""
        inner = [e for e in self.walk() if e["focus"] and e is not self]
        return inner[-1] if inner else None

    def dump(self, depth=0):
        line = "  " * depth + f'{self["type"]} "{self["name"]}"'
        for key, label in (("rect", "rect"), ("aid", "aid"), ("key", "key")):
            if self.get(key):
                line += f" {label}={self[key]!r}"
        if self["focus"]:
            line += " focus"
        if self["dialog"]:
            line += " dialog"
        if self["enabled"] is False:
            line += " disabled"
        if self.get("description"):
            line += f' description="{self["description"]}"'

        return "\n".join([line] + [c.dump(depth + 1) for c in self.children])


def parse(lines):
    """The top-level windows of uiatree's output, each with its tree."""
    windows, path = [], []
    for line in lines:
        properties = json.loads(line)
        depth = properties["depth"]
        del path[depth:]
        element = Element(properties, path[-1] if path else None)
        if path:
            path[-1].children.append(element)
        else:
            windows.append(element)
        path.append(element)
    return windows


class Program:
    """express-test.exe under Wine, in a prefix, an X server and a working folder of its own."""

    def __init__(self, program, client, questions):
        self.dir = tempfile.mkdtemp(prefix="express-uia.")
        self.processes = []
        self.env = dict(os.environ, WINEPREFIX=os.path.join(self.dir, "prefix"), WINEDEBUG="-all",
                        # No offer to install Mono or Gecko, and no debugger that waits for
                        # a user when a program faults.
                        WINEDLLOVERRIDES="mscoree=;mshtml=;winedbg.exe=d")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.start_x()
        log = os.path.join(self.dir, "wineboot.log")
        with open(log, "w") as out:
            status = subprocess.run(["wineboot", "-i"], env=self.env, stdout=out,
                                    stderr=subprocess.STDOUT).returncode
        if status != 0:
            with open(log) as f:
                raise AssertionError(f"Wine could not make its prefix: {f.read()}")
        self.client_exe = os.path.join(self.dir, "uiatree.exe")
        shutil.copy(client, self.client_exe)
        self.work = os.path.join(self.dir, "work")
        os.mkdir(self.work)
        shutil.copy(questions, os.path.join(self.work, "q.txt"))
        # A session of its own: Wine's processes answer no signal meant for the test's.
        self.program = subprocess.Popen(["wine", program], cwd=self.work, env=self.env,
                                        start_new_session=True, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.processes.append(self.program)
        self.start_client()

    def start_x(self):
        read, write = os.pipe()
        x = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                              "-nolisten", "tcp"], pass_fds=[write], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            display = f.readline().strip()
        if not display:
            x.kill()
            raise AssertionError("Xvfb did not start")
        self.processes.append(x)
        self.env["DISPLAY"] = ":" + display

    def start_client(self):
        """uiatree.exe, serving trees for as long as the program runs."""
        self.trees = os.path.join(self.dir, "trees")
        os.mkdir(self.trees)
        self.client_errors = os.path.join(self.dir, "uiatree.err")
        # Its errors through a file: a process Wine starts on the way may hold a pipe open.
        with open(self.client_errors, "w") as errors:
            self.client = subprocess.Popen(
                ["wine", self.client_exe, "--serve", "Z:" + self.trees.replace("/", "\\")],
                env=self.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=errors,
                start_new_session=True, text=True)
        self.processes.append(self.client)
        self.requests = 0

    def client_failed(self):
        if self.client.poll() is None:
            return None
        with open(self.client_errors) as f:
            return f"uiatree ended with status {self.client.returncode}: {f.read().strip()}"

    def tree(self):
        """The visible top-level windows as UI Automation gives them now."""
        self.requests += 1
        path = os.path.join(self.trees, f"tree-{self.requests}.json")
        try:
            self.client.stdin.write(f"{self.requests}\n")
            self.client.stdin.flush()
        except BrokenPipeError:
            pass
        wait_until(lambda: os.path.exists(path) or self.client_failed(),
                   what="a tree from uiatree")
        failed = self.client_failed()
        if failed and not os.path.exists(path):
            raise AssertionError(failed)
        with open(path, encoding="utf-8") as f:
            return parse(f)

    def window(self, name):
        """The window with this Name, once it has the focus."""
        def active():
            return next((w for w in self.tree() if w["name"] == name and w["focus"]), None)
        return wait_until(active, what=f"the window «{name}», active")

    def wait(self, condition, what):
        """The first tree, as a list of windows, for which condition holds."""
        def holds():
            tree = self.tree()
            return tree if condition(tree) else None
        return wait_until(holds, what=what)

    def keys(self, caption, *keys):
        """The keys, typed into the window with this caption once it has the X focus."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{caption}$"],
                               env=self.env, capture_output=True, text=True)
        ids = found.stdout.split()
        if not ids:
            raise AssertionError(f"no X window is named «{caption}»")
        subprocess.run(["xdotool", "windowfocus", "--sync", ids[-1], "key", "--delay", "50",
                        *keys], env=self.env, check=True, timeout=TIMEOUT)

    def status(self, timeout=TIMEOUT):
        return self.program.wait(timeout)

    def close(self):
        self.client.stdin.close()
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        for process in reversed(self.processes):
            if process.poll() is None:
                process.kill()
            process.wait()
        subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True)
        shutil.rmtree(self.dir, ignore_errors=True)
