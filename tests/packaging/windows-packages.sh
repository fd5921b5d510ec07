#!/bin/sh
# Tests the Windows packages of a build (scripts/windows runs it after cpack), each in
# a fresh wine prefix of its own, with no WINEPATH: only what the package holds.
#
#   windows-packages.sh <build-windows folder>
#
# The zip: unpacked, the program starts and shows its window, and the install probe
# (tests/packaging/installprobe.cpp) run from the unpacked folder finds the style
# sheet, icons, icon font and manuals there. The installer: run silently (/S) over an
# earlier install in another folder, one install is left, the program and the
# Start-menu entry are in place, the program starts, the probe passes from the
# installed folder, and the uninstaller removes all of it, run in place (as a script
# that waits for it runs it) and as Apps & features runs it.
# Runs under its own X server (xvfb-run): the packages carry the windows platform only.
#
# A broken package must fail, not hang: every wine run has a time limit, after which
# the prefix's wineserver and all its programs are killed (an error box of Qt's or of
# wine's waits for a click for ever). "The program starts" means its main window, by
# its title and size, is on the screen: under wine every process owns helper windows
# of the program's class, and Qt's error box when a plugin cannot load is one too.
# Wine's menu builder is off: it would leave launchers for the prefixes, deleted
# afterwards, under $HOME; everything else stays in the test's temporary folder.
set -eu

build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
wine_run="$here/../tools/wine-run.sh"

if [ -z "${QUILLVANE_PACKAGE_TEST_DISPLAY:-}" ]; then
    exec env QUILLVANE_PACKAGE_TEST_DISPLAY=1 xvfb-run -a -s '-screen 0 1600x1000x24' "$0" "$@"
fi

unset WINEPATH QT_QPA_PLATFORM
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Seconds: a prefix made, the main window shown, the probe run, an install or uninstall.
boot_limit=180
window_limit=60
probe_limit=180
setup_limit=180
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
# The main window's title (CMainWindow::createTitleBar) and its least size.
title="Quillvane v$version"
min_width=900
min_height=500
qt="$(sed -n 's/^QUILLVANE_WINDOWS_QT:PATH=//p' "$build/CMakeCache.txt")"
zip="$build/quillvane-$version-win64.zip"
installer="$build/quillvane-$version-win64.exe"
probe="$build/tools/quillvane_installprobe.exe"
status="$build/tools/quillvane_wineexitstatus.exe"
for f in "$zip" "$installer" "$probe" "$status" "$qt/bin/Qt5Test.dll"; do
    [ -f "$f" ] || { echo "missing: $f" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/quillvane-wintest.XXXXXX")"
# Wine's server sockets and the helpers' status files go under TMPDIR: into the
# temporary folder too, so that a run killed at its time limit leaves nothing in /tmp.
mkdir "$work/tmp"
export TMPDIR="$work/tmp"
# Programs run with their working folder outside the package.
cd "$work"
cleanup() {
    for p in "$work"/prefix-*; do
        [ -d "$p" ] || continue
        WINEPREFIX="$p" wineserver -k 2> /dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Kills every program of the current prefix and its server.
kill_prefix() {
    wineserver -k 2> /dev/null || true
    timeout 30 wineserver -w 2> /dev/null || true
}

# Runs a command with a time limit, its output into <log> if one is named; past the
# limit the prefix's programs are killed and the test fails. Otherwise the command's
# status is returned.
limited() { # <seconds> <what> <log file, or -> <command> [args...]
    secs="$1" what="$2" log="$3"
    shift 3
    rc=0
    if [ "$log" = - ]; then
        timeout -k 10 "$secs" "$@" || rc=$?
    else
        timeout -k 10 "$secs" "$@" > "$log" 2>&1 || rc=$?
    fi
    if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
        kill_prefix
        [ "$log" = - ] || cat "$log" >&2
        fail "$what: not done after $secs s"
    fi
    return "$rc"
}

# Waits for the prefix's programs to end, within the limit.
programs_end() { # <what>
    limited 60 "$1 (programs still running)" - wineserver -w
}

fresh_prefix() { # <name>
    export WINEPREFIX="$work/prefix-$1"
    limited "$boot_limit" "wine prefix $1" - "$wine_run" --boot
}

# The id of a viewable top-level window titled "$title" of at least the least size,
# if there is one.
main_window() {
    xwininfo -root -tree 2> /dev/null | grep -F "\"$title\":" | while read -r id rest; do
        info="$(xwininfo -id "$id" 2> /dev/null)" || continue
        echo "$info" | grep -q 'Map State: IsViewable' || continue
        w="$(echo "$info" | sed -n 's/^ *Width: //p')"
        h="$(echo "$info" | sed -n 's/^ *Height: //p')"
        [ "${w:-0}" -ge "$min_width" ] && [ "${h:-0}" -ge "$min_height" ] || continue
        echo "$id"
        break
    done
}

# Starts the program in <folder>, waits for its main window, then ends it.
program_starts() { # <unix folder of quillvane.exe>
    timeout -k 10 $((window_limit + 30)) wine "$1/quillvane.exe" > "$work/program.log" 2>&1 &
    pid=$!
    start=$(date +%s)
    until [ -n "$(main_window)" ]; do
        if ! kill -0 "$pid" 2> /dev/null; then
            rc=0
            wait "$pid" || rc=$?
            kill_prefix
            cat "$work/program.log" >&2
            fail "$1/quillvane.exe ended (status $rc) without showing its main window"
        fi
        if [ $(($(date +%s) - start)) -ge "$window_limit" ]; then
            echo "windows on the screen:" >&2
            xwininfo -root -tree 2> /dev/null | grep -i 'quillvane' >&2 || true
            kill_prefix
            cat "$work/program.log" >&2
            fail "no main window \"$title\" of at least ${min_width}x$min_height from $1/quillvane.exe within $window_limit s"
        fi
        sleep 0.5
    done
    wineserver -k
    programs_end "the program"
    wait "$pid" || true
}

# The probe and the Qt Test DLL go beside the program for the run, then go again.
probe_passes() { # <unix folder of quillvane.exe>
    cp "$probe" "$qt/bin/Qt5Test.dll" "$1/"
    rc=0
    limited "$probe_limit" "install probe in $1" "$work/probe.log" \
        "$wine_run" --status "$status" "$1/quillvane_installprobe.exe" || rc=$?
    rm -f "$1/quillvane_installprobe.exe" "$1/Qt5Test.dll"
    [ "$rc" = 0 ] || { cat "$work/probe.log" >&2; kill_prefix; fail "install probe in $1 (status $rc)"; }
    programs_end "the install probe"
}

# quillvane.exe carries its icon (what Explorer, the taskbar and the shortcuts show,
# under the name Qt takes its windows' icon from) and its version information as
# resources.
resources_present() { # <quillvane.exe>
    rc="$(x86_64-w64-mingw32-windres -i "$1" -O rc 2> /dev/null)" || fail "no resources in $1"
    for line in '"IDI_ICON1" 14 /* RT_GROUP_ICON */' "VALUE \"ProductName\", \"Quillvane\"" \
                "VALUE \"ProductVersion\", \"$version\"" "VALUE \"FileVersion\", \"$version\"" \
                'VALUE "OriginalFilename", "quillvane.exe"'; do
        printf '%s\n' "$rc" | grep -qF "$line" || fail "$1: no resource line $line"
    done
}

# licenses/ beside the program: the notice with the versions filled in, and every
# licence text it names.
licenses_present() { # <unix folder of quillvane.exe> <package>
    notice="$1/licenses/NOTICE.txt"
    [ -s "$notice" ] || fail "$2 lacks licenses/NOTICE.txt"
    ! grep -q '@[A-Z_]*@' "$notice" || fail "$2: unfilled fields in NOTICE.txt"
    for source in "qtbase-opensource-src $(dpkg-query -W -f='${source:Version}' libqt5core5a)" \
                  "mingw-w64 $(dpkg-query -W -f='${source:Version}' mingw-w64-x86-64-dev)" \
                  "gcc-mingw-w64 $(dpkg-query -W -f='${source:Version}' gcc-mingw-w64-x86-64-posix-runtime)"; do
        grep -qF "$source" "$notice" || fail "$2: NOTICE.txt does not name $source"
    done
    texts="$(grep -o '[A-Za-z0-9.-]*\.txt' "$notice" | sort -u)"
    [ "$(echo "$texts" | wc -l)" -ge 7 ] || fail "$2: NOTICE.txt names too few licence texts"
    for text in $texts; do
        [ -s "$1/licenses/$text" ] || fail "$2 lacks licenses/$text"
    done
    grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$1/licenses/gcc-mingw-w64-copyright.txt" \
        || fail "$2: no GCC Runtime Library Exception"
    grep -q 'winpthreads' "$1/licenses/mingw-w64-copyright.txt" || fail "$2: no winpthreads licence"
}

# The icon group Explorer, the Start menu and the taskbar take their pictures from:
# each size they ask for, drawn for it, the 256 px one stored as PNG.
icons_present() { # <exe>
    rm -rf "$work/icons"
    mkdir -p "$work/icons/group" "$work/icons/images"
    wrestool -x --type=14 -o "$work/icons/group/" "$1" 2> /dev/null || fail "no icon group in $1"
    sizes="$(icotool -l "$work/icons/group/"* | sed -n 's/.* --width=\([0-9]*\) .*/\1/p' | sort -n | tr '\n' ' ')"
    [ "$sizes" = "16 24 32 48 256 " ] || fail "$1: icon sizes ${sizes}not 16 24 32 48 256"
    wrestool -x --raw --type=3 -o "$work/icons/images/" "$1"
    file -b "$work/icons/images/"* | grep -q '^PNG image data, 256 x 256' || fail "$1: the 256 px icon is not a PNG"
}

# The manuals end their lines in CR LF, as Notepad shows them.
manuals_crlf() { # <unix folder of quillvane.exe> <package>
    cr="$(printf '\r')"
    for f in "$1"/doc/*; do
        lines="$(wc -l < "$f")"
        [ "$lines" -gt 1 ] && [ "$(grep -c "$cr\$" "$f")" = "$lines" ] \
            || fail "$2: doc/$(basename "$f") has lines that do not end in CR LF"
    done
}

registry_key_exists() { # <key>
    timeout 60 wine reg query "$1" > /dev/null 2>&1
}

# A value of the uninstall entry, empty if it has none.
uninstall_value() { # <name>
    timeout 60 wine reg query "$uninstall_key" /v "$1" 2> /dev/null | tr -d '\r' \
        | sed -n "s/^ *$1 *REG_SZ *//p"
}

echo "-- zip: unpacked into a fresh prefix"
fresh_prefix zip
mkdir -p "$WINEPREFIX/drive_c/portable"
unzip -q "$zip" -d "$WINEPREFIX/drive_c/portable"
app="$WINEPREFIX/drive_c/portable/quillvane-$version-win64"
for f in quillvane.exe Qt5Core.dll Qt5Gui.dll Qt5Widgets.dll Qt5Network.dll Qt5SerialPort.dll \
         libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll \
         styles/qwindowsvistastyle.dll imageformats/qico.dll img/fontawesome-webfont.ttf \
         img/logo24_24.ico img/about1.png doc/16DI_E; do
    [ -f "$app/$f" ] || fail "zip lacks $f"
done
resources_present "$app/quillvane.exe"
icons_present "$app/quillvane.exe"
licenses_present "$app" zip
manuals_crlf "$app" zip
program_starts "$app"
probe_passes "$app"
echo "   icon and version resources, icon sizes, licences, CR LF manuals, starts, probe passed"

echo "-- installer: silent install over an earlier one elsewhere, run, uninstall in a fresh prefix"
icons_present "$installer"
fresh_prefix installer
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillvane'
earlier="$WINEPREFIX/drive_c/Other/Quillvane"
limited "$setup_limit" "silent install into C:\\Other\\Quillvane" - wine "$installer" /S '/D=C:\Other\Quillvane'
programs_end "the installer"
[ -f "$earlier/quillvane.exe" ] || fail "nothing installed in C:\\Other\\Quillvane"
limited "$setup_limit" "silent install" - wine "$installer" /S
programs_end "the installer"
installed="$WINEPREFIX/drive_c/Program Files/Quillvane"
# One install: the earlier one is gone with its uninstaller and folder, and the
# uninstall entry names the one left.
copies="$(find "$WINEPREFIX/drive_c" -iname quillvane.exe)"
[ "$copies" = "$installed/quillvane.exe" ] || fail "quillvane.exe installed as: ${copies:-nothing}"
[ ! -e "$earlier" ] || fail "the earlier install left C:\\Other\\Quillvane: $(ls "$earlier")"
[ -f "$installed/Uninstall.exe" ] || fail "no uninstaller"
entry="$(uninstall_value UninstallString)"
[ "$entry" = '"C:\Program Files\Quillvane\Uninstall.exe"' ] || fail "the uninstall entry names ${entry:-nothing}"
contact="$(uninstall_value Contact)"
[ -z "$contact" ] || fail "the uninstall entry shows the contact $contact"
menu="$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Quillvane*/Quillvane.lnk' | head -1)"
[ -n "$menu" ] || fail "no Start-menu entry"
icons_present "$installed/Uninstall.exe"
licenses_present "$installed" installer
manuals_crlf "$installed" installer
registry_key_exists 'HKLM\Software\Quillvane' || fail "no HKLM\\Software\\Quillvane after install"
program_starts "$installed"
probe_passes "$installed"
echo "   one install left, no contact, icon sizes, licences, CR LF manuals, starts, probe passed"

# Run in place (_?=), as a script that waits for it does: done when it returns, only
# the uninstaller itself left in its folder. From a batch file, since _?= must not be
# quoted and wine would quote an argument with a blank in it.
printf '@"C:\\Program Files\\Quillvane\\Uninstall.exe" /S _?=C:\\Program Files\\Quillvane\r\n' \
    > "$WINEPREFIX/drive_c/uninstall-and-wait.bat"
limited "$setup_limit" "silent uninstall in place" - wine cmd /c 'C:\uninstall-and-wait.bat'
[ "$(ls "$installed")" = Uninstall.exe ] || fail "the uninstaller run in place left $(ls "$installed")"
[ ! -e "$(dirname "$menu")" ] || fail "the uninstaller left the Start-menu folder"
! registry_key_exists 'HKLM\Software\Quillvane' || fail "the uninstaller left HKLM\\Software\\Quillvane"
[ -z "$(uninstall_value UninstallString)" ] || fail "the uninstaller left its uninstall entry"
programs_end "the uninstaller"
rm -r "$installed"

# As Apps & features runs it: from a copy in the temporary folder, which removes the
# uninstaller and the folder too.
limited "$setup_limit" "silent install" - wine "$installer" /S
programs_end "the installer"
[ -f "$installed/quillvane.exe" ] || fail "nothing installed in C:\\Program Files\\Quillvane"
limited "$setup_limit" "silent uninstall" - wine "$installed/Uninstall.exe" /S
programs_end "the uninstaller"
[ ! -e "$installed/quillvane.exe" ] || fail "the uninstaller left the program"
[ ! -e "$installed" ] || fail "the uninstaller left $(ls "$installed")"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu entry"
! registry_key_exists 'HKLM\Software\Quillvane' || fail "the uninstaller left HKLM\\Software\\Quillvane"
echo "   uninstalled in place and from the temporary folder, registry clean"

# No launcher, menu or file association of wine's made for the test's prefixes.
left="$(grep -rlsF "$work" "$HOME/.local/share/applications" "$HOME/.config/menus" \
    "$HOME/.local/share/desktop-directories" "$HOME/.local/share/mime" 2> /dev/null || true)"
[ -z "$left" ] || fail "wine's menu entries for the test's prefixes left under \$HOME: $left"
