#!/usr/bin/env bash
# Configures and builds Zarn into build/ (or $ZARN_BUILD_DIR). Extra arguments
# go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${ZARN_BUILD_DIR:-build}
werror=OFF
if [ "${CI:-}" = "true" ]; then
  werror=ON
fi

cmake -S . -B "$build_dir" -G Ninja -DZARN_WERROR="$werror" "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
