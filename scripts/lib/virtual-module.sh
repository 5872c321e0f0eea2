# Sourced by scripts that need a module without hardware.

# Starts the virtual module (program $1, then its options) on a new pseudo-terminal. It runs for
# as long as this shell keeps its input open, on descriptor $module_input: start other programs
# with {module_input}>&- so that they do not keep it alive. Sets $module_device (the line for the
# tool), $module_output (a file with what it prints) and $module_pid.
start_virtual_module() {
  local program=$1 fifo
  shift
  stop_virtual_module
  module_output=$(mktemp)
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  "$program" "$@" <"$fifo" >"$module_output" 2>&1 &
  module_pid=$!
  exec {module_input}>"$fifo"
  rm -f "$fifo"
  for _ in $(seq 100); do
    [[ -s "$module_output" ]] && break
    sleep 0.05
  done
  module_device=$(head -1 "$module_output")
  if [[ "$module_device" != /dev/* ]]; then
    echo "the virtual module did not start: $(cat "$module_output")" >&2
    return 1
  fi
}

# Closes its input, which ends it.
stop_virtual_module() {
  if [[ -n "${module_input:-}" ]]; then
    exec {module_input}>&-
    module_input=""
  fi
}

# Sends the running module a command, "out" (taken out of its jig) or "in" (a new one pressed in),
# and waits until it printed that it took effect.
virtual_module_command() {
  local done=${1^^} before
  before=$(grep -cx "$done" "$module_output" || true)
  printf '%s\n' "$1" >&"$module_input"
  for _ in $(seq 200); do
    (($(grep -cx "$done" "$module_output" || true) > before)) && return 0
    sleep 0.05
  done
  echo "the virtual module did not take the command $1" >&2
  return 1
}

# A settings file for the tool in folder $1 that names the module's line.
settings_naming_the_module() {
  printf '[POPSetup]\r\nPort=%s\r\nDebug=False\r\nHardwareMode=0\r\n' "$module_device" >"$1/Quilmar.ini"
}
