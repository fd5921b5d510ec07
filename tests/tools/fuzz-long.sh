#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a longer time, a few at a time, each in the
# wrapper and with the flags CTest gives it, keeping its corpus and any crash input, and
# prints one line per target: executions, exec/s, coverage, features, corpus, result.
#
#   tests/tools/fuzz-long.sh [build dir (build-asan)] [seconds per target (300)] [parallel (6)]
#
# The build is the ASan/UBSan fuzz build of scripts/test:
#   CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
#       -DQUILLVANE_SANITIZE=ON -DQUILLVANE_FUZZ=ON && cmake --build build-asan -j6
# Logs, corpora and crash inputs go to <build dir>/fuzz-long/<target>/.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build-asan}" && pwd)"
SECONDS_EACH="${2:-300}"
PARALLEL="${3:-6}"
OUT="$BUILD/fuzz-long"
mkdir -p "$OUT"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$ROOT/tests/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# "name<TAB>command" of every test labelled fuzz, as CTest would run it.
commands="$(cd "$BUILD" && ctest -N -V -L fuzz | sed -n 's/^[0-9]*: Test command: //p')"
[ -n "$commands" ] || { echo "no fuzz targets in $BUILD (configure with -DQUILLVANE_FUZZ=ON)"; exit 1; }

run_one() { # run_one <command line as CTest has it>
    local line="$1" name dir
    name="$(printf '%s\n' "$line" | grep -o 'bin/fuzz_[a-z_]*' | head -1 | sed 's|bin/||')"
    dir="$OUT/$name"
    mkdir -p "$dir/corpus"
    line="$(printf '%s\n' "$line" | sed "s/-max_total_time=[0-9]*/-max_total_time=$SECONDS_EACH/")"
    # The corpus folder and the crash prefix go last, after the target's own flags.
    eval "set -- $line"
    (cd "$dir" && "$@" -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" >"$dir/log" 2>&1) \
        && echo "$name ok" || echo "$name FAILED (see $dir/log)"
}
export -f run_one
export OUT SECONDS_EACH

printf '%s\n' "$commands" | xargs -d '\n' -P "$PARALLEL" -I{} bash -c 'run_one "$1"' _ {}

printf '\n%-22s %12s %8s %6s %8s %14s\n' target executions exec/s cov ft corpus
for dir in "$OUT"/fuzz_*; do
    name="$(basename "$dir")"
    done_line="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$dir/log" | tail -1 || true)"
    [ -n "$done_line" ] || done_line="$(grep -E '^#[0-9]+' "$dir/log" | tail -1 || true)"
    execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log" | tail -1)"
    cov="$(printf '%s' "$done_line" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')"
    ft="$(printf '%s' "$done_line" | sed -n 's/.*ft: \([0-9]*\).*/\1/p')"
    corp="$(printf '%s' "$done_line" | sed -n 's/.*corp: \([^ ]*\).*/\1/p')"
    printf '%-22s %12s %8s %6s %8s %14s\n' "$name" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}"
done
ls "$OUT"/fuzz_*/crash-* "$OUT"/fuzz_*/leak-* "$OUT"/fuzz_*/timeout-* 2>/dev/null && exit 1 || true
