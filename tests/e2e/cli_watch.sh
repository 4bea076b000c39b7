#!/usr/bin/env bash
# pkbrle-cli watch against a writer that rewrites a packed saved game three
# times: renamed over, in place at once, and in place slowly in pieces. Each
# rewrite prints one version and its changes, never a half-written one; the
# file's removal ends the watch, and so does Ctrl-C.
# Usage: cli_watch.sh PKBRLE_CLI
set -uo pipefail
export LC_ALL=C
cli=$(realpath "$1")
folder=$(mktemp -d)
watcher=
trap '[ -n "$watcher" ] && kill "$watcher" 2>/dev/null; rm -rf "$folder"' EXIT
cd "$folder" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A 16-byte header and four path elements, byte 2 of each its number, with
# the changes given as "offset value" pairs in decimal.
image() {
  local bytes=() i
  for i in $(seq 16); do bytes+=(171); done
  for i in 0 1 2 3; do bytes+=(4 0 "$i" 0 0 0 0 0); done
  while [ $# -gt 1 ]; do bytes[$1]=$2; shift 2; done
  printf "$(printf '\\%03o' "${bytes[@]}")"
}
# NAME.packed: the image with the changes, packed.
packed() {
  local name=$1
  shift
  image "$@" >image && "$cli" encode --kind sv4 -o "$name.packed" image >/dev/null && rm image
}

# Waits until the watch has printed a line matching $1.
wait_for() {
  local tries
  for tries in $(seq 150); do
    grep -q -- "$1" out && return 0
    sleep 0.1
  done
  fail "no line '$1' in: $(cat out)"
  return 1
}
# The bytes the watch has read so far: the watched file is all it reads.
bytes_read() { sed -n 's/^rchar: //p' "/proc/$watcher/io"; }
# Waits until the watch has read more than $1 bytes.
wait_for_read() {
  local tries
  for tries in $(seq 150); do
    [ "$(bytes_read)" -gt "$1" ] && return 0
    sleep 0.1
  done
  fail "the watch read the file no more after $1 bytes"
  return 1
}
# The output without the times at the start of version lines.
untimed() { sed -E 's/^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} //' out; }

packed v1 && mv v1.packed park.sv4
"$cli" watch park.sv4 >out 2>err &
watcher=$!
wait_for "version 1:"

packed v2 3 7 && mv v2.packed park.sv4  # renamed over
wait_for "version 2:"

packed v3 3 7 29 1 && cat v3.packed >park.sv4  # in place at once
wait_for "version 3:"

packed v4 3 7 29 1 41 9 && size=$(stat -c %s v4.packed)  # in place, in three pieces
head -c 10 v4.packed >park.sv4
sleep 0.1
head -c 20 v4.packed | tail -c 10 >>park.sv4
sleep 0.1
tail -c +21 v4.packed >>park.sv4
wait_for "version 4:"
[ "$(stat -c %s park.sv4)" = "$size" ] || fail "the pieces make the file"

# Once the file has stood still, the watch reads it once more: a version it
# took again from that read would be printed before the removal below.
wait_for_read "$(bytes_read)"
rm park.sv4
wait_for "deleted: watching stopped"
wait "$watcher"
status=$?
watcher=
[ "$status" = 1 ] || fail "watch ended by the removal: status $status, expected 1"

expected="version 1: 48 bytes, decoded
version 2: 48 bytes, decoded
000003 000003
map elements: 0 changed, 0 added, 0 removed
version 3: 48 bytes, decoded
000018 #1 path -> path bytes 5
map elements: 1 changed, 0 added, 0 removed
path elements: 1 changed, 0 added, 0 removed
version 4: 48 bytes, decoded
000028 #3 path -> path bytes 1
map elements: 1 changed, 0 added, 0 removed
path elements: 1 changed, 0 added, 0 removed
park.sv4 deleted: watching stopped"
[ "$(untimed)" = "$expected" ] || fail "watch printed:
$(cat out)
expected (times left out):
$expected"
[ ! -s err ] || fail "watch wrote to standard error: $(cat err)"

# --json and --bytes: one object per version; Ctrl-C ends the watch with status 0.
packed v1 && mv v1.packed park.sv4
"$cli" watch --json --bytes park.sv4 >out 2>err &
watcher=$!
wait_for '"version":1'
packed v2 3 7 && mv v2.packed park.sv4
wait_for '"version":2'
kill -INT "$watcher"
wait "$watcher"
status=$?
watcher=
[ "$status" = 0 ] || fail "watch ended by Ctrl-C: status $status, expected 0"
grep -qE '^\{"version":2,"time":"[0-9:.]{12}","size":48,"packed":true,"previous_size":48,"runs":\[\{"start":3,"end":3\}\]\}$' out ||
  fail "watch --json --bytes printed: $(cat out)"

"$cli" watch none >out 2>err
status=$?
[ "$status" = 2 ] && [ "$(cat err)" = "pkbrle-cli: Cannot open file none: No such file or directory" ] ||
  fail "watching a missing file: status $status, $(cat err)"

[ "$failures" -eq 0 ] && echo "watch: all checks passed"
exit $((failures > 0))
