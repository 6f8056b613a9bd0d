# Sanitizer and fuzzing builds (native, clang only). scripts/sanitize.sh configures build/asan with
# both options on; the ordinary native build leaves them off.
#
#   VORLANE_SANITIZE  every target of ours and Box2D (compiled from its source package, asserts
#                     on, as in Debian's library) built with AddressSanitizer and
#                     UndefinedBehaviorSanitizer; any report ends the process with an error, so a
#                     unit test that triggers one fails. Our invariant checks (VL_ASSERT) are on. Only what the unit tests need is built:
#                     no desktop window, benchmarks or art generator.
#   VORLANE_FUZZ      also coverage instrumentation for libFuzzer, and the fuzz targets in
#                     tests/fuzz (see tests/fuzz/README.md).
option(VORLANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer (clang)" OFF)
option(VORLANE_FUZZ "Build the libFuzzer targets (needs VORLANE_SANITIZE)" OFF)

if(VORLANE_FUZZ AND NOT VORLANE_SANITIZE)
  message(FATAL_ERROR "VORLANE_FUZZ needs VORLANE_SANITIZE=ON")
endif()

if(VORLANE_SANITIZE)
  if(VORLANE_WASM OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VORLANE_SANITIZE needs a native clang build (CMAKE_CXX_COMPILER=clang++-14)")
  endif()
  # float-cast-overflow is part of "undefined" in clang; named so that it stays on whatever the
  # group holds in another version.
  set(VORLANE_SANITIZERS address,undefined,float-cast-overflow)
  add_compile_options(-fsanitize=${VORLANE_SANITIZERS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${VORLANE_SANITIZERS} -fno-sanitize-recover=all)
  # RelWithDebInfo defines NDEBUG; the project's own invariant checks (VL_ASSERT,
  # engine/core/invariant.h) stay on here, so the unit tests run with them.
  add_compile_definitions(VORLANE_CHECK_INVARIANTS)
  if(VORLANE_FUZZ)
    # Edge counters and comparison hooks in every library, so the fuzz targets see what their
    # input reached. Unit tests link the sanitizer runtimes, which define the hooks as no-ops.
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()
