#!/bin/sh
# Runs a program of the Windows build under wine (64-bit).
#
#   wine-run.sh [--own-server] [--status <helper.exe>] <program.exe> [args...]
#   wine-run.sh --boot          creates the prefix (before any --own-server run)
#
# WINEPREFIX names the prefix; WINEPATH the folders of the DLLs.
#
# Wine hands a variable to a Windows program under its Unix name only when it is not
# spelled QT_*: every QT_<name> goes over as WINEQT_<name>. Qt Test writes to the
# console only when told to log to stderr.
#
# --own-server: the program gets a wineserver of its own. Wine opens its sockets in the
# wineserver's network namespace, not in the caller's: a test inside a namespace of its
# own (netns-run.sh) must not reach a server started outside it. The server's socket
# folder lies under TMPDIR (Debian's wine names it in the prefix's "wineserver" file),
# so the run gets a private tmpfs as TMPDIR and over /tmp/.wine-<uid>, and the prefix
# behind an overlay whose writes stay in that tmpfs: the shared prefix and its server
# never see this one. The prefix must exist beforehand (--boot).
#
# --status: the exit status of a Windows program run through the helper is written to a
# file; a wineserver that goes away can otherwise leave wine returning 0 for a program
# that never finished.
set -eu

: "${WINEPREFIX:?WINEPREFIX is not set}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer dialogs when the prefix is made.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export QT_FORCE_STDERR_LOGGING=1
for var in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$var=\"\$$var\""
done

if [ "${1:-}" = --boot ]; then
    mkdir -p "$WINEPREFIX"
    wine wineboot -i > /dev/null 2>&1
    # The prefix is complete only when its server has written it out.
    wineserver -w
    exit 0
fi

# A prefix made on first use says so at length; make it quietly.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wine wineboot -i > /dev/null 2>&1
fi

own=0
status_helper=
while :; do
    case "${1:-}" in
        --own-server) own=1; shift ;;
        --status) status_helper="$2"; shift 2 ;;
        *) break ;;
    esac
done

if [ "$own" = 1 ] && [ -z "${QUILLVANE_WINE_PRIVATE:-}" ]; then
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-run.sh: no prefix at $WINEPREFIX (run --boot first)" >&2; exit 1; }
    uid_dir="/tmp/.wine-$(id -u)"
    mkdir -p "$uid_dir"
    private="$(mktemp -d "${TMPDIR:-/tmp}/wine-run-ns.XXXXXX")"
    trap 'rmdir "$private" 2>/dev/null || true' EXIT
    if [ "$(id -u)" = 0 ]; then ns="unshare -m"; else ns="unshare -rm"; fi
    rc=0
    QUILLVANE_WINE_PRIVATE="$private" $ns sh -c '
        mount --make-rprivate / &&
        mount -t tmpfs -o mode=0700 tmpfs "$QUILLVANE_WINE_PRIVATE" &&
        mount -t tmpfs -o mode=0700 tmpfs "$0" &&
        mkdir "$QUILLVANE_WINE_PRIVATE/tmp" "$QUILLVANE_WINE_PRIVATE/upper" "$QUILLVANE_WINE_PRIVATE/work" &&
        mount -t overlay overlay -o "lowerdir=$WINEPREFIX,upperdir=$QUILLVANE_WINE_PRIVATE/upper,workdir=$QUILLVANE_WINE_PRIVATE/work" "$WINEPREFIX" &&
        TMPDIR="$QUILLVANE_WINE_PRIVATE/tmp" exec "$@"' "$uid_dir" "$0" --own-server ${status_helper:+--status "$status_helper"} "$@" || rc=$?
    exit "$rc"
fi

if [ -z "$status_helper" ]; then
    rc=0
    wine "$@" || rc=$?
    [ "$own" = 1 ] && wineserver -k 2> /dev/null || true
    exit "$rc"
fi

status_dir="$(mktemp -d "${TMPDIR:-/tmp}/wine-status.XXXXXX")"
rc=0
wine "$status_helper" "Z:$status_dir/status" "$@" || rc=$?
if [ "$own" = 1 ]; then
    wineserver -k 2> /dev/null || true
fi
if [ -f "$status_dir/status" ]; then
    own_rc="$(tr -d '\r\n ' < "$status_dir/status")"
else
    echo "wine-run.sh: $1 did not finish (wine returned $rc)" >&2
    own_rc=125
fi
rm -rf "$status_dir"
[ "$own_rc" -le 255 ] 2> /dev/null || own_rc=1
exit "$own_rc"
