#!/usr/bin/env bash
# Saving under fire: a save of a 6 MB measurement killed with SIGKILL at
# random moments (1000 times unless a count is given), saves into a full file
# system and under a file-size limit, and a save into a read-only folder.
# After every one the file on disk must be the whole old or the whole new
# file, a refused save must say why and leave the work marked unsaved.
# Uses zarn-save-fire from the build (built when missing). As root the full
# and the read-only file systems are small tmpfs mounts; otherwise the
# file-size limit (RLIMIT_FSIZE) and a folder without write permission stand
# in for them. Exits non-zero when any check fails.
#
#   bash scripts/save-under-fire.sh [KILLS]
set -euo pipefail
cd "$(dirname "$0")/.."

kills=${1:-1000}
build_dir=${ZARN_BUILD_DIR:-build}
fire="$build_dir/app/zarn-save-fire/zarn-save-fire"
if [ ! -x "$fire" ]; then
  bash scripts/build.sh >/dev/null
fi

work=$(mktemp -d)
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
refusals=0
is_root=false
if [ "$(id -u)" = 0 ]; then is_root=true; fi

# A save that must be refused: $1 names the case, $2 the file, then the
# command's arguments. The file must stay the old one byte for byte.
expect_refused() {
  local what=$1 file=$2 rc=0 said
  shift 2
  cp "$file" "$work/expected.ovx"
  said=$("$@") || rc=$?
  if [ "$rc" = 1 ] && cmp -s "$file" "$work/expected.ovx"; then
    refusals=$((refusals + 1))
    echo "  $what: old file intact, $said"
  else
    failures=$((failures + 1))
    echo "  $what: FAILED (exit $rc; ${said:-no answer}; old file $(cmp -s "$file" "$work/expected.ovx" && echo intact || echo CHANGED))"
  fi
}

echo "Killed saves ($kills, 6 MB):"
if out=$("$fire" kill "$work/killed.ovx" "$kills" "$RANDOM"); then
  echo "  $out"
else
  echo "  $out"
  failures=$((failures + 1))
fi

echo "Full file system:"
if $is_root && mkdir "$work/full" && mount -t tmpfs -o size=4m tmpfs "$work/full" 2>/dev/null; then
  mounts+=("$work/full")
  "$fire" make "$work/full/m.ovx" 1024 1
  expect_refused "6 MB into a 4 MB tmpfs holding a 1 MB file" "$work/full/m.ovx" "$fire" save "$work/full/m.ovx" 6144 2
  # Filled to the last byte by another file: not even the first block fits.
  dd if=/dev/zero of="$work/full/filler" bs=64k 2>/dev/null || true
  expect_refused "6 MB into a tmpfs with no byte free" "$work/full/m.ovx" "$fire" save "$work/full/m.ovx" 6144 3
else
  echo "  (not root: no tmpfs; the size limit below stands in for it)"
fi
"$fire" make "$work/limited.ovx" 1024 1
for limit in 0 1 64 512 1024 3000 6000; do
  expect_refused "6 MB under a file-size limit of $limit KiB" "$work/limited.ovx" \
    bash -c 'ulimit -f "$1"; shift; exec "$@"' limit "$limit" "$fire" save "$work/limited.ovx" 6144 2
done

echo "Read-only folder:"
mkdir "$work/readonly"
"$fire" make "$work/readonly/m.ovx" 1024 1
if $is_root && mount --bind "$work/readonly" "$work/readonly" 2>/dev/null; then
  mounts+=("$work/readonly")
  mount -o remount,bind,ro "$work/readonly"
  how="read-only mount"
else
  chmod a-w "$work/readonly"
  how="folder without write permission"
fi
expect_refused "over a file in a $how" "$work/readonly/m.ovx" "$fire" save "$work/readonly/m.ovx" 6144 2
expect_refused "a new file in a $how" "$work/readonly/m.ovx" "$fire" save "$work/readonly/new.ovx" 6144 2
if [ -e "$work/readonly/new.ovx" ]; then
  failures=$((failures + 1))
  echo "  a new file in a $how: FAILED (a file appeared)"
fi

echo "Refused saves: $refusals, failed checks: $failures"
[ "$failures" = 0 ]
