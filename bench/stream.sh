#!/usr/bin/env bash
# A 38400 bit/s stream from the virtual module for 60 s (or $1 s), with the log off and then on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
printf '%-44s %13s %10s\n' "figure ($seconds s of stream)" "measured" "target"
"$root/build/bench/bench_stream" "$seconds" off 2>/dev/null
"$root/build/bench/bench_stream" "$seconds" on 2>/dev/null
