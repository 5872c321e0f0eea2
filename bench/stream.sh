#!/usr/bin/env bash
# A 38400 bit/s stream from the virtual module for 60 s (or $1 s), with the log off and then on
# (or only as $2 says: off, on). Runs of several minutes print the resident memory every minute
# and its growth over the second half. QUILMAR_BUILD names another build folder than build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILMAR_BUILD:-$root/build}
seconds=${1:-60}
modes=${2:-off on}
source "$root/scripts/lib/say-why.sh"
printf '%-44s %13s %10s\n' "figure ($seconds s of stream)" "measured" "target"
for mode in $modes; do
  "$build/bench/bench_stream" "$seconds" "$mode"
done
