#!/usr/bin/env bash
# Starts the built program alone in an empty folder under Xvfb and checks what a user would see
# first: the main window's title as the window system has it, and the settings file it created.
set -euo pipefail
binary=$1
version=$2

work=$(mktemp -d)
cp "$binary" "$work/quilmar"
display=":$((700 + $$ % 200))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program=""
cleanup() {
  [[ -n "$program" ]] && kill "$program" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
unset QT_QPA_PLATFORM # this test is about the real window system
for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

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
