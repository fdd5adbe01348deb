#!/usr/bin/env bash
# Lays out our C++ files by .clang-format.
#   bash scripts/format.sh FILE...    formats the files named
#   bash scripts/format.sh            formats the C++ files changed since the last commit
#   bash scripts/format.sh --check    lists every tracked C++ file whose layout differs
#                                     (exit 1 when there is one); changes nothing
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || bash scripts/deps.sh clang-format
ours='^(src|app|tests|bench|fuzz)/.*\.(cpp|h)$'
if [ "${1:-}" = "--check" ]; then
  mapfile -t files < <(git ls-files | grep -E "$ours")
  differ=()
  for file in "${files[@]}"; do
    clang-format --style=file --dry-run -Werror "$file" >/dev/null 2>&1 || differ+=("$file")
  done
  if [ ${#differ[@]} -gt 0 ]; then
    printf '%s\n' "${differ[@]}"
    echo "format: ${#differ[@]} of ${#files[@]} files differ from .clang-format" >&2
    exit 1
  fi
  echo "format: all ${#files[@]} files follow .clang-format"
  exit 0
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <({ git diff --name-only HEAD; git ls-files --others --exclude-standard; } | grep -E "$ours" | sort -u)
fi
[ ${#files[@]} -gt 0 ] || { echo "format: no changed C++ files"; exit 0; }
clang-format -i --style=file "${files[@]}"
echo "format: ${#files[@]} files laid out"
