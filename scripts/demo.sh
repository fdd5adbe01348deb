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
# At five times the apparatus's pace a scan over 26 degrees takes about a
# minute; the simulator repeats it until Ctrl-C. Extra arguments go to the
# simulator (for example --anode Cu, --absorber Zr); "s" is its SCAN key.
sim_log=$(mktemp)
trap 'rm -f "$sim_log"' EXIT
"$build_dir/app/zarn-sim/zarn-sim" --speed 5 --idle 5 --auto-scan "$@" 2>"$sim_log" | {
  if ! read -r port; then
    cat "$sim_log" >&2
    exit 1
  fi
  echo "Simulated apparatus on $port; a scan starts every minute or so. Ctrl-C ends the demo."
  "$build_dir/app/zarn-cli/zarn-cli" monitor --port "$port"
}
