#!/usr/bin/env bash
# Builds everything, in the order the pieces depend on each other:
#   1. wasm build (Emscripten): engine + components -> build/wasm, assembled with the page files,
#      scenes and textures into the web release folder build/web-mobile;
#   2. native build (g++): packs build/web-mobile into the shell, builds tests and benchmarks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

# Emscripten's JS tools need the Debian node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

if [ ! -f build/wasm/build.ninja ]; then
  emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build/wasm -j "$jobs"

if [ ! -f build/native/build.ninja ]; then
  cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build/native -j "$jobs"
