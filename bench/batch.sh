#!/usr/bin/env bash
# A production batch on virtual modules that swap themselves after each verified set (out of the
# jig for 100 ms, then a fresh module in): modules a minute with one jig and with eight at once,
# and one module's time from its first answer to its report row at 9600 bit/s (the row's own time,
# the program's clock to the millisecond); then the checks of
# the largest plan (65,536 rows), alone and against a report of all its rows done: time and peak
# memory. Targets: one jig at least 100 modules a minute; eight jigs at least 7 times one jig's
# rate; one module in under 0.5 s plus the module's own answer delays; the largest plan checked in
# under 2 s and 64 MB.
# Usage: bench/batch.sh [rows per jig]   (build first: scripts/build)
set -euo pipefail
# The same plans run again and again: their IDs would be given already in a records store.
export QUILMAR_RECORDS=none
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILMAR_BUILD:-$root/build}
rows_per_jig=${1:-20}
source "$root/scripts/lib/say-why.sh"
source "$root/scripts/lib/virtual-module.sh"

work=$(mktemp -d)
modules=()
cleanup() {
  pkill -P $$ sleep 2>/dev/null || true # the modules' inputs: closing them ends the modules
  for pid in "${modules[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_virtual_module
  rm -rf "$work"
}
trap cleanup EXIT

# Starts `count` swapping modules; their lines in $jigs. Each runs while its input stays open.
start_jigs() {
  local count=$1 i
  jigs=()
  for ((i = 0; i < count; ++i)); do
    sleep 3600 | "$build/quilmar-vmodule" --swap-after-set 100 >"$work/jig$count-$i.out" 2>&1 &
    modules+=($!)
  done
  for ((i = 0; i < count; ++i)); do
    for _ in $(seq 100); do [[ -s "$work/jig$count-$i.out" ]] && break; sleep 0.02; done
    jigs+=("$(head -1 "$work/jig$count-$i.out")")
  done
}

# `rows` rows from module ID 1000, or from `first`.
write_plan() {
  local rows=$1 plan=$2 first=${3:-1000} i
  echo "id,net,power,baud,channel,user" >"$plan"
  echo "$first,0001,1,4,10,0000" >>"$plan"
  for ((i = 1; i < rows; ++i)); do echo "next,0001,1,4,10,0000" >>"$plan"; done
}

# Modules a minute for a batch over $1 jigs, in $rate.
rate_with_jigs() {
  local count=$1 rows=$((rows_per_jig * $1)) ports=() start end
  start_jigs "$count"
  for jig in "${jigs[@]}"; do ports+=(--port "$jig"); done
  write_plan "$rows" "$work/plan$count.csv"
  start=${EPOCHREALTIME/./}
  "$build/quilmar-cli" batch --plan "$work/plan$count.csv" --report "$work/report$count.csv" \
    "${ports[@]}" >/dev/null
  end=${EPOCHREALTIME/./}
  rate=$((rows * 60000000 / (end - start)))
}

rate_with_jigs 1
one=$rate
rate_with_jigs 8
eight=$rate

# One module already in its jig: from the module's first answer to its report row, as the program's
# own clock stamps the row (to the millisecond) when it writes it.
start_virtual_module "$build/quilmar-vmodule" --stamp
write_plan 1 "$work/single.csv"
"$build/quilmar-cli" batch --plan "$work/single.csv" --report "$work/single-report.csv" \
  --port "$module_device" {module_input}>&- >/dev/null
reported=$(python3 - "$work/single-report.csv" <<'PY'
import csv, datetime, sys
rows = [row for row in csv.DictReader(open(sys.argv[1], newline="")) if row["result"] == "ok"]
print(round(datetime.datetime.fromisoformat(rows[-1]["time"]).timestamp() * 1_000_000))
PY
)
# The module answers the query it received at once.
answered=$(awk '/ RX AA 5C/ {print $1; exit}' "$module_output")
module_us=$((reported - answered))
# A pseudo-terminal passes bytes at once; a real line at 9600 bit/s takes 10 bits a byte. After
# the first answer: the version read (18 out, 3 back), the set (18, 18), the check (18, 18).
line_us=$(((18 + 3 + 18 + 18 + 18 + 18) * 10 * 1000000 / 9600))

# The largest plan, and a report that has done all of it: what a resumed batch reads first.
write_plan 65536 "$work/largest.csv" 0000
python3 - "$work/largest.csv" "$work/largest-report.csv" <<'PY'
import sys
rows = sum(1 for _ in open(sys.argv[1])) - 1
with open(sys.argv[2], "w", newline="") as report:
    report.write("time,port,row,version,before,after,result,detail,id\r\n")
    for row in range(1, rows + 1):
        ident = row - 1
        frame = [0xAA, 0x5C, ident >> 8, ident & 0xFF, 0x00, 0x01, 0, 0x01, 0, 0x04, 0, 0x10,
                 0, 0, 0, 0x12, 0]
        frame.append(sum(frame) & 0xFF)
        after = " ".join("%02X" % byte for byte in frame)
        report.write("2026-01-01T00:00:00+00:00,/dev/ttyUSB0,%d,1.05,%s,%s,ok,,%04X\r\n"
                     % (row, after, after, ident))
PY
# Milliseconds and peak resident kilobytes of a check (no port is opened).
measure_check() {
  python3 - "$build/quilmar-cli" "$@" <<'PY'
import resource, subprocess, sys, time
start = time.monotonic()
subprocess.run([sys.argv[1], "batch", "--check", "--plan", sys.argv[2], "--report", sys.argv[3]],
               check=True, stdout=subprocess.DEVNULL)
elapsed = time.monotonic() - start
print(round(elapsed * 1000), resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
}
read -r plan_ms plan_kb < <(measure_check "$work/largest.csv" "$work/no-report.csv")
read -r resume_ms resume_kb < <(measure_check "$work/largest.csv" "$work/largest-report.csv")

printf '%-52s %10s %12s\n' "figure" "measured" "target"
printf '%-52s %10d %12s\n' "modules a minute, one jig" "$one" ">= 100"
printf '%-52s %10d\n' "modules a minute, eight jigs at once" "$eight"
printf '%-52s %10s %12s\n' "eight jigs ÷ one jig" "$(awk -v a="$eight" -v b="$one" 'BEGIN {printf "%.1f", a / b}')" ">= 7"
printf '%-52s %10s\n' "one module, first answer to report row (ms, pty)" \
  "$(awk -v us="$module_us" 'BEGIN {printf "%.1f", us / 1000}')"
printf '%-52s %10s %12s\n' "  with the bytes' time on a 9600 bit/s line (ms)" \
  "$(awk -v us="$((module_us + line_us))" 'BEGIN {printf "%.1f", us / 1000}')" "< 500"
printf '%-52s %10d %12s\n' "65,536-row plan checked (ms)" "$plan_ms" "< 2000"
printf '%-52s %10.1f %12s\n' "  peak memory (MB)" "$(awk -v kb="$plan_kb" 'BEGIN {print kb / 1024}')" "< 64"
printf '%-52s %10d %12s\n' "  with a report of every row done (ms)" "$resume_ms" "< 2000"
printf '%-52s %10.1f %12s\n' "  peak memory (MB)" "$(awk -v kb="$resume_kb" 'BEGIN {print kb / 1024}')" "< 64"
