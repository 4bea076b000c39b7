#!/usr/bin/env bash
# The Windows build of pkbrle-cli under wine64: the command-line test suite run
# against it (the cases that only POSIX has left out), then Windows' own cases,
# each held to what the Linux build prints for the same command.
# Usage: wine_cli.sh PKBRLE-CLI.EXE CLI_TESTS LINUX_PKBRLE_CLI
set -uo pipefail
exe=$(realpath "$1") cli_tests=$(realpath "$2") linux_cli=$(realpath "$3")
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all LC_ALL=C.UTF-8
trap '"$wineserver" -k 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A fresh prefix takes its first start (many seconds); a server kept running
# makes every later start short. Now and then the first start leaves a prefix
# that cannot load kernel32.dll, where every program fails; it is then made
# once more.
make_prefix() {
  "$wine" wineboot.exe --init >/dev/null 2>&1
  "$wine" cmd.exe /c exit >/dev/null 2>&1
}
if ! make_prefix; then
  echo "wine_cli: the prefix once more"
  "$wineserver" -k 2>/dev/null
  rm -rf "$WINEPREFIX"
  make_prefix || fail "wine starts no program in a fresh prefix"
fi
"$wineserver" -p

# --- the suite ---------------------------------------------------------------

# Left out, with the reason: the limits and devices of POSIX (a file size
# limit, /dev/full, FIFOs, a terminal, peak memory of the process: wine's own
# counts), and a name that is not UTF-8 (Windows names are UTF-16). Output onto
# its own input waits for the command line to read such an input whole before
# it writes: Windows does not replace a file that is open (see the case below).
posix_only='CliCodec.AFailedWriteKeepsTheOldFile:CliCodec.StreamsADecompressionBombInBoundedMemory'
posix_only+=':CliEncode.RefusesToOverwriteItsInputUnlessMinusOSaysSo'
# Hard links, a folder only root may write and a test run as nobody; an
# address-space limit and the peak memory of the process (wine's own).
posix_only+=':CliCodec.NeverWritesItsInputInPlace:CliMemory.*'
posix_only+=':CliChangesStreams.HoldAFewMegabytesWhateverTheSize'
posix_only+=':CliCodec.DecodesALargeFileInBoundedMemory'
posix_only+=':CliCodec.ShowsProgressOnlyOnATerminal:CliStandardOutput.*:CliJson.ABadByteInANameBecomesTheReplacementCharacter'
# A file name with a quote or a pipe, which Windows names cannot hold.
posix_only+=':CliFormat.NamesWithQuotesAndPipesAreEscaped'
# Now and then a program loses its connection to the wine server ("wine
# client error: recvmsg: Connection reset by peer"); the suite then runs once
# more, and a fault of ours fails both runs.
suite() { PKBRLE_CLI_RUNNER=$wine PKBRLE_CLI=$exe "$cli_tests" --gtest_brief=1 --gtest_filter="-$posix_only"; }
suite || { echo "wine_cli: the suite once more"; suite; } || fail "the command-line suite under wine"

# --- Windows' own cases ----------------------------------------------------------

cd "$work" && mkdir windows linux && cd windows || exit 2
# The triple (status, standard output, standard error) of one command, into
# the file $triple; standard input is the file $input.
input=/dev/null
run() {
  local triple=$1
  shift
  "$@" <"$input" >"$triple.out" 2>"$triple.err"
  { echo "status $?"; cat "$triple.out"; echo "stderr:"; cat "$triple.err"; } >"$triple"
}
windows() { run "$work/windows.triple" "$wine" "$exe" "$@" && cat "$work/windows.triple"; }
# The same command in the same files under Linux, from a copy of the folder.
same_as_linux() {
  run "$work/windows.triple" "$wine" "$exe" "$@"
  rm -rf ../linux && cp -a . ../linux
  (cd ../linux && run "$work/linux.triple" "$linux_cli" "$@")
  cmp -s "$work/windows.triple" "$work/linux.triple" ||
    fail "pkbrle-cli $*: Windows and Linux differ"$'\n'"$(diff -a "$work/windows.triple" "$work/linux.triple" | head -20)"
}
# An image with every byte value, line feeds and carriage returns among them.
python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 40 + b"\r\n\n\r" * 100)' >image.bin
"$linux_cli" encode -o packed.SV4 image.bin

# Names in other scripts open, and output names keep them; JSON carries them.
name='Ärger été Ωμέγα 日本.SV4'
cp packed.SV4 "$name"
same_as_linux decode "$name"
same_as_linux verify --json "$name" packed.SV4 'missing ß.SV4'
same_as_linux diff --json --decode "$name" packed.SV4
cmp -s "${name}DECODED" image.bin || fail "decode of a Unicode name gives the image"

# Standard output carries the exact bytes; text lines end in a bare line feed.
same_as_linux decode -o - packed.SV4
input=packed.SV4 same_as_linux decode -
same_as_linux verify packed.SV4 image.bin
same_as_linux find --all --hex 0D0A image.bin

# A patch applied in place replaces each file whole, as on Linux; a packed one stays packed.
python3 -c 'import sys; b = bytearray(open("image.bin", "rb").read()); b[100:100] = b"NEW BYTES"; b[5000] ^= 1
sys.stdout.buffer.write(b)' >image2.bin
"$linux_cli" patch create -o change.bps image.bin image2.bin
same_as_linux patch apply -o out.SV4 change.bps packed.SV4
same_as_linux patch info --json --source packed.SV4 change.bps
cp packed.SV4 inplace.SV4 && cp image2.bin wrong.bin
result=$(windows patch apply --in-place change.bps inplace.SV4 wrong.bin)
[ "$(head -2 <<<"$result")" = $'status 1\ninplace.SV4: patched in place, packed and checked' ] ||
  fail "patch apply --in-place over two files, one wrong: $result"
"$linux_cli" decode -o - inplace.SV4 | cmp -s - image2.bin || fail "patch apply --in-place gives the patched image, packed"
cmp -s wrong.bin image2.bin || fail "patch apply --in-place leaves a wrong base as it was"

# NUL (any case) is written directly: nothing named NUL appears.
same_as_linux decode -o NUL packed.SV4
same_as_linux encode -o nul image.bin
[ -z "$(ls | grep -ix nul)" ] || fail "-o NUL made a file"

# A read-only file is refused and left as it was. (The Linux build's refusal
# is not compared: these tests may run as root, whom Linux lets write it.)
cp packed.SV4 readonly.bin && chmod a-w readonly.bin
result=$(windows decode -o readonly.bin packed.SV4)
[ "$result" = $'status 2\nstderr:\npkbrle-cli: Cannot create file readonly.bin: Permission denied' ] ||
  fail "a read-only file is refused: $result"
cmp -s readonly.bin packed.SV4 || fail "a refused read-only file keeps its bytes"

# A folder is neither read nor written.
mkdir folder.SV4
same_as_linux decode folder.SV4
same_as_linux decode -o folder.SV4 packed.SV4

# Output onto its own input never corrupts it: refused, the input keeps its
# bytes; done, it holds the whole output.
cp packed.SV4 self.SV4
result=$(windows decode -o self.SV4 self.SV4)
case $result in
  'status 0'*) cmp -s self.SV4 image.bin || fail "decode onto its own input gives the image" ;;
  *) cmp -s self.SV4 packed.SV4 || fail "decode onto its own input, refused, keeps it: $result" ;;
esac

# A file with a second hard link is written in place: both names see the new
# bytes. On a full disk (a small tmpfs, where the tests may mount one) both
# keep their old bytes.
cp image.bin linked.bin && ln linked.bin linked-too.bin
result=$(windows encode -o linked.bin image.bin)
[ "$result" = $'status 0\nstderr:' ] || fail "encode onto a hard-linked file: $result"
cmp -s linked-too.bin packed.SV4 || fail "a hard-linked file written in place shows the new bytes under both names"
mkdir small
if mount -t tmpfs -o size=64k tmpfs small 2>/dev/null; then
  head -c 8192 image.bin >small/linked.bin && ln small/linked.bin small/linked-too.bin
  cp small/linked.bin kept.bin
  python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 1024)' >wide.bin
  "$linux_cli" encode -o wide.SV4 wide.bin
  result=$(cd small && windows decode -o linked.bin ../wide.SV4)
  case $result in
    'status 2'*'No space left on device'*) ;;
    *) fail "decode onto a hard-linked file on a full disk fails: $result" ;;
  esac
  cmp -s small/linked-too.bin kept.bin || fail "a full disk leaves a hard-linked file as it was"
  umount small
else
  echo "wine_cli: no small tmpfs to fill (needs root); the full-disk case is left out"
fi

# Ctrl+C (wine turns SIGINT into the console's Ctrl+C) part way through a
# write leaves the old file and nothing else behind.
python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * (1 << 20))' >large.bin
cp packed.SV4 victim.SV4
"$wine" "$exe" encode -o victim.SV4 large.bin 2>/dev/null &
writer=$!
for _ in $(seq 200); do [ -n "$(ls -A | grep '^\.pkb')" ] && break; sleep 0.05; done
[ -n "$(ls -A | grep '^\.pkb')" ] || fail "the interrupted write had started (no temporary file seen)"
kill -INT "$writer"
wait "$writer"
cmp -s victim.SV4 packed.SV4 || fail "Ctrl+C keeps the old file"
[ -z "$(ls -A | grep '^\.pkb')" ] || fail "Ctrl+C leaves a temporary file: $(ls -A | grep '^\.pkb')"

[ "$failures" -eq 0 ] && echo "wine_cli: all passed"
exit $((failures > 0))
