# Sourced by benchmarks that time windows as the X server sees them.

# Records every window created or mapped on the screen into $1, stamped in microseconds as it
# happens; $window_events_pid is the recorder.
record_window_events() {
  window_events=$1
  stdbuf -oL xev -root -event substructure 2>/dev/null | while IFS= read -r line; do
    [[ "$line" == *window* ]] && echo "${EPOCHREALTIME/./} $line"
  done >"$window_events" &
  window_events_pid=$!
  sleep 0.3
}

# When the first window of the given size created at or after mark $1 was mapped, in microseconds;
# nothing yet when it was not.
mapped_at() {
  local id
  id=$(awk -v from="$1" -v size="width $2, height $3" '$1 >= from && index($0, size)' "$window_events" |
    sed -n 's/.*window \(0x[0-9a-f]*\),.*/\1/p' | head -1)
  [[ -n "$id" ]] && grep "MapNotify" -A1 "$window_events" | grep -B1 "window $id, override" |
    head -1 | awk '{print $1}'
}

# When the first window mapped at or after mark $1 was mapped.
first_map_since() { awk -v from="$1" '$1 >= from && /MapNotify/ {print $1; exit}' "$window_events"; }
