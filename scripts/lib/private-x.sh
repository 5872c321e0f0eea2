# Sourced by scripts that show the real program on a screen of its own.

# Starts a private X server (display number from $1 up) and waits until it answers. DISPLAY then
# points at it, Qt uses it rather than any offscreen platform, and $private_x_pid is its process.
start_private_x() {
  local display=":$(($1 + $$ % 200))"
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  private_x_pid=$!
  export DISPLAY=$display
  unset QT_QPA_PLATFORM
  for _ in $(seq 200); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "no X server answered on $display" >&2
  return 1
}
