#!/usr/bin/env bash
# Starts the built program alone in a folder of its own under Xvfb, with a settings file naming a
# virtual module's device and two values to repair, and checks what a user would see first: the
# main window's title as the window system has it, and the settings file it repaired. Then closes
# the window as a user does, while the splash still runs, and checks that the program ends on its
# own, cleanly, with nothing reported on its error output (a sanitizer's report among others).
# Started again with its diagnostic log on, in English, it is sent SIGTERM, as a session's logout
# does: it closes as through its close box, and its log is written, in Chinese as always.
set -euo pipefail
binary=$1
version=$2
vmodule=$3

source "$(dirname "$0")/../scripts/lib/private-x.sh"
source "$(dirname "$0")/../scripts/lib/virtual-module.sh"

work=$(mktemp -d)
cp "$binary" "$work/quilmar"
program=""
private_x_pid=""
cleanup() {
  [[ -n "$program" ]] && kill "$program" 2>/dev/null || true
  stop_virtual_module
  [[ -n "$private_x_pid" ]] && kill "$private_x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_private_x
start_virtual_module "$vmodule"
device=$module_device
printf '[POPSetup]\r\nPort=%s\r\nDebug=yes\r\nHardwareMode=01\r\n' "$device" >"$work/Quilmar.ini"

(cd / && LC_ALL=C.UTF-8 exec "$work/quilmar" 2>"$work/stderr" {module_input}>&-) &
program=$!

# The window whose title holds $1, once it is there: its id, or nothing after ten seconds.
window_titled() {
  local found=""
  for _ in $(seq 200); do
    found=$(xwininfo -root -tree | awk -v title="$1" 'index($0, title) {print $1; exit}')
    [[ -n "$found" ]] && break
    sleep 0.05
  done
  echo "$found"
}

expected="Quilmar (ARV_B) 模块设置工具 Ver$version"
id=$(window_titled "模块设置工具")
[[ -n "$id" ]] || { echo "FAIL: no main window"; cat "$work/stderr"; exit 1; }

title=$(xprop -id "$id" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
[[ "$title" == "$expected" ]] || { echo "FAIL: title '$title', expected '$expected'"; exit 1; }

printf '[POPSetup]\r\nPort=%s\r\nDebug=False\r\nHardwareMode=0\r\n' "$device" >"$work/expected.ini"
cmp "$work/Quilmar.ini" "$work/expected.ini" || { echo "FAIL: settings file"; exit 1; }
"$(dirname "$0")/../scripts/lib/close-window" "$id"
for _ in $(seq 400); do kill -0 "$program" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$program" 2>/dev/null; then
  echo "FAIL: the program goes on after its window was closed"
  exit 1
fi
status=0
wait "$program" || status=$?
program=""
if grep -Eq 'Sanitizer|runtime error:' "$work/stderr"; then
  echo "FAIL: reported at exit:"
  cat "$work/stderr"
  exit 1
fi
[[ $status -eq 0 ]] || { echo "FAIL: exit status $status"; cat "$work/stderr"; exit 1; }

printf '[POPSetup]\r\nPort=%s\r\nDebug=True\r\nHardwareMode=0\r\n' "$device" >"$work/Quilmar.ini"
rm -f "$work"/Log*.log
(cd / && LC_ALL=en_US.UTF-8 exec "$work/quilmar" 2>"$work/stderr" {module_input}>&-) &
program=$!
id=$(window_titled "Quilmar (ARV_B) Module")
[[ -n "$id" ]] || { echo "FAIL: no English main window the second time"; cat "$work/stderr"; exit 1; }
kill -TERM "$program"
for _ in $(seq 400); do kill -0 "$program" 2>/dev/null || break; sleep 0.05; done
status=0
wait "$program" || status=$?
program=""
[[ $status -eq 0 ]] || { echo "FAIL: exit status $status after SIGTERM"; cat "$work/stderr"; exit 1; }
compgen -G "$work/Log*.log" >/dev/null || { echo "FAIL: no log written on SIGTERM"; ls "$work"; exit 1; }
# The log is GBK, whatever the language of the window.
iconv -f GBK -t UTF-8 "$work"/Log*.log | grep -q "★系统关闭" ||
  { echo "FAIL: the log does not keep its Chinese words"; exit 1; }
echo "PASS: title '$title', the settings file next to the program repaired, closed cleanly, and"
echo "      closed by SIGTERM with its log written"
