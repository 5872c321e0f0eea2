#!/usr/bin/env bash
# Starts the real program under Xvfb, in a folder of its own, and prints how long it takes until
# the splash and the main window are mapped on screen, then the program's resident memory and CPU
# use over 10 s at rest.
# Targets: main window within 0.65 s, under 1 % of one core at rest, under 60 MB resident.
# Usage: bench/startup.sh [path to quilmar]   (default: build/quilmar; build it first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/quilmar}
rest_seconds=10

source "$root/scripts/lib/private-x.sh"
source "$root/scripts/lib/window-events.sh"
source "$root/scripts/lib/say-why.sh"

work=$(mktemp -d)
cp "$binary" "$work/quilmar"
program=""
watcher=""
private_x_pid=""
cleanup() {
  [[ -n "$program" ]] && kill "$program" 2>/dev/null || true
  [[ -n "$watcher" ]] && kill "$watcher" 2>/dev/null || true
  [[ -n "$private_x_pid" ]] && kill "$private_x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_private_x

record_window_events "$work/events"
watcher=$window_events_pid

start_us=${EPOCHREALTIME/./}
(cd "$work" && exec ./quilmar 2>/dev/null) &
program=$!
shown_us=""
while [[ -z "$shown_us" ]]; do
  sleep 0.05
  shown_us=$(mapped_at 0 882 651 || true)
  if ((${EPOCHREALTIME/./} - start_us > 10000000)); then
    echo "main window did not appear within 10 s" >&2
    exit 1
  fi
done
splash_us=$(mapped_at 0 375 86 || true)

sleep 3 # let the splash finish its slide
cpu_ticks() { awk '{print $14 + $15}' "/proc/$program/stat"; }
ticks_per_second=$(getconf CLK_TCK)
before=$(cpu_ticks)
sleep "$rest_seconds"
after=$(cpu_ticks)
rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$program/status")

ms_since_start() { echo $((($1 - start_us) / 1000)); }
cpu_percent=$(awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$rest_seconds" \
  'BEGIN {printf "%.2f", 100 * t / hz / s}')
printf '%-38s %10s %10s\n' "figure" "measured" "target"
[[ -n "$splash_us" ]] && printf '%-38s %7d ms %10s\n' "process start to splash shown" "$(ms_since_start "$splash_us")" "-"
printf '%-38s %7d ms %7s ms\n' "process start to main window shown" "$(ms_since_start "$shown_us")" "650"
printf '%-38s %7.1f MB %7s MB\n' "resident memory at rest" "$(awk -v k="$rss_kb" 'BEGIN {print k / 1024}')" "60"
printf '%-38s %8s %% %8s %%\n' "CPU of one core at rest (${rest_seconds} s)" "$cpu_percent" "1"
