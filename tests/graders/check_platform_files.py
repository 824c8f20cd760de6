#!/usr/bin/env python3
"""bytebench-cli check --gradescope / --prairielearn: the files it writes for a right, a
wrong and a broken submission hold the documented fields (validated against the schemas
beside this script) and the right scores. Exits 77, which ctest counts as skipped, when
python3's jsonschema is missing."""
import json
import os
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("python3 jsonschema is missing (Debian: python3-jsonschema): skipped")
    sys.exit(77)

cli, source = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
schemas = {}
for name in ("gradescope", "prairielearn"):
    with open(os.path.join(here, name + "-results.schema.json")) as f:
        schemas[name] = json.load(f)
        jsonschema.Draft202012Validator.check_schema(schemas[name])

exercise = """title = "Lights"
[[check]]
kind = "port"
port = 0x01
writes = [0x30, 0x50]
match = "start"
message = "Green, then yellow."
points = 2.5
[[check]]
kind = "stop"
is = "halt"
message = "The program must halt."
visibility = "hidden"
"""
right = "\tMOV\tAL,30\r\n\tOUT\t01\r\n\tMOV\tAL,50\r\n\tOUT\t01\r\n\tHALT\r\n\tEND\r\n"
wrong = "\tMOV\tAL,30\r\n\tOUT\t01\r\n\tHALT\r\n\tEND\r\n"
broken = "\tMOV\tAL,30\r\n\tOUT\t01\r\n\tJMP\tNowhere\r\n\tEND\r\n"

failures = []


def expect(what, ok):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


with tempfile.TemporaryDirectory() as scratch:
    os.chdir(scratch)
    with open("ex.toml", "w") as f:
        f.write(exercise)
    # (file, exit code, Gradescope score, PrairieLearn score, gradable, statuses)
    cases = [
        ("right.asm", right, 0, 3.5, 1, True, ["passed", "passed"]),
        ("wrong.asm", wrong, 1, 1, 1 / 3.5, True, ["failed", "passed"]),
        ("broken.asm", broken, 1, 0, 0, False, ["failed", "failed"]),
    ]
    for name, text, code, gs_score, pl_score, gradable, statuses in cases:
        with open(name, "w", newline="") as f:
            f.write(text)
        run = subprocess.run([cli, "check", "ex.toml", name, "--gradescope", "gs.json", "--prairielearn", "pl.json"],
                             capture_output=True, text=True)
        expect(f"{name}: exit {run.returncode}, expected {code}", run.returncode == code)
        with open("gs.json") as f:
            gs = json.load(f)
        with open("pl.json") as f:
            pl = json.load(f)
        for kind, doc in (("gradescope", gs), ("prairielearn", pl)):
            try:
                jsonschema.validate(doc, schemas[kind])
            except jsonschema.ValidationError as e:
                expect(f"{name}: {kind} file invalid: {e.message}", False)
        expect(f"{name}: Gradescope score {gs['score']}", abs(gs["score"] - gs_score) < 1e-9)
        expect(f"{name}: Gradescope test statuses", [t["status"] for t in gs["tests"]] == statuses)
        expect(f"{name}: Gradescope max scores", [t["max_score"] for t in gs["tests"]] == [2.5, 1])
        expect(f"{name}: Gradescope test scores add up", abs(sum(t["score"] for t in gs["tests"]) - gs["score"]) < 1e-9)
        expect(f"{name}: visibility", "visibility" not in gs["tests"][0] and gs["tests"][1]["visibility"] == "hidden")
        expect(f"{name}: PrairieLearn score {pl['score']}", abs(pl["score"] - pl_score) < 1e-9)
        expect(f"{name}: PrairieLearn gradable", pl["gradable"] == gradable)
        expect(f"{name}: PrairieLearn max points", [t["max_points"] for t in pl["tests"]] == [2.5, 1])
        if not gradable:
            # The reasons first, as `assemble` prints them.
            assembled = subprocess.run([cli, "assemble", name], capture_output=True, text=True)
            first = assembled.stderr.splitlines()[0]
            expect(f"{name}: Gradescope output leads with {first!r}", gs["output"].startswith(first + "\n"))
            expect(f"{name}: PrairieLearn message leads with {first!r}", pl["message"].startswith(first + "\n"))

    # One submission a run: two are refused before anything is written.
    run = subprocess.run([cli, "check", "ex.toml", "right.asm", "wrong.asm", "--gradescope", "two.json"],
                         capture_output=True, text=True)
    expect("two submissions: exit 2", run.returncode == 2 and not os.path.exists("two.json"))
    # The same rules as every report file: never over a submission.
    with open("right.asm") as f:
        before = f.read()
    run = subprocess.run([cli, "check", "ex.toml", "right.asm", "--prairielearn", "right.asm"],
                         capture_output=True, text=True)
    with open("right.asm") as f:
        expect("over the submission: refused", run.returncode == 2 and f.read() == before)

sys.exit(1 if failures else 0)
