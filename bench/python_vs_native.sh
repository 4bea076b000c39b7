#!/usr/bin/env bash
# The Python module's decode and encode beside the native core's on the same
# 64 MiB mixed image, medians of 11 rounds each, in turn. BUILD is a build
# with -DPKBRLE_BENCH=ON and the module (scripts/python.sh's build works).
set -euo pipefail
build=${1:-build-bench}
rounds=${2:-11}
image=$(mktemp)
trap 'rm -f "$image"' EXIT
"$build/bench/make_bench_image" 64 > "$image"
for turn in 1 2; do
  echo "native, turn $turn:"; "$build/bench/codec_time" "$image" "$rounds"
  echo "python, turn $turn:"
  PYTHONPATH="$build/python" /usr/bin/python3 - "$image" "$rounds" <<'PY'
import statistics, sys, time
import pkbrle
image = open(sys.argv[1], "rb").read()
rounds = int(sys.argv[2])
def median(work):
    times = []
    for _ in range(rounds):
        start = time.perf_counter(); work(); times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)
packed = pkbrle.encode(image)
print(f"encode {median(lambda: pkbrle.encode(image)):.2f}")
print(f"decode {median(lambda: pkbrle.decode(packed)):.2f}")
assert pkbrle.decode(packed) == image
PY
done
