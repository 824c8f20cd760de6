#!/usr/bin/env bash
# Runs one bytebench-cli against another on every example, every exercise and the CLI's
# golden cases, and fails on any difference in stdout, stderr, the exit code or the files
# written (events logs, JUnit, Gradescope, PrairieLearn, HTML reports).
#   scripts/cli-parity.sh NATIVE_CLI "OTHER_CLI_COMMAND" SOURCE_DIR
# OTHER_CLI_COMMAND may carry words, e.g. "node build-web/src/cli/bytebench-cli.js".
set -uo pipefail

native=$1
other=$2
source_dir=$3
if [ ! -x "$native" ]; then
    echo "cli parity: $native not found; build the native bytebench-cli first (make build)" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source_dir" || exit 2

passed=0
failed=0

# Runs the case in the source folder on both sides; the word OUT in the arguments names
# the side's own output folder.
compare() {
    local name=$1
    shift
    local side
    for side in native other; do
        local out="$work/$side"
        rm -rf "$out" && mkdir -p "$out"
        local args=("${@//OUT/$out}")
        if [ $side = native ]; then
            "$native" "${args[@]}" > "$work/$side.stdout" 2> "$work/$side.stderr" < /dev/null
        else
            # shellcheck disable=SC2086
            $other "${args[@]}" > "$work/$side.stdout" 2> "$work/$side.stderr" < /dev/null
        fi
        echo $? > "$work/$side.code"
        # The output folder's name differs between the sides: read it as OUT.
        sed -i "s|$out|OUT|g" "$work/$side.stdout" "$work/$side.stderr"
        find "$out" -type f -exec sed -i "s|$out|OUT|g" {} +
    done
    local why=""
    cmp -s "$work/native.code" "$work/other.code" || why="exit code $(cat "$work/native.code") vs $(cat "$work/other.code")"
    cmp -s "$work/native.stdout" "$work/other.stdout" || why="$why stdout"
    cmp -s "$work/native.stderr" "$work/other.stderr" || why="$why stderr"
    diff -r "$work/native" "$work/other" > /dev/null || why="$why files"
    if [ -z "$why" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "DIFFERS: $name:$why"
        diff "$work/native.stdout" "$work/other.stdout" | head -5
        diff "$work/native.stderr" "$work/other.stderr" | head -5
    fi
}

# The golden assembler cases, as the CLI tests have them.
for asm in tests/cli/data/*.asm; do
    compare "assemble $asm" assemble "$asm"
    compare "assemble --json $asm" assemble "$asm" --json
done

keys='ab1\n\x41\e'
for asm in examples/*.asm; do
    compare "assemble $asm" assemble "$asm"
    compare "assemble --json $asm" assemble "$asm" --json
    compare "run $asm" run "$asm" --max-steps 20000 --keys "$keys"
    compare "run --json $asm" run "$asm" --json --max-steps 20000 --keys "$keys"
    compare "run --trace $asm" run "$asm" --trace --max-steps 3000 --keys "$keys"
    compare "run --events $asm" run "$asm" --events OUT/events.jsonl --max-steps 5000 --keys "$keys"
    compare "run --back $asm" run "$asm" --json --max-steps 20000 --keys "$keys" --back 5
    compare "run --clock-ms $asm" run "$asm" --json --max-steps 4000 --clock-ms 7 --hw-timer-ms 300 --keys "$keys"
    compare "run --watch $asm" run "$asm" --json --max-steps 20000 --keys "$keys" --watch-port 1 --watch-cell C0-CF
done

solutions=()
for toml in examples/exercises/*.toml; do
    solution=examples/$(basename "$toml" .toml).asm
    [ -f "$solution" ] && solutions+=("$solution")
    compare "check $toml" check "$toml" "$solution"
    compare "check --json $toml" check "$toml" "$solution" --json
    compare "check $toml (other programs)" check "$toml" examples/arithmetic.asm tests/cli/data/errors.asm missing.asm
    compare "check report files $toml" check "$toml" "$solution" --junit OUT/junit.xml \
        --gradescope OUT/gradescope.json --prairielearn OUT/prairielearn.json --report OUT/report
done
# Many submissions on several jobs: marked in the same order whatever the threads.
compare "check --jobs 4" check examples/exercises/traffic_lights.toml "${solutions[@]}" --jobs 4
compare "check --jobs 1 --json" check examples/exercises/traffic_lights.toml "${solutions[@]}" --jobs 1 --json

# What goes wrong: bad arguments, unreadable and bad files.
bad_toml="$work/bad.toml"
printf 'title = "x"\n[limits\n' > "$bad_toml"
compare "bad exercise file" check "$bad_toml" examples/traffic_lights.asm
compare "bad exercise key" check tests/cli/data/listing.asm examples/traffic_lights.asm
compare "missing source" run no-such-file.asm
compare "folder as source" assemble examples
compare "bad option" run examples/traffic_lights.asm --max-steps x
compare "no command" frobnicate
compare "help" --help
compare "version" --version

echo "cli parity: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
