#!/usr/bin/env bash
# This tool beside the serial terminals users have today (CuteCom, gtkterm), in one run under a
# private X server: time from exec to the first window and to the main window, resident memory
# and CPU over 10 s at rest, then CPU, memory growth and the worst event-loop stall while a virtual
# module streams 3840 bytes a second at the open port for 30 s. Prints one table with the ratios.
# Targets: at rest and under the stream no worse than the lighter peer; the splash within 0.2 s.
# Installs cutecom and gtkterm (Debian) if missing. Run scripts/build first.
# Both peers close a port whose modem lines cannot be read, as a pseudo-terminal's cannot; they run
# with bench/pty_modem_lines.c loaded so the line reads as a real adapter's would.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rest_seconds=10
stream_seconds=${1:-30}
if ! command -v cutecom >/dev/null || ! command -v gtkterm >/dev/null || ! command -v xdotool >/dev/null; then
  sudo=""
  ((EUID == 0)) || sudo=sudo
  $sudo apt-get install -y -qq --no-install-recommends cutecom gtkterm xdotool >/dev/null
fi
source "$root/scripts/lib/private-x.sh"
source "$root/scripts/lib/window-events.sh"
source "$root/scripts/lib/virtual-module.sh"
source "$root/scripts/lib/say-why.sh"

work=$(mktemp -d)
private_x_pid=""
watcher=""
program=""
cleanup() {
  [[ -n "$program" ]] && kill "$program" 2>/dev/null || true
  [[ -n "$watcher" ]] && kill "$watcher" 2>/dev/null || true
  stop_virtual_module
  [[ -n "$private_x_pid" ]] && kill "$private_x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
shim="$work/pty_modem_lines.so"
"$(command -v gcc || command -v cc)" -O2 -shared -fPIC -o "$shim" "$root/bench/pty_modem_lines.c" -ldl
start_private_x
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" # peers keep their settings here
mkdir -p "$XDG_CONFIG_HOME"

# A desktop session has run a GTK program before this one: the first leaves its chosen visuals on
# the root window and later ones skip loading OpenGL, about 50 MB less each. One short start here.
gtkterm -p /dev/null >/dev/null 2>&1 &
for _ in $(seq 100); do xprop -root GDK_VISUALS 2>/dev/null | grep -q = && break; sleep 0.05; done
kill $! 2>/dev/null || true

record_window_events "$work/events"
watcher=$window_events_pid

# A module on a fresh pseudo-terminal; "--stream" makes it send without pause.
start_module() {
  start_virtual_module "$root/build/quilmar-vmodule" "$@"
  device=$module_device
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }

# Starts a program and measures its start-up and its rest. Sets: first_ms main_ms rest_mb rest_cpu.
measure_start() {
  local name=$1
  shift
  local mark=${EPOCHREALTIME/./}
  "$@" >/dev/null 2>&1 {module_input}>&- & # the program must not keep the module alive
  program=$!
  local first=""
  for _ in $(seq 200); do
    first=$(first_map_since "$mark")
    [[ -n "$first" ]] && break
    sleep 0.05
  done
  sleep 3
  local main=$first
  if [[ "$name" == quilmar ]]; then main=$(mapped_at "$mark" 882 651); fi
  first_ms=$(((first - mark) / 1000))
  main_ms=$(((main - mark) / 1000))
  local before after hz
  hz=$(getconf CLK_TCK)
  before=$(cpu_ticks "$program")
  sleep "$rest_seconds"
  after=$(cpu_ticks "$program")
  rest_mb=$(awk -v k="$(rss_kb "$program")" 'BEGIN {printf "%.1f", k / 1024}')
  rest_cpu=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$rest_seconds" 'BEGIN {printf "%.2f", 100 * t / hz / s}')
}

# Streams at the program's open port. Sets: stream_cpu stream_growth_mb stall_ms.
measure_stream() {
  local hz before after start_kb stall=0
  hz=$(getconf CLK_TCK)
  start_kb=$(rss_kb "$program")
  before=$(cpu_ticks "$program")
  local end=$((SECONDS + stream_seconds))
  # Responsiveness: how long the program takes to answer a window-system request while it works.
  while ((SECONDS < end)); do
    local t0=${EPOCHREALTIME/./}
    xdotool getwindowname "$window" >/dev/null 2>&1 || true
    xdotool windowmove --sync "$window" 10 10 >/dev/null 2>&1 || true
    local took=$(((${EPOCHREALTIME/./} - t0) / 1000))
    ((took > stall)) && stall=$took
    sleep 0.5
  done
  after=$(cpu_ticks "$program")
  stream_cpu=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$stream_seconds" 'BEGIN {printf "%.2f", 100 * t / hz / s}')
  stream_growth_mb=$(awk -v a="$(rss_kb "$program")" -v b="$start_kb" 'BEGIN {printf "%.1f", (a - b) / 1024}')
  stall_ms=$stall
}

declare -A result
run_tool() {
  local name=$1
  start_module --stream 3840
  case $name in
    quilmar)
      mkdir -p "$work/quilmar"
      cp "$root/build/quilmar" "$work/quilmar/"
      settings_naming_the_module "$work/quilmar"
      measure_start quilmar "$work/quilmar/quilmar"
      window=$(xdotool search --name "模块设置工具" | head -1)
      eval "$(xdotool getwindowgeometry --shell "$window")"
      xdotool mousemove $((X + 80)) $((Y + 50)) click 1 # 打开端口
      ;;
    gtkterm)
      # With a configuration file of its own it starts without its first-run notice.
      printf '[default]\nport\t= %s\nspeed\t= 38400\n' "$device" >"$XDG_CONFIG_HOME/.gtktermrc"
      measure_start gtkterm env LD_PRELOAD="$shim" gtkterm -p "$device" -s 38400
      window=$(xdotool search --pid "$program" --name GTKTerm | head -1)
      # It drops at start-up a port the device manager does not list; F5 opens it again.
      eval "$(xdotool getwindowgeometry --shell "$window")"
      xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key F5
      ;;
    cutecom)
      mkdir -p "$XDG_CONFIG_HOME/CuteCom"
      printf '[sessions]\n1\\BaudRate=38400\n1\\Device=%s\n1\\OpenMode=3\n1\\autoReconnect=true\n1\\name=Default\nsize=1\n' \
        "$device" >"$XDG_CONFIG_HOME/CuteCom/CuteCom5.conf"
      measure_start cutecom env LD_PRELOAD="$shim" cutecom
      window=$(xdotool search --pid "$program" | tail -1)
      eval "$(xdotool getwindowgeometry --shell "$window")"
      xdotool mousemove $((X + 50)) $((Y + 43)) click 1 # Open
      ;;
  esac
  sleep 1
  local opened=no
  for fd in /proc/"$program"/fd/*; do
    [[ "$(readlink "$fd" 2>/dev/null)" == "$device" ]] && opened=yes
  done
  measure_stream
  result[$name]="$first_ms $main_ms $rest_mb $rest_cpu $stream_cpu $stream_growth_mb $stall_ms $opened"
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=""
}

for tool in quilmar gtkterm cutecom; do run_tool "$tool"; done

ratio() {
  [[ "$1" =~ ^[0-9.]+$ && "$2" =~ ^[0-9.]+$ ]] || { printf -- "-"; return; }
  awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'
}
read -r q_first q_main q_mb q_cpu q_scpu q_grow q_stall q_open <<<"${result[quilmar]}"
printf '%-34s %10s %10s %10s %12s %12s\n' "figure" "quilmar" "gtkterm" "cutecom" "÷ gtkterm" "÷ cutecom"
row() {
  local label=$1 index=$2 ours=$3
  read -r -a g <<<"${result[gtkterm]}"
  read -r -a c <<<"${result[cutecom]}"
  printf '%-34s %10s %10s %10s %12s %12s\n' "$label" "$ours" "${g[$index]}" "${c[$index]}" \
    "$(ratio "$ours" "${g[$index]}")" "$(ratio "$ours" "${c[$index]}")"
}
row "exec to first window (ms)" 0 "$q_first"
row "exec to main window (ms)" 1 "$q_main"
row "resident memory at rest (MB)" 2 "$q_mb"
row "CPU at rest (% of a core)" 3 "$q_cpu"
row "CPU under the stream (%)" 4 "$q_scpu"
row "memory growth, stream (MB)" 5 "$q_grow"
row "slowest answer, stream (ms)" 6 "$q_stall"
row "port open during the stream" 7 "$q_open"
