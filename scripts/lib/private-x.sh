# Sourced by scripts that show the real program on a screen of its own.

# Starts a private X server on a display it finds free itself (-displayfd), so it never talks to
# another server, and waits until it answers. DISPLAY then points at it, Qt uses it rather than
# any offscreen platform, and $private_x_pid is its process.
start_private_x() {
  local number_file number
  number_file=$(mktemp)
  # -noreset: the server would otherwise reset when the readiness probe below disconnects, and a
  # program connecting in that moment would find no server.
  Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  private_x_pid=$!
  for _ in $(seq 200); do
    [[ -s "$number_file" ]] && break
    sleep 0.05
  done
  number=$(head -1 "$number_file")
  rm -f "$number_file"
  if [[ -z "$number" ]]; then
    echo "no X server started" >&2
    return 1
  fi
  export DISPLAY=":$number"
  unset QT_QPA_PLATFORM
  for _ in $(seq 200); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "no X server answered on $DISPLAY" >&2
  return 1
}
