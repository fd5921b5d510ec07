# Shared by scripts/run and scripts/test: Debian packages and the build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$ROOT"

PACKAGES=(
    cmake g++ make pkg-config dpkg-dev
    qtbase5-dev libqt5serialport5-dev
    fonts-font-awesome
    libmodbus-dev socat iproute2 util-linux
    clang libclang-rt-14-dev clang-format
    xvfb xauth imagemagick fonts-wqy-microhei
)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

JOBS="${JOBS:-$(nproc 2>/dev/null || echo 4)}"

build() { # build <dir> [cmake args...]
    local dir="$1"; shift
    cmake -S "$ROOT" -B "$ROOT/$dir" "$@" >/dev/null
    cmake --build "$ROOT/$dir" -j "$JOBS"
}
