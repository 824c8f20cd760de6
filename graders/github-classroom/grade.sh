#!/usr/bin/env bash
# Marks the student's program against exercise.toml; the exit code is the mark (0: every
# check passed, 1: some failed, 2: the grader itself is at fault). Run by the workflow and
# by .github/classroom/autograding.json; a student can run it too. Paths come from
# environment variables, the defaults being this repository's layout.
set -uo pipefail
cd "$(dirname "$0")"
EXERCISE=${BYTEBENCH_EXERCISE:-exercise.toml}
SUBMISSION=${BYTEBENCH_SUBMISSION:-lights.asm}
CLI=${BYTEBENCH_CLI:-bytebench-cli}

"$CLI" check "$EXERCISE" "$SUBMISSION" | tee report.txt
code=${PIPESTATUS[0]}
if [ -n "${GITHUB_STEP_SUMMARY:-}" ]; then
  { echo '```'; cat report.txt; echo '```'; } >> "$GITHUB_STEP_SUMMARY"
fi
rm -f report.txt
exit "$code"
