"""What the screen reader Orca says at the moments a blind student depends on: a failed and
a good assembly, a save, a run to HALT, a breakpoint set and hit, a run stopped with Esc,
a wrong cell in the Watches dialog, an exercise's Check, and its "speak the status bar"
command after each. Not a test (Orca's wording is Orca's): run it by hand when a change may
alter what is heard, and read the log.

Usage: tests/a11y/with-atspi.sh /usr/bin/python3 tests/a11y/orca_speech.py PATH-TO-BYTEBENCH [OUT-FOLDER]

Orca runs with a debug log (--debug-file), in which it writes every utterance as
"SPEECH OUTPUT: '...'" whether or not a speech server answers; the keys go to the focused
window through xdotool, as a user's would. Prints each moment with what was said during
it, and leaves Orca's whole log in OUT-FOLDER (a fresh folder if none is given)."""

import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PROGRAMS = {
    "bad.asm": "Start:\n\tMOV\tAL,1\n\tJMP\n\tEND\n",
    "good.asm": "Start:\n\tMOV\tAL,1\n\tMOV\tBL,2\n\tMOV\tCL,3\n\tHALT\n\tEND\n",
    "loop.asm": "Start:\n\tMOV\tAL,1\n\tMOV\tBL,2\n\tMOV\tCL,3\n\tJMP\tStart\n\tEND\n",
}


class Session:
    def __init__(self, program, out):
        self.program, self.out = os.path.abspath(program), out
        self.work = tempfile.mkdtemp(prefix="orca-speech-")
        for name, text in PROGRAMS.items():
            with open(os.path.join(self.work, name), "w", newline="\r\n") as f:
                f.write(text)
        shutil.copy(os.path.join(ROOT, "examples", "exercises", "traffic_lights.toml"), self.work)
        self.log = os.path.join(out, "orca.log")
        self.marks = []
        # A session of its own: Orca's ending signals its whole process group.
        self.orca = subprocess.Popen(["orca", "--replace", "--debug-file", self.log], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        time.sleep(6)  # Orca's start-up, "Screen reader on."

    def start(self, argument=None, ini=None):
        """The program in a folder of its own (its settings, no recovery files of a run before)."""
        run = tempfile.mkdtemp(dir=self.work)
        if ini:
            with open(os.path.join(run, "bytebench.INI"), "w") as f:
                f.write(ini)
        env = dict(os.environ, XDG_STATE_HOME=os.path.join(run, "state"))
        args = [self.program] + ([os.path.join(self.work, argument)] if argument else [])
        self.process = subprocess.Popen(args, cwd=run, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(5)

    def stop(self):
        self.process.kill()
        self.process.wait()
        time.sleep(1)

    def mark(self, moment):
        self.marks.append((datetime.datetime.now().strftime("%H:%M:%S.%f"), moment))

    def key(self, *keys, wait=0.8):
        subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(keys), check=True)
        time.sleep(wait)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)
        time.sleep(0.8)

    def status_bar(self):
        """Orca's "speak the status bar": Orca key (Insert) + KP_Enter, twice."""
        self.mark("  Orca: speak the status bar")
        subprocess.run(["xdotool", "key", "--delay", "80", "Insert+KP_Enter", "Insert+KP_Enter"], check=True)
        time.sleep(2)

    def close(self):
        self.orca.terminate()
        try:
            self.orca.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.orca.kill()
            self.orca.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def report(self):
        said = []
        with open(self.log, errors="replace") as f:
            for line in f:
                if "SPEECH OUTPUT:" in line:
                    text = line.split("SPEECH OUTPUT:", 1)[1].strip()
                    said.append((line[:15], text.split("'{")[0].split("' {")[0].strip("' ")))
        marks = list(self.marks)
        for at, text in said:
            while marks and marks[0][0] <= at:
                print("== " + marks.pop(0)[1])
            print("   " + text)
        for _, moment in marks:
            print("== " + moment)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="orca-log-")
    os.makedirs(out, exist_ok=True)
    s = Session(sys.argv[1], out)
    try:
        s.start("bad.asm")
        s.mark("an assembly error (Alt+A)")
        s.key("alt+a", wait=2)
        s.status_bar()
        s.stop()

        s.start("good.asm")
        s.mark('"Success." (Alt+A)')
        s.key("alt+a", wait=2)
        s.status_bar()
        s.mark('"Saved ..." (Ctrl+S)')
        s.key("ctrl+s", wait=2)
        s.status_bar()
        s.mark('"END  Program has halted." (F9)')
        s.key("F9", wait=7)
        s.status_bar()
        s.stop()

        s.start("loop.asm")
        s.key("alt+a", wait=2)
        s.key("ctrl+Home")
        for _ in range(3):
            s.key("Down")
        s.mark("a breakpoint set (F8)")
        s.key("F8", wait=2)
        s.mark('"Breakpoint at line N." (F9)')
        s.key("F9", wait=6)
        s.status_bar()
        s.key("F8")
        s.mark("a run stopped (F9, then Esc)")
        s.key("F9", wait=3)
        s.key("Escape", wait=3)
        s.status_bar()
        s.mark("the Watches error (Ctrl+W, ZZ)")
        s.key("ctrl+w", wait=2)
        s.type("ZZ")
        time.sleep(2)
        s.key("Escape")
        s.stop()

        s.start(ini="[LastWork]\nExercise=%s\n" % os.path.join(s.work, "traffic_lights.toml"))
        s.mark("the exercise summary (Alt+K)")
        s.key("alt+k", wait=6)
        s.status_bar()
        s.mark("end")
        s.stop()
        s.report()
        print("Orca's whole log: " + s.log)
    finally:
        s.close()


if __name__ == "__main__":
    main()
