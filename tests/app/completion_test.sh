#!/usr/bin/env bash
# The bash completion of zarn-cli and zarn-sim as the build makes it: loaded
# into bash, it completes commands, options and the words of their values;
# and every option it offers is one the program takes (with --help behind
# it, a known option ends in the usage text, an unknown one in an error).
# Arguments: the folder of the completion scripts, zarn-cli, zarn-sim.
set -uo pipefail
completions=$1
zarn_cli=$2
zarn_sim=$3
failures=0

# shellcheck source=/dev/null
source "$completions/zarn-cli" || exit 1
# shellcheck source=/dev/null
source "$completions/zarn-sim" || exit 1

# complete FUNCTION WORD...: the completion of the last word.
complete_words() {
  local function=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  echo "${COMPREPLY[*]}"
}

expect() {
  local want=$1
  shift
  local got
  got=$(complete_words "$@")
  if [ "$got" != "$want" ]; then
    echo "FAIL: ${*:2} -> '$got', expected '$want'"
    failures=$((failures + 1))
  fi
}

expect "export" _zarn_cli zarn-cli ex
expect "export evaluate" _zarn_cli zarn-cli e
expect "--tab" _zarn_cli zarn-cli export run.ovx --ta
expect "--picture --plain" _zarn_cli zarn-cli export run.ovx --p
expect "Bragg Planck Transmission Moseley" _zarn_cli zarn-cli export run.ovx --tab ""
expect "Planck" _zarn_cli zarn-cli formula run.ovx --tab Pl
expect "--force" _zarn_cli zarn-cli record --port /dev/ttyS0 --f
expect "--until-stop" _zarn_cli zarn-cli monitor --u
expect "--yes" _zarn_cli zarn-cli firmware --y
expect "" _zarn_cli zarn-cli export run.ovx --out ""
expect "" _zarn_cli zarn-cli formula run.ovx -- --t
expect "" _zarn_cli zarn-cli nonsense --t
expect "--anode" _zarn_sim zarn-sim --an
expect "Mo Cu" _zarn_sim zarn-sim --anode ""
expect "NaCl LiF" _zarn_sim zarn-sim --crystal ""
expect "classroom" _zarn_sim zarn-sim --speed 20 --programme c
expect "none" _zarn_sim zarn-sim --absorber n
expect "" _zarn_sim zarn-sim --speed ""
expect "--loader --loader-fault" _zarn_sim zarn-sim --loader

# Every command the completion names, and every option of it, is taken:
# "zarn-cli COMMAND OPTION [VALUE] --help" shows the usage text only when
# the command knows OPTION and whether it takes a value.
commands=$(complete_words _zarn_cli zarn-cli "")
for command in $commands; do
  [ "$command" = --help ] && continue
  options=$(complete_words _zarn_cli zarn-cli "$command" --)
  values=" $(sed -n "s/^ *$command) values='\([^']*\)'.*/\1/p" "$completions/zarn-cli") "
  for option in $options; do
    [ "$option" = --help ] && continue
    line=("$command" "$option")
    [[ $values == *" $option "* ]] && line+=(x)
    if ! "$zarn_cli" "${line[@]}" --help > /dev/null 2>&1; then
      echo "FAIL: zarn-cli ${line[*]} --help: $option is not taken as the completion offers it"
      failures=$((failures + 1))
    fi
  done
done
if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "completion: all cases passed"
