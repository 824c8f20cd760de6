#!/usr/bin/env bash
# The entry point of a PrairieLearn externally graded question: marks the student's .asm
# file in /grade/student against exercise.toml (the question's tests/ folder, mounted as
# /grade/tests) and writes /grade/results/results.json. Every path can be moved by an
# environment variable, the defaults being PrairieLearn's layout. The grading image
# needs bytebench-cli on its PATH (the CLI-only package, bytebench-cli_*.deb).
set -uo pipefail
GRADE=${GRADE_DIR:-/grade}
STUDENT=${GRADE_STUDENT:-$GRADE/student}
RESULTS=${GRADE_RESULTS:-$GRADE/results/results.json}
EXERCISE=${BYTEBENCH_EXERCISE:-$GRADE/tests/exercise.toml}
CLI=${BYTEBENCH_CLI:-bytebench-cli}

mkdir -p "$(dirname "$RESULTS")"
# Not gradable, with why: PrairieLearn then takes no points and counts no attempt.
fail() {
  python3 -c 'import json, sys; print(json.dumps({"gradable": False, "score": 0, "message": sys.argv[1], "tests": []}))' \
    "$1" > "$RESULTS"
  exit 0
}

shopt -s nullglob
files=("$STUDENT"/*.asm "$STUDENT"/*.ASM)
if [ ${#files[@]} -ne 1 ]; then
  fail "Submit exactly one .asm file; this submission has ${#files[@]}."
fi
rm -f "$RESULTS"
"$CLI" check "$EXERCISE" "${files[0]}" --prairielearn "$RESULTS"
code=$?
if [ $code -ge 2 ] || [ ! -s "$RESULTS" ]; then
  fail "The grader could not mark this submission (bytebench-cli exit $code); please tell your teacher."
fi
exit 0
