# Sourced by scripts/windows --test: the Windows build under Wine, in a Wine prefix of its own that
# is thrown away after, on a private X server. The unit tests that need no pseudo-terminal; the
# command-line program and the window against a Linux virtual module that Wine shows as COM1.

source "$root/scripts/lib/private-x.sh"
source "$root/scripts/lib/virtual-module.sh"

windows_failures=0

wine_pass() { echo "PASS (Wine): $*"; }
wine_fail() {
  echo "FAIL (Wine): $*"
  windows_failures=$((windows_failures + 1))
}

# A fresh prefix: no Mono or Gecko (their installers would ask), nothing from another run.
start_wine() {
  wine_prefix=$(mktemp -d)
  export WINEPREFIX=$wine_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  wineboot --init >/dev/null 2>&1
  wineserver -w
}

stop_wine() {
  wineserver -k 2>/dev/null || true
  rm -rf "${wine_prefix:-/nonexistent}"
}

# Wine shows COM1 as the given Unix device; the setting takes effect when Wine starts again.
wine_com1() {
  wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /d "$1" /f >/dev/null 2>&1
  wineserver -k 2>/dev/null || true
  wineserver -w
}

# The folders Windows looks in for a test's DLLs: Qt's and MinGW's runtime.
wine_test_path() {
  local folders=("$qt_cache/bin" /usr/lib/gcc/x86_64-w64-mingw32/12-posix
    /usr/x86_64-w64-mingw32/lib) windows=() folder
  for folder in "${folders[@]}"; do windows+=("$(winepath -w "$folder" 2>/dev/null)"); done
  (IFS=';' && echo "${windows[*]}")
}

# Wine hands a Windows program no QT_* variable of the Unix environment: the unit tests get the
# offscreen platform from the prefix's own environment, which the window's test takes away again.
wine_environment() {
  local name=$1 value=${2:-}
  if [[ -n "$value" ]]; then
    wine reg add 'HKCU\Environment' /v "$name" /d "$value" /f >/dev/null 2>&1
  else
    wine reg delete 'HKCU\Environment' /v "$name" /f >/dev/null 2>&1 || true
  fi
  wineserver -k 2>/dev/null || true
  wineserver -w
}

run_unit_tests() {
  local folder=$1 test_path test name log
  test_path=$(wine_test_path)
  wine_environment QT_QPA_PLATFORM offscreen
  for test in "$folder"/tests/tst_*.exe; do
    name=$(basename "$test" .exe)
    log=$(mktemp)
    # Qt Test's own file: what it prints reaches no Unix terminal from a Windows program.
    if WINEPATH="$test_path" QUILMAR_RECORDS=none LC_ALL=C.UTF-8 timeout 300 wine "$test" -o "$(winepath -w "$log"),txt" >/dev/null 2>&1; then
      wine_pass "$name ($(grep -o 'Totals: [0-9]* passed' "$log" | tail -1))"
    else
      wine_fail "$name"
      grep -E '^(FAIL|QWARN|QFATAL)|Loc:' "$log" | head -20 || true
    fi
    rm -f "$log"
  done
  wine_environment QT_QPA_PLATFORM
}

# Runs quilmar-cli.exe from the zip's folder; $cli_output, $cli_status.
cli() {
  cli_output=$(timeout 60 wine "$stage/quilmar-cli.exe" "$@" 2>&1 {module_input}>&-)
  cli_status=$?
}

expect_cli() {
  local what=$1 status=$2 text=$3
  shift 3
  cli "$@" || true
  if [[ "$cli_status" == "$status" && "$cli_output" == *"$text"* ]]; then
    wine_pass "$what"
  else
    wine_fail "$what: exit $cli_status (wanted $status), output:"
    printf '%s\n' "$cli_output" | head -15
  fi
}

test_command_line() {
  local work plan report
  work=$(mktemp -d)
  start_virtual_module "$root/build/quilmar-vmodule"
  wine_com1 "$module_device"
  expect_cli "quilmar-cli.exe --help" 0 "quilmar-cli" --help
  expect_cli "quilmar-cli.exe --version" 0 "quilmar-cli $version" --version
  expect_cli "quilmar-cli.exe: a bad option is refused" 2 "--no-such-option" query --no-such-option
  expect_cli "quilmar-cli.exe ports lists COM1" 0 "COM1" ports
  expect_cli "quilmar-cli.exe query --port COM1" 0 "ID" query --port COM1
  expect_cli "quilmar-cli.exe version --port COM1" 0 "" version --port COM1
  expect_cli "quilmar-cli.exe set --port COM1 --channel 0C" 0 "" set --port COM1 --channel 0C
  expect_cli "quilmar-cli.exe query sees the new channel" 0 "0C" query --port COM1 --json
  # A line of modules: each one set leaves its jig and a new one takes its place.
  start_virtual_module "$root/build/quilmar-vmodule" --swap-after-set 300
  wine_com1 "$module_device"
  plan="$work/plan.csv"
  report="$work/report.csv"
  printf 'id,net,power,baud,channel,user\r\n2001,0001,1,4,10,0000\r\nnext,0001,1,4,10,0000\r\nnext,0001,1,4,10,0000\r\n' >"$plan"
  expect_cli "quilmar-cli.exe batch: three modules on COM1" 0 "" \
    batch --plan "$(winepath -w "$plan")" --report "$(winepath -w "$report")" --port COM1 \
    --records none
  local rows
  rows=$(grep -c ',ok,' "$report" 2>/dev/null || true)
  if [[ "$rows" == 3 ]]; then
    wine_pass "the batch report holds three set modules"
  else
    wine_fail "the batch report holds $rows set modules, not 3:"
    cat "$report" 2>/dev/null | head -5
  fi
  stop_virtual_module
  rm -rf "$work"
}

# The window from a copy of the zip's folder, as a user unzips it: splash, then the main window;
# the port found by the search (Port=-), then "查询设置" fills the fields. The window's log, kept
# next to the program, shows the reply; the settings file is there, in GBK.
test_window() {
  local folder window="" splash_seen=false program geometry
  folder=$(mktemp -d)
  cp -r "$stage/." "$folder/"
  printf '[POPSetup]\r\nPort=-\r\nDebug=True\r\nHardwareMode=0\r\n' >"$folder/Quilmar.ini"
  start_virtual_module "$root/build/quilmar-vmodule"
  wine_com1 "$module_device"
  wine "$folder/quilmar.exe" >/dev/null 2>&1 {module_input}>&- &
  program=$!
  for _ in $(seq 600); do
    for window in $(xdotool search --onlyvisible --class quilmar.exe 2>/dev/null); do
      geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p')
      [[ "$geometry" == 375x86 ]] && splash_seen=true
      [[ "$geometry" == 882x651 ]] && break 2
    done
    window=""
    sleep 0.1
  done
  $splash_seen && wine_pass "quilmar.exe shows its splash" || wine_fail "quilmar.exe showed no splash"
  if [[ -z "$window" ]]; then
    wine_fail "quilmar.exe showed no main window"
  else
    wine_pass "quilmar.exe shows its main window"
    # The title's version comes from the executable's version resource.
    local title
    title=$(xdotool getwindowname "$window" 2>/dev/null)
    if [[ "$title" == *"$version"* ]]; then
      wine_pass "the title carries the file version: $title"
    else
      wine_fail "the title carries no file version $version: $title"
    fi
    sleep 3 # the splash has slid away
    eval "$(xdotool getwindowgeometry --shell "$window")"
    click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 1.5; }
    click $((3 + 40 + 37)) $((6 + 24 + 20)) # 打开端口: searches COM1 to COM20
    # Wine shows the machine's own serial ports too: with several found, the list offers them;
    # COM1, its first line, is chosen and opened.
    click 60 120
    click $((3 + 40 + 37)) $((6 + 24 + 20))
    click $((168 + 14 + 37)) $((8 + 32 + 16)) # 查询设置
    sleep 1
    xdotool mousemove $((X + 870)) $((Y + 20))
    import -window root -crop "882x651+$X+$Y" "$root/build-windows/main-window-wine.png"
    # As Windows closes a program politely (WM_CLOSE): the window writes its log as it goes.
    wine taskkill /im quilmar.exe >/dev/null 2>&1 || true
  fi
  for _ in $(seq 150); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill "$program" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  stop_virtual_module
  check_window_files "$folder"
  rm -rf "$folder"
}

check_window_files() {
  local folder=$1 log
  log=$(find "$folder" -maxdepth 1 -name 'Log*.log' | head -1)
  if [[ -n "$log" ]] && iconv -f GBK -t UTF-8 "$log" | grep -q 'COM1'; then
    wine_pass "the window's log, next to quilmar.exe in GBK, names COM1"
  else
    wine_fail "no log naming COM1 next to quilmar.exe"
  fi
  # The virtual module's reply to the query: its settings, channel 64 among them.
  if [[ -n "$log" ]] && iconv -f GBK -t UTF-8 "$log" | grep -q 'AA 5C 00 00 00 00 00 00 00 04 00 64'; then
    wine_pass "the window queried the module and logged its reply"
  else
    wine_fail "the window's log shows no query:"
    [[ -n "$log" ]] && iconv -f GBK -t UTF-8 "$log" | tail -5
  fi
  if [[ -f "$folder/Quilmar.ini" ]] && iconv -f GBK -t UTF-8 "$folder/Quilmar.ini" >/dev/null &&
    grep -q $'^Port=-\r$' "$folder/Quilmar.ini"; then
    wine_pass "the settings file stays next to quilmar.exe, GBK with CRLF lines"
  else
    wine_fail "the settings file next to quilmar.exe:"
    cat -A "$folder/Quilmar.ini" 2>/dev/null | head -5
  fi
}

test_windows_build() {
  local folder=$1
  stage=$2
  "$root/scripts/build" quilmar-vmodule >/dev/null
  private_x_pid=""
  trap 'stop_virtual_module; stop_wine; [[ -n "$private_x_pid" ]] && kill "$private_x_pid"' EXIT
  start_private_x
  start_wine
  run_unit_tests "$folder"
  test_command_line
  test_window
  if ((windows_failures > 0)); then
    echo "FAIL: $windows_failures checks of the Windows build under Wine failed"
    return 1
  fi
  echo "PASS: the Windows build under Wine"
}
