#!/usr/bin/env bash
# Zarn's benchmarks side by side with the same workloads in the fastest peers:
# pyqtgraph (offscreen) and matplotlib (Agg) for the diagram, numpy and scipy
# for the range evaluations, numpy and numexpr for the formula column, pandas
# for the CSV export (bench/peers/). Zarn's benchmarks and the peers' run
# interleaved over several rounds, so that the load of the machine falls on
# both alike; the table gives the medians of the rounds and their ratios.
#
#   scripts/bench-peers.sh [ROUNDS]     (default 5; build/ must be built)
#
# The peers are Debian's python3 packages; the script installs the missing
# ones with apt-get (as root) for this comparison only: no test needs them.
# ZARN_BUILD_DIR names another build folder. Exit code 1 when a goal is not met.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-5}
build=${ZARN_BUILD_DIR:-build}
python=/usr/bin/python3
packages=(python3-numpy python3-scipy python3-numexpr python3-pandas python3-matplotlib python3-pyqtgraph
          python3-pyqt6)

for bench in bench_diagram bench_evaluation bench_formula bench_files; do
  if [ ! -x "$build/bench/$bench" ]; then
    echo "bench-peers: $build/bench/$bench is missing; build first (cmake --build $build)" >&2
    exit 2
  fi
done

if ! "$python" -c 'import numpy, scipy, numexpr, pandas, matplotlib, pyqtgraph' 2>/dev/null; then
  missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "bench-peers: installing ${missing[*]} for the comparison" >&2
  if [ "$(id -u)" -ne 0 ]; then
    echo "bench-peers: run as root or install them: apt-get install ${missing[*]}" >&2
    exit 2
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

export QT_QPA_PLATFORM=offscreen
# pyqtgraph on Qt 6, as Zarn.
export PYQTGRAPH_QT_LIB=PyQt6
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

zarn() { # name, filter
  "$build/bench/$1" --benchmark_filter="$2" --benchmark_out="$dir/$1.json" --benchmark_out_format=json \
    >/dev/null 2>&1
}
peer() { # script, arguments...
  local script=$1
  shift
  (cd bench/peers && "$python" "$script.py" "$@") >"$dir/$script$*.txt" 2>/dev/null
}

for ((r = 1; r <= rounds; ++r)); do
  dir="$out/round-$r"
  mkdir -p "$dir"
  echo "round $r of $rounds" >&2
  zarn bench_diagram 'DiagramFullRepaint|HugeRepaint'
  peer drawing pyqtgraph
  zarn bench_evaluation 'RangeEvaluation'
  peer evaluations
  zarn bench_formula 'FormulaColumn|HandWrittenColumn'
  peer formula
  zarn bench_files 'Save|ExportCsv'
  peer table
  # matplotlib is far behind: once is enough to show it.
  if [ "$r" -eq 1 ]; then peer drawing matplotlib; fi
done

echo
echo "Zarn against its peers on $(nproc) cores, $(date -u +%Y-%m-%d):"
echo
"$python" bench/peers/report.py "$out"
