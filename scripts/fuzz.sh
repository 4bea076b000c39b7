#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the sanitizers, and runs each
# for SECONDS (default 60) from its committed corpus. New inputs go to a
# scratch folder, crashes to build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/setup.sh
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DPKBRLE_FUZZ=ON -DPKBRLE_SANITIZE=ON \
  -DPKBRLE_GUI=OFF -DPKBRLE_TESTS=OFF >/dev/null
cmake --build build-fuzz
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  mkdir -p "$scratch/$name"
  # The codec and value search targets run once on each instruction path (the processor's
  # missing paths fall back to its best); the others on the default path.
  paths=default
  [[ $name == decode_fuzz || $name == roundtrip_fuzz || $name == value_search_fuzz ]] && paths="portable sse2 sse4.1 avx2"
  # The element comparison reaches every branch with a few hundred bytes (its
  # limits come from the input); longer inputs only slow each run down.
  options=()
  [[ $name == mapcompare_fuzz ]] && options=(-max_len=1024)
  for path in $paths; do
    echo "fuzz: $name for ${seconds}s, path $path"
    log="$scratch/$name.$path.log"
    if ! PKBRLE_SIMD=${path#default} build-fuzz/fuzz/"$name" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix=build-fuzz/"$name"- "$scratch/$name" fuzz/corpus/"$name" >"$log" 2>&1; then
      tail -n 60 "$log"
      exit 1
    fi
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log"
  done
done
