# Sourced by scripts/sanitize.sh and scripts/fuzz.sh: how the sanitizer runtimes report.
# Every report is fatal (the build also says -fno-sanitize-recover=all), stacks are symbolized,
# and UBSan prints the stack of the place it stopped at.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-14 || true)}
