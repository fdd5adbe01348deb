#!/usr/bin/env bash
# Renders the screenshots of the README and the help's guides: every tab of
# Zarn with a typical measurement and its evaluation, and the steps the
# guides show, on a desktop of its own (Xvfb, openbox, as the desktop tests
# use), in each help language, into docs/screenshots/<language>/.
# The measurements are recorded from zarn-sim by zarn-cli and evaluated by
# zarn-cli evaluate --save, so the pictures follow the program.
#
#   bash scripts/screenshots.sh [LANGUAGES]     # default: en,de,fr,es,it
#
# After a run, look at the pictures and commit them; the program embeds them
# with its help, so rebuild afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
languages=${1:-en,de,fr,es,it}

bash scripts/deps.sh
build_dir=${ZARN_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja
fi
cmake --build "$build_dir" --parallel "${ZARN_JOBS:-4}" --target zarn zarn-sim zarn-cli zarn-cli-picture

export ZARN_ZARN_BIN=$PWD/$build_dir/app/zarn/zarn
export ZARN_ZARN_SIM_BIN=$PWD/$build_dir/app/zarn-sim/zarn-sim
export ZARN_ZARN_CLI_BIN=$PWD/$build_dir/app/zarn-cli/zarn-cli
export PYTHONDONTWRITEBYTECODE=1
exec /usr/bin/python3 -W ignore::DeprecationWarning tests/desktop/screenshots.py \
  --out docs/screenshots --languages "$languages"
