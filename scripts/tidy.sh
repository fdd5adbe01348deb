#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of
# our own in the compile database of a build folder (default build/, which
# CMake writes with CMAKE_EXPORT_COMPILE_COMMANDS): the programs, libraries,
# tests and benchmarks. The fuzz targets are built by clang only, in a folder
# of their own; their compile database comes from configuring that folder as
# scripts/fuzz.sh does (ZARN_FUZZ_BUILD_DIR, default build-fuzz/). Generated
# files (moc, resources, the firmware table) are left out. Exits non-zero on
# any finding.
#   bash scripts/tidy.sh [build-folder] [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-4}
fuzz_dir=${ZARN_FUZZ_BUILD_DIR:-build-fuzz}
if ! command -v run-clang-tidy >/dev/null || ! command -v clang-tidy >/dev/null \
  || ! command -v clang++ >/dev/null; then
  bash scripts/deps.sh clang-tidy clang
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
  "^$root/(src|app|tests|bench)/.*\\.cpp\$" >"$log" 2>&1 || status=1
# The fuzz targets: only configured, which writes their compile database.
cmake -S . -B "$fuzz_dir" -G Ninja -DZARN_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_BENCH=OFF >/dev/null
if ! grep -q "/fuzz/.*Fuzz\\.cpp" "$fuzz_dir/compile_commands.json"; then
  echo "tidy: no fuzz target in $fuzz_dir/compile_commands.json" >&2
  exit 2
fi
run-clang-tidy -quiet -p "$fuzz_dir" -j "$jobs" \
  "^$root/fuzz/.*\\.cpp\$" >>"$log" 2>&1 || status=1
findings=$(grep -cE '(warning|error): ' "$log" || true)
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
  grep -E -A3 '(warning|error): ' "$log" | head -400
  echo "tidy: $findings findings" >&2
  exit 1
fi
echo "tidy: clean"
