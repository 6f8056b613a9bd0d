#!/usr/bin/env bash
# Builds everything, in the order the pieces depend on each other:
#   1. the scene documents, in the native build (g++): the scene scripts write the scenes' data,
#      the native tool vorlane-bake-scenes runs them headless and stores what their terrains
#      compute -> $build/native/scenes (cmake/Scenes.cmake);
#   2. wasm build (Emscripten): engine + components -> $build/wasm, assembled with the page files,
#      those scenes and the textures into the web release folder $build/web-mobile;
#   3. the rest of the native build: packs $build/web-mobile into the shell, builds tests and
#      benchmarks.
# $build is build/ unless VORLANE_BUILD_DIR names another folder (a second tree to work in
# without disturbing the first).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
build=${VORLANE_BUILD_DIR:-build}
release="$root/$build/web-mobile"

# Emscripten's JS tools need the Debian node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

if [ ! -f "$build/native/build.ninja" ]; then
  cmake -S . -B "$build/native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLANE_WEB_RELEASE="$release" >/dev/null
fi
cmake --build "$build/native" -j "$jobs" --target vorlane_scenes

if [ ! -f "$build/wasm/build.ninja" ]; then
  emcmake cmake -S . -B "$build/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLANE_WEB_RELEASE="$release" \
    -DVORLANE_HOST_SCENE_DIR="$root/$build/native/scenes" >/dev/null
fi
cmake --build "$build/wasm" -j "$jobs"

cmake --build "$build/native" -j "$jobs"
