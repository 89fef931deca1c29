#!/usr/bin/env bash
# Builds the test configuration (AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# No layer may include one above it, and the C++ files are as .clang-format wants them.
scripts/check-layers.sh
scripts/check-format.sh
cmake --preset test >/dev/null
cmake --build --preset test --parallel "$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --preset test --parallel "$(nproc)" "$@"
# The engine and the service packages (the tests with real worker threads: the main-thread queue,
# the SDK stand-ins, the audio mixer, the thread-safe message bus) run once more under
# ThreadSanitizer.
cmake --preset tsan >/dev/null
cmake --build --preset tsan --parallel "$(nproc)"
TSAN_OPTIONS="second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" ctest --preset tsan --parallel "$(nproc)"
