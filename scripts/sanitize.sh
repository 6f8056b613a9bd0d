#!/usr/bin/env bash
# The native unit tests again, built with clang's AddressSanitizer and UndefinedBehaviorSanitizer
# in $build/asan (cmake/Sanitize.cmake); any sanitizer report fails its test. Then a short run of
# each fuzz target built there (scripts/fuzz.sh; VORLANE_FUZZ_SECONDS, default 30, 0 skips).
# Needs the web release folder that scripts/build.sh assembles: the shell's tests embed it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${VORLANE_BUILD_DIR:-build}
asan="$build/asan"

if [ ! -f "$asan/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORLANE_SANITIZE=ON -DVORLANE_FUZZ=ON -DVORLANE_WEB_RELEASE="$root/$build/web-mobile" >/dev/null
fi
cmake --build "$asan" -j "$(nproc)"

source "$root/scripts/sanitizer_env.sh"
(cd "$asan" && ctest --output-on-failure -j "$(nproc)")

bash "$root/scripts/fuzz.sh" "${VORLANE_FUZZ_SECONDS:-30}"
