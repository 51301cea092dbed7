"""A real screen reader (Orca) on the private desktop, heard through its debug log.

Orca writes every utterance to its debug log ("SPEECH OUTPUT: '...'") whether or not a
speech engine is there to say it, so the log is what a user would have heard. Orca is
started with preferences of its own in the temporary folder, so that it neither asks its
first-start questions nor reads the settings of whoever runs the tests.

Used by the accessibility scenarios, and on its own to hear a keyboard walk:

    run-on-desktop BIN_DIR python3 screen_reader.py PROGRAM [ARGUMENT...]

starts the screen reader and the program, then reads key names (xdotool's, one per line,
"type:TEXT" to type a text) from standard input and prints what was said after each.
"""

import os
import re
import subprocess
import sys
import time

# One utterance per match; Orca logs the ACSS (voice) right after the closing quote, or
# " voice=NAME" first. An utterance may span lines.
_UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?= voice=|\{|ACSS| *$|\s*\n)", re.S | re.M)


class ScreenReaderFailure(Exception):
    pass


class ScreenReader:
    """Orca with its debug log; utterances are read from the log as it grows."""

    def __init__(self, work):
        self.work = work
        self.log_path = os.path.join(work, "orca-debug.out")
        prefs = os.path.join(work, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        # Key echo off: the log then holds what the program made the reader say, not the
        # keys the test pressed. No speech server: the log has every utterance anyway, and
        # starting a speech server where none can run stalls the reader.
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            # The debug log is written line by line, so that each utterance can be waited
            # for as it is said (Orca leaves the file block-buffered).
            f.write("import orca.debug\n"
                    "if orca.debug.debugFile is not None:\n"
                    "    orca.debug.debugFile.reconfigure(line_buffering=True)\n"
                    "import orca.settings\n"
                    "orca.settings.speechServerFactory = 'none'\n"
                    "orca.settings.speechFactoryModules = []\n"
                    "orca.settings.enableKeyEcho = False\n"
                    "orca.settings.enableEchoByCharacter = False\n"
                    "orca.settings.enableEchoByWord = False\n")
        if os.path.exists(self.log_path):
            os.remove(self.log_path)
        self._stderr = open(os.path.join(work, "orca-stderr.log"), "w")
        self.process = subprocess.Popen(
            ["orca", "--replace", "-u", prefs, "--debug-file", self.log_path],
            stdout=subprocess.DEVNULL, stderr=self._stderr)
        self.wait_log("the screen reader started",
                      lambda text: "ORCA: Starting registry" in text, timeout=60)

    def _text(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def wait_log(self, what, predicate, timeout=20.0):
        end = time.monotonic() + timeout
        while True:
            if self.process.poll() is not None:
                raise ScreenReaderFailure(f"the screen reader ended ({self.process.returncode}) "
                                          f"while waiting for {what}")
            text = self._text()
            if predicate(text):
                return text
            if time.monotonic() >= end:
                raise ScreenReaderFailure(f"timed out after {timeout:.0f} s waiting for {what}")
            time.sleep(0.05)

    def mark(self):
        """A position in the log: utterances after it are those of the next step."""
        return len(self._text())

    def said(self, since=0):
        return [m.group(1) for m in _UTTERANCE.finditer(self._text()[since:])]

    def wait_said(self, what, predicate, since, timeout=10.0):
        """Waits for an utterance after `since` that predicate accepts; returns it."""
        found = []

        def heard(_):
            for utterance in self.said(since):
                if predicate(utterance):
                    found.append(utterance)
                    return True
            return False

        try:
            self.wait_log(what, heard, timeout)
        except ScreenReaderFailure as failure:
            raise ScreenReaderFailure(f"{failure}; Orca said: {self.said(since)!r}") from None
        return found[0]

    def settle(self, since, quiet=0.6, timeout=8.0):
        """Waits until Orca has said something after `since` and then nothing new for
        `quiet` seconds; returns the utterances. Used to collect a step's whole speech
        once its expected part was heard, not as a condition."""
        end = time.monotonic() + timeout
        last = None
        changed = time.monotonic()
        while time.monotonic() < end:
            now = self.said(since)
            if now != last:
                last, changed = now, time.monotonic()
            elif now and time.monotonic() - changed >= quiet:
                break
            time.sleep(0.05)
        return last or []

    def wait_idle(self, quiet=0.6, timeout=8.0):
        """Waits until the reader has logged nothing for `quiet` seconds (or the ceiling
        passes): keys pressed while it is still busy reach the program late, after a
        menu or dialog has changed under them."""
        end = time.monotonic() + timeout
        size = os.path.getsize(self.log_path) if os.path.exists(self.log_path) else 0
        changed = time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.05)
            now = os.path.getsize(self.log_path) if os.path.exists(self.log_path) else 0
            if now != size:
                size, changed = now, time.monotonic()
            elif time.monotonic() - changed >= quiet:
                return

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self._stderr.close()


def _interactive(program, arguments):
    work = os.environ["A11Y_WORK"]
    reader = ScreenReader(work)
    app = subprocess.Popen([program, *arguments], stdout=subprocess.DEVNULL)
    try:
        since = reader.mark()
        print("start:", reader.settle(since, quiet=1.5, timeout=30), flush=True)
        for line in sys.stdin:
            line = line.rstrip("\n")
            if not line:
                continue
            since = reader.mark()
            if line.startswith("type:"):
                subprocess.run(["xdotool", "type", "--delay", "40", line[5:]], check=True)
            else:
                subprocess.run(["xdotool", "key", "--delay", "60", *line.split()], check=True)
            print(f"{line}:", reader.settle(since, quiet=1.0, timeout=6), flush=True)
    finally:
        app.terminate()
        app.wait(10)
        reader.stop()


if __name__ == "__main__":
    _interactive(sys.argv[1], sys.argv[2:])
