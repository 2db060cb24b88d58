# Shell helpers of the whole-program scripts (live-wall-cpu.sh, pldconsole-soak.sh), sourced by them: the
# programs the run needs, the demo recorder's settings for many cameras, the emulator's port, an Xvfb screen
# of 1920 x 1080, and the moving part of two screenshots. They use the sourcing script's $bin, $cameras,
# $work and pids array.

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
