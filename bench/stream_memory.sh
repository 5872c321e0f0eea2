#!/usr/bin/env bash
# The window's memory under a long stream: a module streaming at 38400 bit/s into the real main
# window for N minutes (default 10), with the diagnostic log off and then on (or only as $2 says:
# off, on). Prints the resident memory after N minutes, the text the traffic view keeps and the
# memory growth per kB of it, the diagnostic lines held in memory and the log files written at
# close. Both the view and the log keep their newest lines up to a bound, so the memory after N
# minutes stays level once the bounds are reached (after about two minutes).
# QUILMAR_BUILD names another build folder than build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILMAR_BUILD:-$root/build}
minutes=${1:-10}
modes=${2:-off on}
source "$root/scripts/lib/say-why.sh"
if [[ ! $minutes =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/stream_memory.sh [minutes] [off|on]" >&2
  exit 2
fi
printf '%-44s %13s %10s\n' "figure ($minutes min of stream)" "measured" "target"
figures="after minute $minutes,|resident memory growth,|traffic view text|per kB of view text|held in memory|at close|per byte"
for mode in $modes; do
  "$build/bench/bench_stream" $((minutes * 60)) "$mode" | grep -E "$figures"
done
