#!/usr/bin/env bash
# The whole client on a live wall: the recorder emulator with 16 cameras (352x240 Motion-JPEG at 25 frames
# per second) and PLDConsole on a virtual screen of 1920 x 1080 of its own, logged in with a page of 16 ports
# showing the 16 cameras. Once a screenshot shows every port moving, it measures the client's CPU time over
# 20 seconds as a share of one core, in all and per thread (named as /proc names them), and then the same for
# live_decode_only, which receives and decodes the same 16 streams through the SDK as the client asks for
# them and draws nothing. Prints a markdown table of both, their ratio and the client's busiest threads.
#
#   bench/live-wall-cpu.sh [--build DIR] [--cores LIST] [--display :N] [--seconds N] [--keep-screens DIR]
#
# Without --build it configures and builds the Release build build-release (-DQUOR_BENCH=ON) with the
# programs it needs; with --build it takes that build folder as it is (PLDConsole, demo-seed,
# recorder-emulator, local-channel-host and live_decode_only built). --cores pins the client and the
# reference to those cores (taskset -c LIST), e.g. --cores 6,7; by default nothing is pinned. --display
# names the Xvfb display (by default the first free one). --keep-screens keeps the two screenshots of the
# check. Run by hand, not by ctest; the figures vary on a loaded machine.
set -euo pipefail

cameras=16
video=352x240@25
seconds=20
# The streams settle (first segments, the decoders' first pictures) before the window.
warm_up=5
build=
cores=
display=
keep_screens=

usage() {
  sed -n '2,16s/^# \{0,1\}//p' "$0" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=${2:?}; shift 2 ;;
    --cores) cores=${2:?}; shift 2 ;;
    --display) display=${2:?}; shift 2 ;;
    --seconds) seconds=${2:?}; shift 2 ;;
    --keep-screens) keep_screens=${2:?}; shift 2 ;;
    *) usage ;;
  esac
done
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage
[ -z "$display" ] || [[ "$display" =~ ^:[0-9]+$ ]] || usage
# Folders named on the command line are taken from where the script was started.
[ -z "$build" ] || build=$(realpath -m "$build")
[ -z "$keep_screens" ] || keep_screens=$(realpath -m "$keep_screens")
cd "$(dirname "$0")/.."
source bench/whole-program.sh

programs=(PLDConsole demo-seed recorder-emulator local-channel-host live_decode_only)
if [ -z "$build" ]; then
  build="build-release"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUOR_BENCH=ON >/dev/null
  cmake --build "$build" --target "${programs[@]}"
fi
bin="$(cd "$build/bin" && pwd)"
require_programs "${programs[@]}"

pin=()
[ -n "$cores" ] && pin=(taskset -c "$cores")

work=$(mktemp -d)
pids=()

cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do reap "$pid"; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Ends one process the run started, before the others.
stop() {
  local pid=$1 kept=() other
  kill "$pid" 2>/dev/null || true
  reap "$pid"
  for other in "${pids[@]}"; do [ "$other" = "$pid" ] || kept+=("$other"); done
  pids=("${kept[@]}")
}

# The local channel's host in a folder of the run's own; the client talks to it as it would at a desk.
mkdir "$work/channel" "$work/data"
TMPDIR="$work/channel" "$bin/local-channel-host" >/dev/null 2>&1 &
pids+=($!)

requests="$work/requests"
# The file exists before the emulator has opened it.
: >"$requests"
start_recorder 600 --record "$requests"

start_xvfb

# -silent logs in as the data folder's last user, the built-in administrator, and opens page 1.
(cd "$bin" && QUORPLD_DATA_DIR="$work/data" TMPDIR="$work/channel" DISPLAY="$display" \
  exec "${pin[@]}" ./PLDConsole -silent) >"$work/pldconsole.log" 2>&1 &
client=$!
pids+=("$client")

# True once every camera has sent the client at least two segments of live video.
cameras_live() {
  local camera
  for camera in $(seq 0 $(( cameras - 1 ))); do
    [ "$(grep -a -c "^GET /Quor/PV/V/0/$camera\.[0-9]" "$requests")" -ge 2 ] || return 1
  done
}

# True when the two screenshots show the page (page_area) and the middle of every port of its square grid
# differs between them: each port shows another frame.
every_port_moving() {
  local page_left page_top page_width page_height
  read -r page_left page_top page_width page_height < <(page_area "$1" "$2") || return 1
  [ -z "$(still_ports "$1" "$2")" ]
}

for _ in $(seq 600); do
  cameras_live && break
  kill -0 "$client" 2>/dev/null || break
  sleep 0.1
done
if ! cameras_live; then
  echo "PLDConsole did not ask for the $cameras cameras' live video (its output: see below)." >&2
  tail -n 20 "$work/pldconsole.log" >&2
  exit 1
fi

# The emulator numbers the frames within their second: the second screenshot comes half a second off.
shown=no
for _ in $(seq 10); do
  sleep 1
  screenshot "$work/screen-1.png"
  sleep 1.5
  screenshot "$work/screen-2.png"
  if every_port_moving "$work/screen-1.png" "$work/screen-2.png"; then
    shown=yes
    break
  fi
done
if [ -n "$keep_screens" ]; then
  mkdir -p "$keep_screens"
  cp "$work/screen-1.png" "$work/screen-2.png" "$keep_screens/"
fi
if [ "$shown" = no ]; then
  echo "The screenshots do not show $cameras moving ports on the page." >&2
  exit 1
fi

ticks_per_second=$(getconf CLK_TCK)

# One line a thread, "TID TICKS NAME" (utime + stime), and a last line "total TICKS" for the whole process;
# one awk over all the stat files, so that the sample takes no time to speak of.
sample_threads() {
  local pid=$1
  awk '
    {
      name = $0
      sub(/^[^(]*\(/, "", name)
      sub(/\) [^)]*$/, "", name)
      rest = $0
      sub(/^.*\) /, "", rest)
      split(rest, field, " ")
      ticks = field[12] + field[13]
      if (FILENAME ~ /\/task\//) {
        tid = FILENAME
        sub(/\/stat$/, "", tid)
        sub(/^.*\//, "", tid)
        print tid, ticks, name
      } else {
        print "total", ticks
      }
    }' /proc/"$pid"/task/*/stat /proc/"$pid"/stat 2>/dev/null || true
}

# Samples the process at the start and the end of the window; prints "total SHARE", "segments N" (the live
# video segments the emulator served in the window) and then "SHARE NAME (N)" for each thread name, summed
# over its threads, busiest first. A thread born during the window counts from zero; one that ended in it
# counts only in the total. (A thread is named after the thread that started it unless it names itself.)
measure() {
  local pid=$1 began ended served_before served_after
  sample_threads "$pid" >"$work/before"
  began=$(date +%s%N)
  served_before=$(stat -c %s "$requests")
  sleep "$seconds"
  sample_threads "$pid" >"$work/after"
  ended=$(date +%s%N)
  served_after=$(stat -c %s "$requests")
  printf 'segments %s\n' "$(head -c "$served_after" "$requests" | tail -c +$(( served_before + 1 )) |
    { grep -a -c '^GET /Quor/PV/V/[0-9]*/[0-9]*\.[0-9]' || true; })"
  awk -v hz="$ticks_per_second" -v span="$(( (ended - began) / 1000000 ))" '
    BEGIN { span /= 1000 }
    FNR == NR { before[$1] = $2; next }
    $1 == "total" { printf "total %.3f\n", ($2 - before["total"]) / hz / span; next }
    {
      name = $3
      for (i = 4; i <= NF; ++i) name = name " " $i
      used[name] += $2 - ($1 in before ? before[$1] : 0)
      count[name] += 1
    }
    END { for (name in used) printf "%.3f %s (%d)\n", used[name] / hz / span, name, count[name] }
  ' "$work/before" "$work/after" | sort -k1,1 -g -r
}

sleep "$warm_up"
kill -0 "$client" 2>/dev/null || { echo "PLDConsole ended before the measurement." >&2; exit 1; }
measure "$client" >"$work/client.cpu"
kill -0 "$client" 2>/dev/null || { echo "PLDConsole ended during the measurement." >&2; exit 1; }
stop "$client"

: >"$work/reference.out"
"${pin[@]}" "$bin/live_decode_only" 127.0.0.1 "$port" admin admin "$cameras" $(( seconds + 30 )) \
  >"$work/reference.out" 2>&1 &
reference=$!
pids+=("$reference")
for _ in $(seq 300); do
  grep -q '^live$' "$work/reference.out" && break
  kill -0 "$reference" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^live$' "$work/reference.out"; then
  echo "live_decode_only did not deliver every camera:" >&2
  cat "$work/reference.out" >&2
  exit 1
fi
sleep "$warm_up"
measure "$reference" >"$work/reference.cpu"
stop "$reference"
pictures=$(grep '^second' "$work/reference.out" | tail -n "$seconds" | awk '{ sum += $3 } END { print sum }')

client_share=$(awk '$1 == "total" { print $2 }' "$work/client.cpu")
reference_share=$(awk '$1 == "total" { print $2 }' "$work/reference.cpu")
client_segments=$(awk '$1 == "segments" { print $2 }' "$work/client.cpu")
reference_segments=$(awk '$1 == "segments" { print $2 }' "$work/reference.cpu")
echo "## PLDConsole, $cameras live cameras ($video Motion-JPEG) on 1920x1080, ${seconds} s${cores:+, cores $cores}"
echo
echo "| | CPU, share of one core | one-second video segments fetched |"
echo "|---|---|---|"
echo "| PLDConsole, page of $cameras ports | $client_share | $client_segments |"
echo "| receiving and decoding alone (live_decode_only, $(( pictures / seconds )) pictures/s) | $reference_share |" \
  "$reference_segments |"
echo "| ratio | $(awk -v a="$client_share" -v b="$reference_share" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }') | |"
echo
echo "| PLDConsole thread (threads of that name) | share of one core |"
echo "|---|---|"
grep -v -e '^total ' -e '^segments ' "$work/client.cpu" | head -n 10 | awk '{ share = $1; $1 = ""; printf "| %s | %s |\n", substr($0, 2), share }'
echo
echo "| live_decode_only thread | share of one core |"
echo "|---|---|"
grep -v -e '^total ' -e '^segments ' "$work/reference.cpu" | head -n 5 | awk '{ share = $1; $1 = ""; printf "| %s | %s |\n", substr($0, 2), share }'
