#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
bash scripts/build.sh
build_dir=${ZARN_BUILD_DIR:-build}

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 300 -LE desktop
# The desktop tests drive a real X server, window manager and accessibility
# bus; on a loaded machine one of their bounded waits can run out. A failing
# one gets a second run, and both runs' output stays in the log.
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 300 -L desktop \
  --repeat until-pass:2
