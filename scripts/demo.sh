#!/usr/bin/env bash
# Installs what is missing, builds Zarn and starts it connected to the
# built-in apparatus simulator, so that no hardware is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
bash scripts/build.sh
build_dir=${ZARN_BUILD_DIR:-build}

if [ -x "$build_dir/app/zarn/zarn" ]; then
  exec "$build_dir/app/zarn/zarn" --simulate "$@"
fi

# Until the main window exists: the simulator, watched by the link monitor.
sim_log=$(mktemp)
"$build_dir/app/zarn-sim/zarn-sim" --speed 20 --auto-scan 2>"$sim_log" | {
  read -r port
  echo "Simulated apparatus on $port"
  "$build_dir/app/zarn-cli/zarn-cli" monitor --port "$port"
}
