#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/NAME.cmake) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own and runs each for
# SECONDS on its seed corpus (fuzz/NAME/corpus) with its dictionary.
#
#   scripts/fuzz.sh SECONDS [NAME...]
#
# Exits non-zero when a target finds anything (a crash, a broken invariant, a
# leak, an input slower than ZARN_FUZZ_TIMEOUT seconds, too much memory); the
# input is kept in BUILD/findings/NAME/ and its report in BUILD/logs/NAME.log.
# What the runs learn stays in BUILD/corpus/NAME/, so the next run goes on
# from there. Targets run side by side, at most ZARN_FUZZ_PARALLEL at a time
# (default: the number of processors), one process each. ZARN_FUZZ_SEED fixes
# libFuzzer's random seed, so that a run can be repeated.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]] || [ "$1" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh SECONDS [NAME...]" >&2
  exit 2
fi
seconds=$1
shift

build_dir=${ZARN_FUZZ_BUILD_DIR:-build-fuzz}
parallel=${ZARN_FUZZ_PARALLEL:-$(nproc)}
timeout=${ZARN_FUZZ_TIMEOUT:-10}

# libFuzzer comes with clang's runtime libraries; only this runner needs them.
bash scripts/deps.sh clang libclang-rt-14-dev

if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for file in fuzz/*.cmake; do
    names+=("$(basename "$file" .cmake)")
  done
fi
for name in "${names[@]}"; do
  if [ ! -f "fuzz/$name.cmake" ]; then
    echo "no fuzz target '$name' (fuzz/$name.cmake)" >&2
    exit 2
  fi
done

cmake -S . -B "$build_dir" -G Ninja -DZARN_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --parallel "$parallel" --target "${names[@]/#/fuzz_}"

mkdir -p "$build_dir/logs" "$build_dir/status"

run_target() {
  local name=$1
  local corpus="$build_dir/corpus/$name" findings="$build_dir/findings/$name/"
  local log="$build_dir/logs/$name.log"
  mkdir -p "$corpus" "$findings"
  local status=0
  "$build_dir/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
    -dict="fuzz/$name/$name.dict" -artifact_prefix="$findings" -print_final_stats=1 \
    ${ZARN_FUZZ_SEED:+-seed="$ZARN_FUZZ_SEED"} \
    "$corpus" "fuzz/$name/corpus" >"$log" 2>&1 || status=$?
  echo "$status" >"$build_dir/status/$name"
}

started=$(date +%s)
for name in "${names[@]}"; do
  rm -f "$build_dir/status/$name"
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || true
  done
  echo "fuzzing $name for $seconds s"
  run_target "$name" &
done
wait

failed=0
for name in "${names[@]}"; do
  log="$build_dir/logs/$name.log"
  status=$(cat "$build_dir/status/$name" 2>/dev/null || echo 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  if [ "$status" -eq 0 ]; then
    echo "$name: no findings (${runs:-?} runs, ${rate:-?} per second)"
  else
    failed=1
    echo "$name: FINDING (exit $status) after ${runs:-?} runs; input in $build_dir/findings/$name/, report:"
    grep -v '^#[0-9]' "$log" | tail -n 40 | sed 's/^/    /'
  fi
done
echo "fuzzing took $(($(date +%s) - started)) s"
exit "$failed"
