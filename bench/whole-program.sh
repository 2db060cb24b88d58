# Shell helpers of the whole-program scripts (live-wall-cpu.sh, pldconsole-soak.sh), sourced by them: the
# programs the run needs, the demo recorder (the emulator with the demo's settings for many cameras, and the
# client data folder for it), an Xvfb screen of 1920 x 1080, screenshots of it, and the page and the still
# ports in two screenshots. They use the sourcing script's $bin, $cameras, $video, $display, $work (with the
# folder $work/data) and pids array; start_recorder sets $emulator and $port, start_xvfb may set $display,
# and still_ports reads $page_left, $page_top, $page_width and $page_height.

# Waits up to five seconds for a process the run started and asked to end, then kills it.
reap() {
  local pid=$1
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Exits the script when one of the named programs is not built in the folder $bin.
require_programs() {
  local program
  for program in "$@"; do
    if [ ! -x "$bin/$program" ]; then
      echo "$bin/$program is missing: build it first (see the head of $0)." >&2
      exit 1
    fi
  done
}

# The demo recorder's settings store with $cameras cameras, all enabled and visible to "admin".
recorder_settings() {
  local camera rights
  rights=$(printf '1%.0s' $(seq "$cameras"))
  sed -e "s|^2000001/-1/70:.*|2000001/-1/70:$cameras|" \
    -e "s|^4100001/1/17/unit=1/number=[0-9]*:.*|4100001/1/17/unit=1/number=$cameras:$rights|" \
    -e '/^2000001\/-1\/121\/index=/d' -e '/^21[01]000[0-9]\//d' tools/demo-seed/recorder-settings.txt
  for camera in $(seq 0 $(( cameras - 1 ))); do
    printf '2000001/-1/121/index=%d:%d\n' "$camera" "$camera"
    printf '2100001/%d/120:0\n2100001/%d/69:Camera %d\n' "$camera" "$camera" $(( camera + 1 ))
    printf '2100002/%d/38/type=14:1\n2100002/%d/31:Camera %d\n' "$camera" "$camera" $(( camera + 1 ))
    printf '2110003/%d/38/type=6:0\n' "$camera"
  done
}

# The port the emulator PID announces on the first line of its output FILE ("port N"); exits the script
# with the emulator's output when none comes.
emulator_port() {
  local output=$1 emulator=$2 port=
  for _ in $(seq 100); do
    port=$(sed -n '1s/^port \([0-9][0-9]*\)$/\1/p' "$output")
    [ -n "$port" ] && break
    kill -0 "$emulator" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    echo "The recorder emulator did not start:" >&2
    cat "$output" >&2
    exit 1
  fi
  echo "$port"
}

# The recorder emulator with $cameras cameras of $video and the demo recorder's settings for them, alive for
# LIFETIME seconds (or until the script ends), with the further OPTIONs; then the client data folder
# $work/data for it, written by demo-seed. Its output goes to $work/emulator.out.
start_recorder() {
  local lifetime=$1
  shift
  recorder_settings >"$work/recorder-settings.txt"
  # The file exists before the emulator has opened it.
  : >"$work/emulator.out"
  "$bin/recorder-emulator" --port 0 --lifetime "$lifetime" --parent $$ --user admin:admin --cameras "$cameras" \
    --video "$video" --setting-file "$work/recorder-settings.txt" \
    --setting-reply-file tools/demo-seed/recorder-replies.txt --download-folder tools/demo-seed/download \
    "$@" >"$work/emulator.out" 2>&1 &
  emulator=$!
  pids+=("$emulator")
  port=$(emulator_port "$work/emulator.out" "$emulator")
  QUORPLD_DATA_DIR="$work/data" "$bin/demo-seed" --port "$port" --cameras "$cameras" >/dev/null
}

# Xvfb on $display (by default the first free display, which then is set), 1920 x 1080; exits the script
# when it does not answer.
start_xvfb() {
  if [ -n "$display" ]; then
    Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
      DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break
      sleep 0.1
    done
  else
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
      [ -s "$work/display" ] && break
      sleep 0.1
    done
    display=":$(head -n 1 "$work/display")"
  fi
  if [ "$display" = ":" ] || ! DISPLAY="$display" xdpyinfo >/dev/null 2>&1; then
    echo "Xvfb did not start." >&2
    exit 1
  fi
}

# FIRST LAST: the columns (or rows) of the difference image in which at least a fifth of the pixels differ.
moving_span() {
  local image=$1 direction=$2 scale
  if [ "$direction" = columns ]; then
    scale="$(identify -format '%w' "$image")x1!"
  else
    scale="1x$(identify -format '%h' "$image")!"
  fi
  convert "$image" -colorspace gray -scale "$scale" -depth 8 gray:- | od -An -v -tu1 -w1 |
    awk '$1 >= 51 { if (first == "") first = NR - 1; last = NR - 1 } END { if (first != "") print first, last }'
}

# A screenshot of the whole Xvfb screen into FILE.
screenshot() {
  import -display "$display" -window root "$1"
}

# The page's area, LEFT TOP WIDTH HEIGHT, from two screenshots in which every port moves: where most columns
# and rows differ (the clock beside it changes too, but in few). Empty when it is too small to be the page.
page_area() {
  local left right top bottom
  compare -metric AE -fuzz 2% "$1" "$2" -compose src -highlight-color white -lowlight-color black \
    "$work/difference.png" 2>/dev/null || true
  read -r left right < <(moving_span "$work/difference.png" columns) || return 0
  read -r top bottom < <(moving_span "$work/difference.png" rows) || return 0
  if [ $(( right - left + 1 )) -ge 1200 ] && [ $(( bottom - top + 1 )) -ge 800 ]; then
    echo "$left $top $(( right - left + 1 )) $(( bottom - top + 1 ))"
  fi
}

# The ports (1 to $cameras, in rows of the page's square grid) whose middle is the same in the two
# screenshots.
still_ports() {
  local first=$1 second=$2 side port area changed
  side=$(awk -v n="$cameras" 'BEGIN { print int(sqrt(n) + 0.5) }')
  for port in $(seq 0 $(( cameras - 1 ))); do
    area="$(( page_width / side / 2 ))x$(( page_height / side / 2 ))"
    area+="+$(( page_left + (port % side) * page_width / side + page_width / side / 4 ))"
    area+="+$(( page_top + (port / side) * page_height / side + page_height / side / 4 ))"
    changed=$(compare -metric AE "${first}[$area]" "${second}[$area]" null: 2>&1 || true)
    [ "${changed%%[!0-9]*}" -gt 0 ] 2>/dev/null || printf '%d ' $(( port + 1 ))
  done
}
