# The steps of scripts/windows. Sourced after lib/common.sh.

WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 nsis unzip xz-utils perl x11-utils
    fonts-dejavu-core fonts-wqy-microhei fonts-font-awesome
    xvfb xauth imagemagick icoutils file
)

WIN_TRIPLET=x86_64-w64-mingw32
WIN_BUILD_DIR="$ROOT/build-windows"
# The serial port module's source is not in Debian's archive: it comes from the folder
# named by QUILLVANE_THIRD_PARTY or from the shared third-party folder beside the
# checkout, whichever holds it first.
WIN_SERIALPORT_TARBALL=qtserialport-5.15.8-src-min.tar.xz
WIN_THIRD_PARTY_SEARCHED=()
WIN_THIRD_PARTY=
for dir in "${QUILLVANE_THIRD_PARTY:-}" "$ROOT/../shared/third-party"; do
    [ -n "$dir" ] || continue
    WIN_THIRD_PARTY_SEARCHED+=("$dir")
    if [ -f "$dir/$WIN_SERIALPORT_TARBALL" ]; then
        WIN_THIRD_PARTY="$(cd "$dir" && pwd)"
        break
    fi
done
# The machine-wide cache, where it can be written; else the user's own.
WIN_SYSTEM_CACHE=/var/cache/quillvane-windows
# The Qt build's parallel jobs: JOBS, as for the rest.
WIN_QT_JOBS="${QUILLVANE_WINDOWS_QT_JOBS:-$JOBS}"
# Raised whenever the steps below change what lands in the cache.
WIN_RECIPE=1

WIN_QT_SOURCE_PACKAGE=qtbase-opensource-src
WIN_QT_VERSION=5.15.8
WIN_SERIALPORT_SHA256=47b7acda4f74f2aed557c140f37bc0f97c56e7c41ef6c5694d194f4f8c6dcfe0
WIN_MODBUS_SOURCE_PACKAGE=libmodbus
# The +dfsg tarball lacks wintab, hence no tablet events.
WIN_QT_FLAGS=(
    -xplatform win32-g++ -device-option CROSS_COMPILE=$WIN_TRIPLET-
    -release -shared -opensource -confirm-license -nomake tests -nomake examples
    -no-opengl -no-dbus -no-direct2d -no-vulkan
    -no-sql-sqlite -no-sql-odbc -no-sql-psql -no-sql-mysql -no-openssl
    -no-feature-tabletevent
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -no-icu
)
# The offscreen platform reads its fonts from <qt>/lib/fonts; the tests measure text.
WIN_QT_FONTS=(
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
    /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
)

# Without the serial port module's source there is no Windows stage: it is skipped (the
# run goes on green), or, with QUILLVANE_REQUIRE_WINDOWS=1 (CI), the run fails.
win_sources_or_skip() {
    [ -n "$WIN_THIRD_PARTY" ] && return 0
    local why
    why="$WIN_SERIALPORT_TARBALL (the Qt serial port module's source) is not in"
    why+=" $(printf '%s or ' "${WIN_THIRD_PARTY_SEARCHED[@]}" | sed 's/ or $//');"
    why+=" set QUILLVANE_THIRD_PARTY=<folder with $WIN_SERIALPORT_TARBALL>"
    if [ "${QUILLVANE_REQUIRE_WINDOWS:-}" = 1 ]; then
        echo "Windows stage failed (QUILLVANE_REQUIRE_WINDOWS=1): $why" >&2
        exit 1
    fi
    echo "Windows stage skipped: $why"
    exit 0
}

# MinGW's posix-thread compilers under their plain names, whatever the alternatives say.
win_toolbin() {
    local bin="$1"
    mkdir -p "$bin"
    local t
    for t in gcc g++; do
        ln -sf "/usr/bin/$WIN_TRIPLET-$t-posix" "$bin/$WIN_TRIPLET-$t"
    done
    PATH="$bin:$PATH"
}

# A private apt state that knows the deb-src entries of the machine's own package sources
# (each "deb" entry of its apt configuration, read as "deb-src"); the machine's
# configuration is left alone. The version asked for is the one of Debian's binary
# packages installed here.
win_apt_sources() { # win_apt_sources <state dir>: the private source list and parts
    local state="$1" f
    mkdir -p "$state/sources.list.d"
    : > "$state/sources.list"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$state/sources.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && sed 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$f" > "$state/sources.list.d/${f##*/}"
    done
    if [ ! -s "$state/sources.list" ] && [ -z "$(ls -A "$state/sources.list.d")" ]; then
        echo "no apt sources in /etc/apt to fetch Debian's source packages from" >&2
        return 1
    fi
}
win_apt_source() { # win_apt_source <work dir> <package> <version>
    local work="$1" pkg="$2" ver="$3" state="$1/apt"
    local opts=(-o APT::Sandbox::User=root -o Dir::Etc::sourcelist="$state/sources.list"
        -o Dir::Etc::sourceparts="$state/sources.list.d" -o Dir::State::Lists="$state/lists")
    if [ ! -d "$state/lists" ]; then
        mkdir -p "$state/lists/partial"
        win_apt_sources "$state"
        apt-get -qq "${opts[@]}" update > "$work/apt-update.log" 2>&1 || {
            cat "$work/apt-update.log" >&2
            echo "apt-get update of the deb-src entries ($state) failed" >&2
            return 1
        }
    fi
    # Run as root, apt downloads unsandboxed and says so; that note alone is not shown.
    (cd "$work" && apt-get -qq "${opts[@]}" source --download-only "$pkg=$ver" > "$work/apt-$pkg.log" 2>&1) || {
        grep -v '^W: Download is performed unsandboxed' "$work/apt-$pkg.log" >&2
        echo "apt-get source $pkg=$ver failed (the version of the Debian package installed here)" >&2
        return 1
    }
    grep -v '^W: Download is performed unsandboxed' "$work/apt-$pkg.log" >&2 || [ $? = 1 ]
    ls "$work/${pkg}_${ver#*:}.dsc" > /dev/null
}

# dpkg-source checks the files against the .dsc (which apt took from the signed
# index); its note that the maintainer's key is unknown here is not shown.
win_unpack_source() { # <work dir> <package> <folder>
    (cd "$1" && dpkg-source -x "$2"_*.dsc "$3" > "$3.log" 2>&1) || { cat "$1/$3.log"; return 1; }
}

win_source_version() { # <binary package>: version of its source package
    dpkg-query -W -f='${source:Version}' "$1"
}

# Versions and flags of everything that goes into the cache.
win_cache_key() {
    local desc
    desc="recipe=$WIN_RECIPE qt=$(win_source_version libqt5core5a) serialport=$WIN_SERIALPORT_SHA256"
    desc+=" modbus=$(win_source_version libmodbus5) gcc=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"
    desc+=" flags=${WIN_QT_FLAGS[*]} fonts=${WIN_QT_FONTS[*]}"
    echo "qt-$WIN_QT_VERSION-$(printf '%s' "$desc" | sha256sum | cut -c1-16)"
    printf '%s\n' "$desc" > "${WIN_KEY_DESC_FILE:-/dev/null}"
}

win_build_qtbase() { # <work> <prefix>
    local work="$1" prefix="$2"
    win_apt_source "$work" "$WIN_QT_SOURCE_PACKAGE" "$(win_source_version libqt5core5a)"
    win_unpack_source "$work" "$WIN_QT_SOURCE_PACKAGE" qtbase-src
    mkdir -p "$work/qtbase-build"
    (cd "$work/qtbase-build" && "$work/qtbase-src/configure" -prefix "$prefix" "${WIN_QT_FLAGS[@]}" \
        > "$work/qtbase-configure.log" 2>&1) || { tail -40 "$work/qtbase-configure.log"; return 1; }
    (cd "$work/qtbase-build" && make -s -j "$WIN_QT_JOBS" > "$work/qtbase-make.log" 2>&1) \
        || { grep -m20 -B5 -E 'error|Error' "$work/qtbase-make.log"; return 1; }
    (cd "$work/qtbase-build" && make -s install > "$work/qtbase-install.log" 2>&1) \
        || { tail -40 "$work/qtbase-install.log"; return 1; }
    # Relocatable: qmake and the host tools find the prefix from here once renamed.
    printf '[Paths]\nPrefix=..\n' > "$prefix/bin/qt.conf"
}

# The serial port module's sources, checked against their published hash.
win_check_serialport() {
    local tarball="$WIN_THIRD_PARTY/$WIN_SERIALPORT_TARBALL"
    if [ ! -f "$tarball" ]; then
        echo "$WIN_SERIALPORT_TARBALL not found (set QUILLVANE_THIRD_PARTY to its folder)" >&2
        return 1
    fi
    echo "$WIN_SERIALPORT_SHA256  $tarball" | sha256sum -c --quiet -
}

win_build_serialport() { # <work> <prefix>
    local work="$1" prefix="$2" tarball="$WIN_THIRD_PARTY/$WIN_SERIALPORT_TARBALL"
    local log="$work/serialport.log"
    mkdir -p "$work/serialport"
    tar -xJf "$tarball" -C "$work/serialport" --strip-components=1
    (cd "$work/serialport" && perl "$prefix/bin/syncqt.pl" -module QtSerialPort \
        -version "$WIN_QT_VERSION" -outdir "$work/serialport" "$work/serialport" \
        && "$prefix/bin/qmake" && make -s -j "$JOBS" && make -s install) > "$log" 2>&1 || {
        tail -60 "$log"
        echo "the serial port module's build failed (the lines above end its log)" >&2
        return 1
    }
}

win_build_libmodbus() { # <work> <prefix>
    local work="$1" prefix="$2"
    win_apt_source "$work" "$WIN_MODBUS_SOURCE_PACKAGE" "$(win_source_version libmodbus5)"
    win_unpack_source "$work" "$WIN_MODBUS_SOURCE_PACKAGE" libmodbus-src
    local src="$work/libmodbus-src/src" ver major minor micro
    ver="$(sed -n 's/^m4_define(\[libmodbus_version_\(major\|minor\|micro\)\], \[\([0-9]*\)\]).*/\2/p' \
        "$work/libmodbus-src/configure.ac" | paste -sd.)"
    IFS=. read -r major minor micro <<< "$ver"
    sed -e "s/@LIBMODBUS_VERSION_MAJOR@/$major/; s/@LIBMODBUS_VERSION_MINOR@/$minor/" \
        -e "s/@LIBMODBUS_VERSION_MICRO@/$micro/; s/@LIBMODBUS_VERSION@/$ver/" \
        "$src/modbus-version.h.in" > "$src/modbus-version.h"
    cp "$src/win32/config.h.win32" "$src/config.h"
    mkdir -p "$work/libmodbus-obj" "$prefix/lib/pkgconfig" "$prefix/include/modbus"
    local c
    for c in modbus modbus-data modbus-rtu modbus-tcp; do
        "$WIN_TRIPLET-gcc" -O2 -DHAVE_CONFIG_H -I"$src" -c "$src/$c.c" -o "$work/libmodbus-obj/$c.o"
    done
    "$WIN_TRIPLET-ar" rcs "$prefix/lib/libmodbus.a" "$work"/libmodbus-obj/*.o
    cp "$src"/modbus.h "$src"/modbus-version.h "$src"/modbus-rtu.h "$src"/modbus-tcp.h "$prefix/include/modbus/"
    cat > "$prefix/lib/pkgconfig/libmodbus.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: libmodbus
Description: Modbus library (static, $WIN_TRIPLET)
Version: $ver
Libs: -L\${libdir} -lmodbus -lws2_32
Cflags: -I\${includedir} -I\${includedir}/modbus
EOF
}

# A folder this user can create and write in.
win_writable() { # <dir>
    local probe
    mkdir -p "$1" 2> /dev/null && probe="$(mktemp -p "$1" .write-check.XXXXXX 2> /dev/null)" && rm -f "$probe"
}

# Sets WIN_CACHE_ROOT: the folder named by QUILLVANE_WINDOWS_CACHE, else the machine's
# (/var/cache/quillvane-windows), else (a user who cannot write there) the user's own.
win_cache_root() {
    if [ -n "${QUILLVANE_WINDOWS_CACHE:-}" ]; then
        WIN_CACHE_ROOT="$QUILLVANE_WINDOWS_CACHE"
    elif win_writable "$WIN_SYSTEM_CACHE"; then
        WIN_CACHE_ROOT="$WIN_SYSTEM_CACHE"
    else
        WIN_CACHE_ROOT="${XDG_CACHE_HOME:-$HOME/.cache}/quillvane-windows"
    fi
    if ! win_writable "$WIN_CACHE_ROOT"; then
        echo "The Windows build's cache folder $WIN_CACHE_ROOT cannot be written: set QUILLVANE_WINDOWS_CACHE to a folder you can write" >&2
        exit 1
    fi
    WIN_CACHE_ROOT="$(cd "$WIN_CACHE_ROOT" && pwd)"
}

# What killed builds of <key> left: stages and work folders whose run is gone, and a
# folder under the key without its "complete" mark (no run uses such a folder). Called
# holding the key's lock; a folder of a live run (an older script's, which builds
# without the lock) is left alone.
win_remove_leftovers() { # <key>
    local key="$1" dir pid
    for dir in "$WIN_CACHE_ROOT/.$key.partial."* "$WIN_CACHE_ROOT/.$key.work."*; do
        [ -e "$dir" ] || continue
        pid="${dir##*.}"
        if [[ "$pid" =~ ^[0-9]+$ ]] && [ -d "/proc/$pid" ]; then
            continue
        fi
        echo "   removing $dir (left by a run that is gone)"
        rm -rf "$dir"
    done
    if [ -e "$WIN_CACHE_ROOT/$key" ] && [ ! -f "$WIN_CACHE_ROOT/$key/complete" ]; then
        echo "   removing $WIN_CACHE_ROOT/$key (incomplete)"
        rm -rf "${WIN_CACHE_ROOT:?}/$key"
    fi
}

# Sets WIN_CACHE_DIR to a complete cache for the current key, building it if needed.
#
# A cache under its key is complete and is never removed: runs use it without a lock.
# A build holds the key's lock (flock) from start to end: a second run waits for it
# and then finds the cache complete. Holding the lock, a run removes what a killed run
# left (win_remove_leftovers), builds in a stage beside the cache and renames the stage
# onto the key: rename never nests the stage inside an existing folder, and readers see
# the whole cache or none.
win_cache_ensure() {
    local key
    key="$(win_cache_key)"
    win_cache_root
    WIN_CACHE_DIR="$WIN_CACHE_ROOT/$key"
    WIN_QT_PREFIX="$WIN_CACHE_DIR/qt"
    WIN_MODBUS_PREFIX="$WIN_CACHE_DIR/libmodbus"
    win_toolbin "$WIN_BUILD_DIR/toolbin"
    if [ -f "$WIN_CACHE_DIR/complete" ]; then
        return 0
    fi
    win_check_serialport
    local lock
    exec {lock}>> "$WIN_CACHE_ROOT/.$key.lock"
    if ! flock -n "$lock"; then
        echo "   another run is building this cache; waiting for it ($WIN_CACHE_ROOT/.$key.lock)"
        flock "$lock"
    fi
    if [ -f "$WIN_CACHE_DIR/complete" ]; then
        exec {lock}>&-
        echo "   built by the other run"
        return 0
    fi
    win_remove_leftovers "$key"
    local stage="$WIN_CACHE_ROOT/.$key.partial.$$" work="$WIN_CACHE_ROOT/.$key.work.$$"
    mkdir "$stage" "$work"
    # A failed build leaves nothing under the key; one killed outright leaves its
    # folders to the next run.
    trap 'rm -rf "'"$stage"'" "'"$work"'"' EXIT
    local t0=$SECONDS
    echo "   building Qt $WIN_QT_VERSION (base) for $WIN_TRIPLET into a new cache (about 10 minutes)"
    win_build_qtbase "$work" "$stage/qt"
    echo "   Qt base: $((SECONDS - t0)) s; serial port"
    win_build_serialport "$work" "$stage/qt"
    echo "   libmodbus"
    win_build_libmodbus "$work" "$stage/libmodbus"
    mkdir -p "$stage/qt/lib/fonts"
    cp "${WIN_QT_FONTS[@]}" "$stage/qt/lib/fonts/"
    WIN_KEY_DESC_FILE="$stage/key.txt" win_cache_key > /dev/null
    touch "$stage/complete"
    mv -T "$stage" "$WIN_CACHE_DIR"
    rm -rf "$work"
    trap - EXIT
    exec {lock}>&-
    echo "   cache built in $((SECONDS - t0)) s"
}

win_configure_and_build() {
    cmake -S "$ROOT" -B "$WIN_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/packaging/windows/toolchain-mingw64.cmake" \
        -DQUILLVANE_WINDOWS_QT="$WIN_QT_PREFIX" -DQUILLVANE_WINDOWS_MODBUS="$WIN_MODBUS_PREFIX" \
        -DQUILLVANE_WINDOWS_SERIALPORT_SOURCE="$WIN_THIRD_PARTY/$WIN_SERIALPORT_TARBALL" > /dev/null
    cmake --build "$WIN_BUILD_DIR" -j "$JOBS"
}

# Every Windows-buildable test under wine, offscreen; the network tests each in a
# namespace of their own with a wineserver of their own.
win_run_tests() {
    local jobs=$(( JOBS > 8 ? 8 : JOBS ))
    (cd "$WIN_BUILD_DIR" && ctest --output-on-failure -j "$jobs")
}

win_package() {
    (cd "$WIN_BUILD_DIR" && cpack --config CPackConfig.cmake -B "$WIN_BUILD_DIR" > cpack.log) \
        || { cat "$WIN_BUILD_DIR/cpack.log"; return 1; }
    rm -rf "$WIN_BUILD_DIR/_CPack_Packages"
    ls -l "$WIN_BUILD_DIR"/quillvane-*-win64.zip "$WIN_BUILD_DIR"/quillvane-*-win64.exe
}

win_package_tests() {
    "$ROOT/tests/packaging/windows-packages.sh" "$WIN_BUILD_DIR"
}
