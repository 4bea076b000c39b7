#!/usr/bin/env bash
# pkbrle-cli find --value beside find --hex over one 64 MiB file: 48 MiB of
# seeded pseudo-random bytes and 16 MiB of zeros (every fourth MiB), in the
# page cache. Each value search runs in pairs with a pattern search, both
# with --all, pinned to CPUS; one table row a search: the matches, the median
# wall times and the median of the paired ratios. The instruction path is the
# process's (PKBRLE_SIMD passes through).
#
#   bash bench/value_vs_hex.sh [BUILD_DIR] [RUNS] [CPUS]      (defaults: build 11 8,9)
#
# Benchmarking only; CI never runs this.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${2:-11}
cpus=${3:-8,9}
cli=$build/cli/pkbrle-cli
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 - "$scratch/big.bin" <<'PY'
import random, sys
random.seed(64)
with open(sys.argv[1], "wb") as out:
    for mib in range(64):
        out.write(bytes(1 << 20) if mib % 4 == 3 else random.randbytes(1 << 20))
PY
python3 - "$cli" "$scratch/big.bin" "$runs" "$cpus" <<'PY'
import statistics, subprocess, sys, time
cli, big, runs, cpus = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
rare = "DE AD BE EF 12"
# Each value search and the pattern search it is paired with: rare ranges
# beside a rare pattern; one byte, whose every value is common in random
# bytes, beside one byte; last, ranges whose keys' top 16 bits every zero has,
# so that the zeros' words are tested whole.
searches = [
    (("0xDEAD..0xDEAE", "--width", "2"), rare),
    (("0xDEAD..0xDEAE", "--width", "2", "--be"), rare),
    (("0xDEADBE00..0xDEADBEFF", "--width", "4"), rare),
    (("0xDEADBE00..0xDEADBEFF", "--width", "4", "--be"), rare),
    (("0xDEADBEEF00000000..0xDEADBEEFFFFFFFFF", "--width", "8"), rare),
    (("0xDEADBEEF00000000..0xDEADBEEFFFFFFFFF", "--width", "8", "--be"), rare),
    (("1e30..1e30", "--width", "4", "--float"), rare),
    (("1e300..1e300", "--width", "8", "--float"), rare),
    (("-34..-34", "--width", "1", "--signed"), "DE"),
    (("1..0xFFFF", "--width", "4"), rare),
    (("1..0xFFFFFFFFFFFF", "--width", "8"), rare),
]

def wall(command):
    start = time.perf_counter()
    done = subprocess.run(["taskset", "-c", cpus] + command, stdout=subprocess.PIPE, check=False)
    if done.returncode not in (0, 1):
        sys.exit(f"value_vs_hex: {' '.join(command)} failed")
    return time.perf_counter() - start, done.stdout.count(b"\n")

wall([cli, "find", "--hex", rare, "--all", big])
print("| search | matches | `--value` wall | `--hex` | `--hex` wall | ratio (median) |")
print("| --- | --- | --- | --- | --- | --- |")
for search, pattern in searches:
    command = [cli, "find", "--value", *search, "--all", big]
    hex_search = [cli, "find", "--hex", pattern, "--all", big]
    values, hexes, ratios = [], [], []
    for _ in range(runs):
        value, matches = wall(command)
        hex_wall, _ = wall(hex_search)
        values.append(value)
        hexes.append(hex_wall)
        ratios.append(value / hex_wall)
    print(f"| `--value {' '.join(search)}` | {matches} | {statistics.median(values) * 1e3:.0f} ms | `{pattern}` "
          f"| {statistics.median(hexes) * 1e3:.0f} ms | {statistics.median(ratios):.2f} |")
PY
