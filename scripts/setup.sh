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

# The listed packages that are not installed, one a line. One query for all of them: a package
# dpkg has never seen is left out of its output (it exits 1 and says so on standard error).
missing_packages() {
  local -A installed=()
  local name state p
  while read -r name state; do
    [ "$state" = "install ok installed" ] && installed[$name]=1
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
  for p in "${PACKAGES[@]}"; do
    [ -n "${installed[$p]:-}" ] || echo "$p"
  done
}

# Set when install_missing installed something, so that configure runs again.
INSTALLED_NOW=0

install_missing() {
  local missing=()
  mapfile -t missing < <(missing_packages)
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  fi
  INSTALLED_NOW=1
}

# Once build.ninja is there, the build re-runs CMake itself when a CMakeLists or a globbed
# folder changes; a failed configure can leave CMakeCache.txt without build.ninja. A build/
# configured by hand as another type is configured again, so what is built is Release.
configure() {
  if [ -f "$BUILD_DIR/build.ninja" ] && [ "$INSTALLED_NOW" -eq 0 ] &&
    grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
    return 0
  fi
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}
