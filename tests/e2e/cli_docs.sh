#!/usr/bin/env bash
# The manual pages render without a warning and describe every option that
# pkbrle-cli's help lists, under the right command; bash completion offers
# the commands, the options and the files that fit.
# Usage: cli_docs.sh PKBRLE_CLI MAN_FOLDER COMPLETION
set -uo pipefail
export LC_ALL=C.UTF-8
cli=$1 man_folder=$2 completion=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# --- manual pages ----------------------------------------------------------

for page in "$man_folder"/pkbrle.1 "$man_folder"/pkbrle-cli.1; do
  # As lintian renders them.
  warnings=$(MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings: $warnings"
done
page=$(MANWIDTH=250 man -l "$man_folder"/pkbrle-cli.1 2>/dev/null)

# The options in the Options: part of a help text, one a line.
options_of() { sed -n '/^Options:/,$p' | grep -oE '^  -[^ ,]+(, -[^ ]+)?' | tr -d ' ' | tr ',' '\n'; }
# The lines of the rendered page from the heading matching $1 to the next heading.
part_of_page() { awk -v head="$1" '$0 ~ head { on = 1; print; next } on && /^(   )?[^ ]/ { on = 0 } on' <<<"$page"; }
# A command is one word, or two ("patch create"); one a line.
commands=$("$cli" --help | sed -n 's/^  pkbrle-cli \([a-z]*\( [a-z][a-z]*\)\{0,1\}\)\( .*\)\{0,1\}$/\1/p')
[ "$(wc -l <<<"$commands")" -ge 6 ] || fail "pkbrle-cli --help lists the commands: $commands"

check_options() {  # where, help text, part of the page, options described elsewhere
  local option
  for option in $(options_of <<<"$2" | grep -vxE -- "${4:-}"); do
    # An option is described where it starts an indented line: "-o OUT", "-h, --help".
    grep -qE -- "^ +(-[a-z-]+, )?$option([ ,]|\$)" <<<"$3" || fail "$1: $option is not in the manual page"
  done
}
check_options "pkbrle-cli" "$("$cli" --help)" "$(part_of_page '^OPTIONS')"
while read -r command; do
  part=$(part_of_page "^   $command ")
  [ -n "$part" ] || fail "the manual page has no part for $command"
  # -h and --help are every command's: the page describes them once, under OPTIONS.
  # shellcheck disable=SC2086 # a command of two words is two arguments
  check_options "$command" "$("$cli" $command --help)" "$part" '-h|--help'
done <<<"$commands"

# --- completion ------------------------------------------------------------

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" && touch PARK.SV4 PARK.SV4DECODED ride.td4 RIDE.TD4ENCODED notes.txt && mkdir sub
# Completes the words given (the last one is being typed) as bash does on Tab.
complete_words() {
  bash -c '
    source /usr/share/bash-completion/bash_completion && source "$1" && shift
    function=$(complete -p pkbrle-cli | sed -n "s/.*-F \([^ ]*\).*/\1/p")
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    "$function" pkbrle-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | xargs' _ "$completion" "$@"
}
expect_completion() {  # expected, words...
  local expected=$1 got
  shift
  got=$(PATH=$(dirname "$cli"):$PATH complete_words "$@")
  [ "$got" = "$expected" ] || fail "completing '$*': got '$got', expected '$expected'"
}
expect_completion "decode diff" pkbrle-cli d
expect_completion "--help --version" pkbrle-cli --
expect_completion "elements encode" pkbrle-cli help e
expect_completion "sv4 td4" pkbrle-cli encode --kind ""
expect_completion "fence/wall" pkbrle-cli elements --kind f
expect_completion "PARK.SV4DECODED sub" pkbrle-cli elements ""
expect_completion "PARK.SV4 RIDE.TD4ENCODED ride.td4 sub" pkbrle-cli decode ""
expect_completion "PARK.SV4 RIDE.TD4ENCODED ride.td4 sub" pkbrle-cli verify PARK.SV4 ""
expect_completion "PARK.SV4DECODED sub" pkbrle-cli encode -o x ""
expect_completion "PARK.SV4DECODED sub" pkbrle-cli inspect ""
expect_completion "PARK.SV4 RIDE.TD4ENCODED ride.td4 sub" pkbrle-cli inspect --decode ""
expect_completion "PARK.SV4 PARK.SV4DECODED RIDE.TD4ENCODED notes.txt ride.td4 sub" pkbrle-cli diff ""
expect_completion "" pkbrle-cli find --hex ""
expect_completion "1 2 4" pkbrle-cli changes --width ""
expect_completion "" pkbrle-cli changes --by ""
expect_completion "1 2 4 8" pkbrle-cli find --value 5 --width ""
expect_completion "" pkbrle-cli find --value ""
expect_completion "" pkbrle-cli changes --start ""
expect_completion "csv markdown" pkbrle-cli diff --format ""
expect_completion "decode diff" pkbrle-cli help d
expect_completion "patch" pkbrle-cli p
expect_completion "apply create info merge" pkbrle-cli patch ""
expect_completion "info" pkbrle-cli help patch i
expect_completion "bps ips text" pkbrle-cli patch create --format ""
expect_completion "PARK.SV4 PARK.SV4DECODED RIDE.TD4ENCODED notes.txt ride.td4 sub" pkbrle-cli patch apply ""
# Every option of every command's help, and only those.
while read -r command; do
  # shellcheck disable=SC2086 # a command of two words is two words
  expect_completion "$("$cli" $command --help | options_of | sort | xargs)" pkbrle-cli $command -
done <<<"$commands"
rm -f PARK.SV4 ride.td4 RIDE.TD4ENCODED
expect_completion "PARK.SV4DECODED notes.txt sub" pkbrle-cli decode ""

[ "$failures" -eq 0 ] && echo "manual pages and completion: all checks passed"
exit $((failures > 0))
