#!/bin/sh
# Tests the Windows packages of a build (scripts/windows runs it after cpack), each in
# a fresh wine prefix of its own, with no WINEPATH: only what the package holds.
#
#   windows-packages.sh <build-windows folder>
#
# The zip: unpacked, the program starts and shows its window, and the install probe
# (tests/packaging/installprobe.cpp) run from the unpacked folder finds the style
# sheet, icons, icon font and manuals there. The installer: run silently (/S), the
# program and the Start-menu entry are in place, the program starts, the probe passes
# from the installed folder, and the uninstaller removes all of it.
# Runs under its own X server (xvfb-run): the packages carry the windows platform only.
set -eu

build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
wine_run="$here/../tools/wine-run.sh"

if [ -z "${QUILLVANE_PACKAGE_TEST_DISPLAY:-}" ]; then
    exec env QUILLVANE_PACKAGE_TEST_DISPLAY=1 xvfb-run -a -s '-screen 0 1600x1000x24' "$0" "$@"
fi

unset WINEPATH QT_QPA_PLATFORM
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
qt="$(sed -n 's/^QUILLVANE_WINDOWS_QT:PATH=//p' "$build/CMakeCache.txt")"
zip="$build/quillvane-$version-win64.zip"
installer="$build/quillvane-$version-win64.exe"
probe="$build/tools/quillvane_installprobe.exe"
status="$build/tools/quillvane_wineexitstatus.exe"
for f in "$zip" "$installer" "$probe" "$status" "$qt/bin/Qt5Test.dll"; do
    [ -f "$f" ] || { echo "missing: $f" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/quillvane-wintest.XXXXXX")"
cleanup() {
    for p in "$work"/prefix-*; do
        [ -d "$p" ] || continue
        WINEPREFIX="$p" wineserver -k 2> /dev/null || true
        # Debian's wineserver keeps its socket folder under TMPDIR, named in the prefix.
        server="$(cat "$p/wineserver" 2> /dev/null || true)"
        [ -n "$server" ] && rm -rf "${TMPDIR:-/tmp}/$server"
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

fresh_prefix() { # <name>
    export WINEPREFIX="$work/prefix-$1"
    "$wine_run" --boot
}

# Starts the program in <folder>, waits for its window, then ends it.
program_starts() { # <unix folder of quillvane.exe>
    (cd "$work" && wine "$1/quillvane.exe" > "$work/program.log" 2>&1 &)
    i=0
    until xwininfo -root -tree 2> /dev/null | grep -qi '"quillvane'; do
        i=$((i + 1))
        [ $i -le 60 ] || { cat "$work/program.log" >&2; fail "no window from $1/quillvane.exe"; }
        sleep 0.5
    done
    wineserver -k
    wineserver -w
}

# The probe and the Qt Test DLL go beside the program for the run, then go again.
probe_passes() { # <unix folder of quillvane.exe>
    cp "$probe" "$qt/bin/Qt5Test.dll" "$1/"
    rc=0
    (cd "$work" && "$wine_run" --status "$status" "$1/quillvane_installprobe.exe") > "$work/probe.log" 2>&1 || rc=$?
    rm -f "$1/quillvane_installprobe.exe" "$1/Qt5Test.dll"
    wineserver -w
    [ "$rc" = 0 ] || { cat "$work/probe.log" >&2; fail "install probe in $1 (status $rc)"; }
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

registry_key_exists() { # <key>
    wine reg query "$1" > /dev/null 2>&1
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
licenses_present "$app" zip
program_starts "$app"
probe_passes "$app"
echo "   icon and version resources, licences, starts, probe passed"

echo "-- installer: silent install, run, uninstall in a fresh prefix"
fresh_prefix installer
(cd "$work" && wine "$installer" /S)
wineserver -w
installed="$WINEPREFIX/drive_c/Program Files/Quillvane"
[ -f "$installed/quillvane.exe" ] || fail "nothing installed in C:\\Program Files\\Quillvane"
[ -f "$installed/Uninstall.exe" ] || fail "no uninstaller"
menu="$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Quillvane*/Quillvane.lnk' | head -1)"
[ -n "$menu" ] || fail "no Start-menu entry"
licenses_present "$installed" installer
registry_key_exists 'HKLM\Software\Quillvane' || fail "no HKLM\\Software\\Quillvane after install"
program_starts "$installed"
probe_passes "$installed"
(cd "$work" && wine "$installed/Uninstall.exe" /S)
wineserver -w
[ ! -e "$installed/quillvane.exe" ] || fail "the uninstaller left the program"
[ ! -e "$installed" ] || fail "the uninstaller left $(ls "$installed")"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu entry"
! registry_key_exists 'HKLM\Software\Quillvane' || fail "the uninstaller left HKLM\\Software\\Quillvane"
echo "   installed, licences, starts, probe passed, uninstalled, registry clean"
