#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of
# our own in the compile database of a build folder (default build/, which
# CMake writes with CMAKE_EXPORT_COMPILE_COMMANDS); generated files (moc,
# resources, the firmware table) are left out. Exits non-zero on any finding.
#   bash scripts/tidy.sh [build-folder] [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-4}
if ! command -v run-clang-tidy >/dev/null || ! command -v clang-tidy >/dev/null; then
  bash scripts/deps.sh clang-tidy
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: $build/compile_commands.json is missing; configure and build first (scripts/build.sh)" >&2
  exit 2
fi
# Headers made by the build (moc, uic, the version resource) must exist.
root=$(pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -quiet -p "$build" -j "$jobs" \
  "^$root/(src|app|tests|bench|fuzz)/.*\\.cpp\$" >"$log" 2>&1 || status=1
findings=$(grep -cE '(warning|error): ' "$log" || true)
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
  grep -E -A3 '(warning|error): ' "$log" | head -400
  echo "tidy: $findings findings" >&2
  exit 1
fi
echo "tidy: clean"
