#!/usr/bin/env python3
"""The grader templates of graders/, run end to end as dropped in: each in a scratch
folder laid out as its platform lays it out (paths moved there by the templates' own
environment variables), on a right and a wrong submission, with the score checked. No
network: the built bytebench-cli is handed over as BYTEBENCH_CLI."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

cli, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
graders = os.path.join(source, "graders")
with open(os.path.join(source, "examples", "traffic_lights.asm"), newline="") as f:
    right = f.read()
wrong = right.replace("AL,84", "AL,48")  # the third phase wrong: the cycle fails
assert wrong != right

failures = []


def expect(what, ok):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


def run(command, env, cwd=None):
    full = dict(os.environ, BYTEBENCH_CLI=cli, **env)
    return subprocess.run(command, env=full, cwd=cwd, capture_output=True, text=True, timeout=60)


def put(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="") as f:
        f.write(text)


with tempfile.TemporaryDirectory() as scratch:
    # Gradescope: /autograder/source holds the zip, run_autograder is copied to
    # /autograder, the submission is in /autograder/submission.
    for name, program, score in (("right", right, 10), ("wrong", wrong, 4), ("two", None, 0)):
        root = os.path.join(scratch, "gs-" + name, "autograder")
        shutil.copytree(os.path.join(graders, "gradescope"), os.path.join(root, "source"))
        shutil.copy(os.path.join(root, "source", "run_autograder"), os.path.join(root, "run_autograder"))
        if program is None:
            put(os.path.join(root, "submission", "a.asm"), right)
            put(os.path.join(root, "submission", "b.asm"), right)
        else:
            put(os.path.join(root, "submission", "lights.asm"), program)
        r = run(["bash", os.path.join(root, "run_autograder")], {"AUTOGRADER_ROOT": root}, cwd=root)
        expect(f"gradescope {name}: exit {r.returncode} {r.stderr}", r.returncode == 0)
        with open(os.path.join(root, "results", "results.json")) as f:
            results = json.load(f)
        expect(f"gradescope {name}: score {results['score']}, expected {score}", results["score"] == score)
        if program is None:
            expect("gradescope two files: says why", "exactly one .asm file" in results["output"])

    # PrairieLearn: /grade/serverFilesCourse, /grade/tests (the question's tests/),
    # /grade/student, /grade/results.
    for name, program, score in (("right", right, 1), ("wrong", wrong, 0.4)):
        grade = os.path.join(scratch, "pl-" + name, "grade")
        shutil.copytree(os.path.join(graders, "prairielearn"), os.path.join(grade, "serverFilesCourse", "bytebench"))
        os.makedirs(os.path.join(grade, "tests"))
        shutil.copy(os.path.join(graders, "prairielearn", "exercise.toml"), os.path.join(grade, "tests"))
        put(os.path.join(grade, "student", "lights.asm"), program)
        r = run(["bash", os.path.join(grade, "serverFilesCourse", "bytebench", "run.sh")], {"GRADE_DIR": grade})
        expect(f"prairielearn {name}: exit {r.returncode} {r.stderr}", r.returncode == 0)
        with open(os.path.join(grade, "results", "results.json")) as f:
            results = json.load(f)
        expect(f"prairielearn {name}: gradable", results["gradable"] is True)
        expect(f"prairielearn {name}: score {results['score']}, expected {score}", abs(results["score"] - score) < 1e-9)

    # GitHub Classroom: the template is the students' repository; the exit code is the
    # mark, and the starter file as given fails.
    for name, program, code in (("right", right, 0), ("wrong", wrong, 1), ("starter", None, 1)):
        repo = os.path.join(scratch, "gh-" + name)
        shutil.copytree(os.path.join(graders, "github-classroom"), repo)
        if program is not None:
            put(os.path.join(repo, "lights.asm"), program)
        summary = os.path.join(scratch, "summary-" + name + ".md")
        r = run(["bash", os.path.join(repo, "grade.sh")], {"GITHUB_STEP_SUMMARY": summary})
        expect(f"classroom {name}: exit {r.returncode}, expected {code} {r.stderr}", r.returncode == code)
        with open(summary) as f:
            expect(f"classroom {name}: the table in the summary", "RESULT CHECKS" in f.read())
    with open(os.path.join(graders, "github-classroom", ".github", "classroom", "autograding.json")) as f:
        tests = json.load(f)["tests"]
    expect("classroom: autograding.json runs grade.sh", [t["run"] for t in tests] == ["./grade.sh"])

sys.exit(1 if failures else 0)
