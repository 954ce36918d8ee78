# Shared by scripts/run and scripts/test: install what is missing, then configure build/.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR="$ROOT/build"

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libfreetype-dev libharfbuzz-dev libspng-dev libturbojpeg0-dev
  libicu-dev libtsl-ordered-map-dev libfontconfig-dev libfmt-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev libpng-dev
  fonts-dejavu-core fonts-noto-cjk fonts-freefont-ttf
  # The desktop test: an X server of its own, real input, the window's pixels and hints read back.
  xvfb xdotool x11-apps x11-utils
)
# The fuzz targets need clang's runtime; only asked for when clang itself is present.
if command -v clang++ >/dev/null 2>&1; then
  PACKAGES+=(libclang-rt-14-dev)
fi

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

configure() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}
