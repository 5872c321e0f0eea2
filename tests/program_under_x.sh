#!/usr/bin/env bash
# Starts the built program alone in an empty folder under Xvfb and checks what a user would see
# first: the main window's title as the window system has it, and the settings file it created.
set -euo pipefail
binary=$1
version=$2

source "$(dirname "$0")/../scripts/lib/private-x.sh"

work=$(mktemp -d)
cp "$binary" "$work/quilmar"
program=""
private_x_pid=""
cleanup() {
  [[ -n "$program" ]] && kill "$program" 2>/dev/null || true
  [[ -n "$private_x_pid" ]] && kill "$private_x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_private_x 700

(cd / && exec "$work/quilmar" 2>/dev/null) &
program=$!

expected="Quilmar (ARV_B) 模块设置工具 Ver$version"
id=""
for _ in $(seq 200); do
  id=$(xwininfo -root -tree | awk '/模块设置工具/ {print $1; exit}')
  [[ -n "$id" ]] && break
  sleep 0.05
done
[[ -n "$id" ]] || { echo "FAIL: no main window"; exit 1; }

title=$(xprop -id "$id" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
[[ "$title" == "$expected" ]] || { echo "FAIL: title '$title', expected '$expected'"; exit 1; }

printf '[POPSetup]\r\nPort=-\r\nDebug=False\r\nHardwareMode=0\r\n' >"$work/expected.ini"
cmp "$work/Quilmar.ini" "$work/expected.ini" || { echo "FAIL: settings file"; exit 1; }
echo "PASS: title '$title' and the settings file next to the program"
