#!/usr/bin/env bash
# The Windows stage's cache handling (scripts/lib/windows.sh), with the builds of Qt,
# the serial port module and libmodbus replaced by quick stand-ins, in temporary
# folders only:
# - no source of the serial port module: "Windows stage skipped:" and exit 0, or a
#   failure with QUILLVANE_REQUIRE_WINDOWS=1;
# - runs at the same time: one builds, the others wait and use its cache, nothing
#   nested inside it, nothing left beside it;
# - a killed build's stage and work folder, and an incomplete folder under the key,
#   are removed by the next run; a complete cache and a live run's stage are not;
# - a user who cannot write the machine's cache folder uses ~/.cache (or
#   XDG_CACHE_HOME); a cache folder that cannot be written stops the run with one line.
#
#   windows-cache.sh [rounds of simultaneous runs, default 20]
set -euo pipefail

src="$(cd "$(dirname "$0")/../.." && pwd)"
rounds="${1:-20}"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/quillvane-wincache.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
failures=0
checks=0

check() { # <what> <command...>: counts a check, reports a failed one
    checks=$((checks + 1))
    if "${@:2}"; then
        return 0
    fi
    failures=$((failures + 1))
    echo "FAIL: $1" >&2
}

# A clone with no shared third-party folder beside it: only the scripts.
clone="$tmp/clone"
mkdir -p "$clone"
cp -r "$src/scripts" "$clone/"
chmod -R a+rX "$clone"
mkdir -p "$tmp/third-party"
: > "$tmp/third-party/qtserialport-5.15.8-src-min.tar.xz"

# The driver: the real cache steps, the builds faked. A build writes its run's pid into
# the cache and takes STUB_SECONDS.
cat > "$tmp/driver.sh" << 'EOF'
source "$CLONE/scripts/lib/common.sh"
source "$CLONE/scripts/lib/windows.sh"
WIN_BUILD_DIR="$DRIVER_TMP/build-windows"
[ -z "${SYSTEM_CACHE:-}" ] || WIN_SYSTEM_CACHE="$SYSTEM_CACHE"
WIN_QT_FONTS=("$DRIVER_TMP/font.ttf")
win_cache_key() {
    echo qt-5.15.8-test
    echo "test key" > "${WIN_KEY_DESC_FILE:-/dev/null}"
}
win_check_serialport() { :; }
win_toolbin() { :; }
win_build_qtbase() {
    mkdir -p "$2/bin" "$1/qtbase-build"
    echo "$$" > "$2/bin/built-by"
    sleep "${STUB_SECONDS:-0.3}"
}
win_build_serialport() { :; }
win_build_libmodbus() { mkdir -p "$2/lib"; }
win_cache_ensure
echo "cache: $WIN_CACHE_DIR built-by: $(cat "$WIN_CACHE_DIR/qt/bin/built-by")"
EOF
: > "$tmp/font.ttf"
chmod a+r "$tmp/driver.sh" "$tmp/font.ttf"
export CLONE="$clone" DRIVER_TMP="$tmp"
unset QUILLVANE_THIRD_PARTY QUILLVANE_REQUIRE_WINDOWS QUILLVANE_WINDOWS_CACHE

contains() { grep -q -- "$2" "$1"; }

echo "-- no serial port source"
# A stage that went on would install packages and build: here it stops at once.
mkdir "$tmp/shim"
for tool in apt-get dpkg-query sudo cmake; do
    printf '#!/bin/sh\necho "the stage went on: $0" >&2\nexit 97\n' > "$tmp/shim/$tool"
    chmod 755 "$tmp/shim/$tool"
done
windows() { PATH="$tmp/shim:$PATH" "$clone/scripts/windows"; }
rc=0
windows > "$tmp/out" 2>&1 || rc=$?
check "bare clone: exit 0 (was $rc)" [ "$rc" = 0 ]
check "bare clone: one line 'Windows stage skipped:' naming the tarball and QUILLVANE_THIRD_PARTY" \
    [ "$(grep -c '^Windows stage skipped: qtserialport-5.15.8-src-min.tar.xz .*QUILLVANE_THIRD_PARTY=' "$tmp/out")" = 1 ]
rc=0
QUILLVANE_REQUIRE_WINDOWS=1 windows > "$tmp/out" 2>&1 || rc=$?
check "required: non-zero exit" [ "$rc" != 0 ]
check "required: says what is missing" contains "$tmp/out" 'qtserialport-5.15.8-src-min.tar.xz.*QUILLVANE_THIRD_PARTY='
rc=0
QUILLVANE_REQUIRE_WINDOWS=1 QUILLVANE_THIRD_PARTY="$tmp" windows > "$tmp/out" 2>&1 || rc=$?
check "a folder without the tarball: non-zero exit" [ "$rc" != 0 ]
found="$(QUILLVANE_THIRD_PARTY="$tmp/third-party" bash -c \
    'source "$CLONE/scripts/lib/common.sh"; source "$CLONE/scripts/lib/windows.sh"; win_sources_or_skip; echo "$WIN_THIRD_PARTY"')"
check "QUILLVANE_THIRD_PARTY holding the tarball is used" [ "$found" = "$tmp/third-party" ]

echo "-- $rounds rounds of three runs at once"
cache="$tmp/cache"
for round in $(seq "$rounds"); do
    rm -rf "$cache"
    pids=()
    for run in 1 2 3; do
        QUILLVANE_WINDOWS_CACHE="$cache" bash "$tmp/driver.sh" > "$tmp/run$run" 2>&1 &
        pids+=($!)
    done
    for run in 1 2 3; do
        rc=0
        wait "${pids[$((run - 1))]}" || rc=$?
        check "round $round run $run exits 0: $(tail -1 "$tmp/run$run")" [ "$rc" = 0 ]
    done
    check "round $round: every run uses the one cache built by one run" \
        [ "$(sed -n 's/^cache: //p' "$tmp"/run[123] | sort -u | wc -l)" = 1 ]
    check "round $round: one build" [ "$(grep -l 'building Qt' "$tmp"/run[123] | wc -l)" = 1 ]
    check "round $round: the cache holds no other cache nor stage" \
        [ "$(ls -A "$cache/qt-5.15.8-test" | sort | tr '\n' ' ')" = "complete key.txt libmodbus qt " ]
    check "round $round: nothing beside the cache but its lock" \
        [ "$(ls -A "$cache" | sort | tr '\n' ' ')" = ".qt-5.15.8-test.lock qt-5.15.8-test " ]
done

echo "-- a killed build's leftovers"
rm -rf "$cache"
QUILLVANE_WINDOWS_CACHE="$cache" STUB_SECONDS=60 setsid bash "$tmp/driver.sh" > "$tmp/run1" 2>&1 &
killed=$!
for _ in $(seq 100); do
    [ -e "$cache/.qt-5.15.8-test.partial.$killed/qt/bin/built-by" ] && break
    sleep 0.1
done
check "the build to kill has its stage" [ -d "$cache/.qt-5.15.8-test.partial.$killed" ]
check "... and its work folder" [ -d "$cache/.qt-5.15.8-test.work.$killed" ]
kill -KILL -- "-$killed"
{ wait "$killed" || true; } 2> /dev/null
# What a run of an older script, building without the lock, has under way.
sleep 60 &
live=$!
mkdir -p "$cache/.qt-5.15.8-test.partial.$live/qt"
# A folder under the key that lost its mark, as a removal broken off leaves it.
mkdir -p "$cache/qt-5.15.8-test/qt"
rc=0
QUILLVANE_WINDOWS_CACHE="$cache" bash "$tmp/driver.sh" > "$tmp/run2" 2>&1 || rc=$?
check "the run after a killed one exits 0: $(tail -1 "$tmp/run2")" [ "$rc" = 0 ]
check "the killed run's stage is removed" [ ! -e "$cache/.qt-5.15.8-test.partial.$killed" ]
check "the killed run's work folder is removed" [ ! -e "$cache/.qt-5.15.8-test.work.$killed" ]
check "a live run's stage is left" [ -d "$cache/.qt-5.15.8-test.partial.$live" ]
check "the next run builds the cache" contains "$tmp/run2" "built-by: [0-9]"
check "... complete" [ -f "$cache/qt-5.15.8-test/complete" ]
kill "$live"
{ wait "$live" || true; } 2> /dev/null

echo "-- a complete cache is used as it is"
echo in-use > "$cache/qt-5.15.8-test/qt/marker"
rc=0
QUILLVANE_WINDOWS_CACHE="$cache" bash "$tmp/driver.sh" > "$tmp/run3" 2>&1 || rc=$?
check "a run with the cache complete exits 0: $(tail -1 "$tmp/run3")" [ "$rc" = 0 ]
check "no build over a complete cache" [ "$(grep -c 'building' "$tmp/run3")" = 0 ]
check "the complete cache is untouched" contains "$cache/qt-5.15.8-test/qt/marker" in-use

echo "-- cache folders a user cannot write"
# As an unprivileged user: root writes to any folder.
as_user=()
if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
system="$tmp/system"
mkdir -p "$system"
chmod 555 "$system"
home="$tmp/home"
mkdir -p "$home"
chmod 777 "$home"
user_run() { # <output file> [VAR=value...]: the driver as the user, HOME=$home
    local out="$1"
    shift
    env -i PATH="$PATH" HOME="$home" CLONE="$clone" DRIVER_TMP="$tmp" SYSTEM_CACHE="$system" "$@" \
        "${as_user[@]}" bash "$tmp/driver.sh" > "$out" 2>&1
}
used() { # <status> <output file> <cache folder>
    [ "$1" = 0 ] && grep -q "^cache: $3/qt-5.15.8-test " "$2"
}
stopped() { # <status> <output file> <folder named>
    [ "$1" != 0 ] && [ "$(wc -l < "$2")" = 1 ] && grep -q "$3 .*QUILLVANE_WINDOWS_CACHE" "$2"
}
if "${as_user[@]}" true 2> /dev/null; then
    rc=0
    user_run "$tmp/run4" || rc=$?
    check "machine's folder not writable: falls back to ~/.cache ($(tail -1 "$tmp/run4"))" \
        used "$rc" "$tmp/run4" "$home/.cache/quillvane-windows"
    rc=0
    user_run "$tmp/run5" XDG_CACHE_HOME="$home/xdg" || rc=$?
    check "... or to XDG_CACHE_HOME ($(tail -1 "$tmp/run5"))" used "$rc" "$tmp/run5" "$home/xdg/quillvane-windows"
    rc=0
    user_run "$tmp/run6" QUILLVANE_WINDOWS_CACHE="$system/named" || rc=$?
    check "a named folder not writable stops the run with one line naming it ($(cat "$tmp/run6"))" \
        stopped "$rc" "$tmp/run6" "$system/named"
    rc=0
    user_run "$tmp/run7" XDG_CACHE_HOME="$system/xdg" || rc=$?
    check "a fallback not writable stops the run with one line naming it ($(cat "$tmp/run7"))" \
        stopped "$rc" "$tmp/run7" "$system/xdg/quillvane-windows"
else
    echo "   (not run: no unprivileged user to run as)"
fi

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" = 0 ]
