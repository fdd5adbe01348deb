#!/usr/bin/env bash
# Builds Zarn with AddressSanitizer and UndefinedBehaviorSanitizer into a
# build folder of its own (build-sanitize/, or $ZARN_SANITIZE_BUILD_DIR) and
# runs every test under them. Any finding fails the test that caused it,
# also in the programs the tests start (zarn, zarn-sim, zarn-cli), because
# they inherit the options below. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
build_dir=${ZARN_SANITIZE_BUILD_DIR:-build-sanitize}
# The benchmarks measure the normal build; here they would only cost time.
ZARN_BUILD_DIR="$build_dir" bash scripts/build.sh -DZARN_SANITIZE=ON -DZARN_BUILD_BENCH=OFF

supp="$PWD/scripts/sanitizers"
# Undefined behaviour ends the program instead of scrolling past in the log
# of a test that passes.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
# The desktop tests (label desktop) are left out here: they check what a
# person sees and does on a real X desktop, through input events and the
# accessibility bus, and the same program code runs under the sanitizers in
# the widget tests; slowed down several times, their bounded waits for
# windows and menus would measure the sanitizers rather than the program.
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 300 -LE desktop
