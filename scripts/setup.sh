#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian (bookworm) machine, and nothing
# that is already there. Safe to run any number of times; ./run and ./test call it first.
#
#   Debian packages         -> apt-get install (only the missing ones)
#   Debian source packages  -> build/deps/src (Box2D and Clipper for the wasm build, earcut's C++
#                              header)
#   npm packages            -> webapp/node_modules (module loader, polyfills, Playwright, and
#                              earcut, which the benchmark report times MeshSprite against)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/build/deps"
mkdir -p "$deps/src"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev python3
  libgtk-3-dev libwebkit2gtk-4.1-dev
  libbrotli-dev brotli
  emscripten
  libbox2d-dev libpolyclipping-dev nlohmann-json3-dev libstb-dev libcpp-httplib-dev
  googletest libgtest-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev llvm-14
  chromium xvfb xdotool x11-utils imagemagick
  fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Node.js may come from elsewhere with its own npm (which conflicts with Debian's npm).
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then missing+=(nodejs npm); fi

# Source packages need a deb-src entry next to the binary one (same archive, same key).
src_list=/etc/apt/sources.list.d/vorlane-src.sources
need_update=0
if ! grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
    'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
    "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  need_update=1
fi

# Source packages whose unpacked tree is not there yet, by the file the build needs from each.
missing_sources() {
  compgen -G "$deps/src/box2d-*/include/box2d/box2d.h" >/dev/null || echo box2d
  compgen -G "$deps/src/python-mapbox-earcut-*/include/mapbox/earcut.hpp" >/dev/null || echo python-mapbox-earcut
  compgen -G "$deps/src/libpolyclipping-*/cpp/clipper.cpp" >/dev/null || echo libpolyclipping
}
mapfile -t sources < <(missing_sources)

if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ] || [ ${#sources[@]} -gt 0 ]; then
  echo "setup: apt-get update"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get update -qq
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ ${#sources[@]} -gt 0 ]; then
  echo "setup: fetching source packages ${sources[*]}"
  (cd "$deps/src" && apt-get source -qq "${sources[@]}" >/dev/null 2>&1 || apt-get source -qq "${sources[@]}")
fi

# Stable names for the build: build/deps/box2d, build/deps/earcut and build/deps/polyclipping.
ln -sfn "$(ls -d "$deps"/src/box2d-*/ | head -n 1)" "$deps/box2d"
ln -sfn "$(ls -d "$deps"/src/python-mapbox-earcut-*/ | head -n 1)" "$deps/earcut"
ln -sfn "$(ls -d "$deps"/src/libpolyclipping-*/ | head -n 1)" "$deps/polyclipping"

if [ ! -d "$root/webapp/node_modules/systemjs" ] || [ ! -d "$root/webapp/node_modules/playwright-core" ] ||
   [ ! -d "$root/webapp/node_modules/earcut" ] ||
   [ "$root/webapp/package.json" -nt "$root/webapp/node_modules/.package-lock.json" ]; then
  echo "setup: npm install"
  (cd "$root/webapp" && npm install --no-audit --no-fund --silent)
fi
