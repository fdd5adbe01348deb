#!/usr/bin/env bash
# Installs what is missing, builds Zarn and starts it connected to the
# built-in apparatus simulator, so that no hardware is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
bash scripts/build.sh
build_dir=${ZARN_BUILD_DIR:-build}

# zarn --simulate starts zarn-sim (beside it in the build tree) on a
# pseudo-terminal at five times the apparatus's pace with repeated scans.
exec "$build_dir/app/zarn/zarn" --simulate "$@"
