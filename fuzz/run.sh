#!/usr/bin/env bash
# Builds the fuzz targets with clang, makes the seed corpus by code, replays the corpus of
# past findings (fuzz/regressions/<target>/, each file a case that once failed) and then
# fuzzes each target for a fixed time. Usage: bash fuzz/run.sh [seconds per target]
# A new finding is left in build-fuzz/findings/<target>/: fix it, then copy it into
# fuzz/regressions/<target>/, or make it in cases.cpp when it is best described by code.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
# A fixed seed (FUZZ_SEED) repeats a run's inputs; 0 lets libFuzzer pick one.
seed="${FUZZ_SEED:-0}"
build="$root/build-fuzz"
jobs="${JOBS:-3}"
# One input may take this long, in the replay as in the fuzzing: a walk that hangs fails in
# seconds instead of after libFuzzer's twenty minutes. The slowest sound input (the index
# target's 300-drawing index walked every way under the sanitizers) takes well under one.
per_input=5
# No input of a few kilobytes may need more memory than this: the largest the readers need
# for such an input is a wheel of a million empty rows of 99 cells.
limits=(-timeout="$per_input" -rss_limit_mb=2048 -malloc_limit_mb=256)
targets=(index table definition wheel ticket ticketcheck)
started=$SECONDS
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1 || { tail -40 "$build/build.log"; exit 1; }
echo "fuzz: built in $((SECONDS - started)) s"
# The targets' tables and sort files live in a folder of this run, removed at the end.
export TMPDIR="$build/tmp"
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
trap 'rm -rf "$TMPDIR"' EXIT
corpus="$build/corpus"
rm -rf "$corpus"
"$build/fuzz_seeds" "$corpus"
"$build/fuzz_definition_seeds" "$corpus/definition"
"$build/fuzz_play_seeds" "$corpus"
status=0
for target in "${targets[@]}"; do
    regressions=("$root/fuzz/regressions/$target"/*)
    if [ -e "${regressions[0]}" ]; then
        echo "fuzz_$target: ${#regressions[@]} regression cases"
        "$build/fuzz_$target" "${limits[@]}" "${regressions[@]}" \
            >"$build/$target.regressions.log" 2>&1 ||
            { echo "fuzz_$target: a regression case fails again"; tail -30 "$build/$target.regressions.log"; status=1; continue; }
    fi
    # Cases whose fix is not in the code yet (fuzz/pending/README.md) fail nothing: they are
    # replayed to tell when one passes and can move into the regressions.
    for case in "$root/fuzz/pending/$target"/*; do
        [ -f "$case" ] || continue
        if "$build/fuzz_$target" "${limits[@]}" "$case" >"$build/$target.pending.log" 2>&1; then
            echo "fuzz_$target: pending case $(basename "$case") passes now: move it into fuzz/regressions/$target/"
        else
            echo "fuzz_$target: pending case $(basename "$case") still fails"
        fi
    done
    mkdir -p "$build/findings/$target" "$build/work/$target"
    echo "fuzz_$target: ${seconds} s"
    if ! "$build/fuzz_$target" -seed="$seed" -max_total_time="$seconds" "${limits[@]}" \
        -artifact_prefix="$build/findings/$target/" "$build/work/$target" "$corpus/$target" \
        >"$build/$target.log" 2>&1; then
        echo "fuzz_$target: a finding in $build/findings/$target"
        grep -E "ERROR|SUMMARY|runtime error|FUZZ FAILURE" "$build/$target.log" | head -10
        status=1
    fi
    grep -E "^#[0-9]+.*DONE" "$build/$target.log" | tail -1 || true
done
echo "fuzz: done in $((SECONDS - started)) s"
exit $status
