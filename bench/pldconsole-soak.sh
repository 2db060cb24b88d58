#!/usr/bin/env bash
# A long operator session of the whole client: the recorder emulator with 16 cameras (352x240 Motion-JPEG at
# 25 frames per second, recorded since an hour before the start) and PLDConsole on a virtual screen of
# 1920 x 1080 of its own, logged in with two live pages of the 16 cameras (page 2 in the reverse order).
# Every few seconds it switches as an operator would: to the other live page, to playback (which plays from
# two minutes back), back to live view. After each switch into live view it checks on screenshots that every
# port of the page moves within 3 seconds (two screenshots in which the port's middle differs); a port that
# does not is watched for up to a minute more, to tell a slow start from a port that stays still, and its
# screenshots are kept (as are those of the first round of switches). Once a minute it prints the client's
# memory (resident set) and its CPU time over that minute as a share of one core; at the end, a summary.
# Exits 1 when a port was still 3 seconds after a switch.
#
#   bench/pldconsole-soak.sh [--build DIR] [--minutes N] [--switch-seconds N] [--display :N]
#                            [--keep-screens DIR]
#
# Without --build it configures and builds the demo's build folder build-demo (RelWithDebInfo, no
# sanitizers) with the programs it needs; with --build it takes that build folder as it is (PLDConsole,
# demo-seed, recorder-emulator and local-channel-host built). --minutes is the length of the session (default
# 30), --switch-seconds the time between switches (default 5). --keep-screens is where the screenshots stay
# (default: a folder beside the run's other files, printed at the end). Run by hand, not by ctest.
set -euo pipefail

cameras=16
video=352x240@25
minutes=30
switch_seconds=5
# Time a switched page has to show every port moving, and how long a late port is watched further.
move_patience=3
stuck_patience=60
build=
display=
keep_screens=
# The main window's buttons and the page tabs on the full-screen frame of 1920 x 1080.
live_button="70 59"
playback_button="183 59"
page_tabs_y=67
first_tab_x=317

usage() {
  sed -n '2,20s/^# \{0,1\}//p' "$0" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=${2:?}; shift 2 ;;
    --minutes) minutes=${2:?}; shift 2 ;;
    --switch-seconds) switch_seconds=${2:?}; shift 2 ;;
    --display) display=${2:?}; shift 2 ;;
    --keep-screens) keep_screens=${2:?}; shift 2 ;;
    *) usage ;;
  esac
done
[[ "$minutes" =~ ^[1-9][0-9]*$ ]] || usage
[[ "$switch_seconds" =~ ^[1-9][0-9]*$ ]] || usage
[ -z "$display" ] || [[ "$display" =~ ^:[0-9]+$ ]] || usage
[ -z "$build" ] || build=$(realpath -m "$build")
[ -z "$keep_screens" ] || keep_screens=$(realpath -m "$keep_screens")
cd "$(dirname "$0")/.."
source bench/whole-program.sh

programs=(PLDConsole demo-seed recorder-emulator local-channel-host)
if [ -z "$build" ]; then
  build="build-demo"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_TESTS=OFF >/dev/null
  cmake --build "$build" -j4 --target "${programs[@]}" JDec20
fi
bin="$(cd "$build/bin" && pwd)"
require_programs "${programs[@]}"

work=$(mktemp -d)
[ -n "$keep_screens" ] || keep_screens="$work/still"
mkdir -p "$keep_screens"
pids=()

cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do reap "$pid"; done
  # The screenshots of still ports stay for a look; the rest goes.
  find "$work" -mindepth 1 -maxdepth 1 ! -path "$keep_screens" -exec rm -rf {} +
  rmdir "$work" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Page 2 of the client's page store: page 1 with its cameras in the reverse order.
add_second_page() {
  local store=$1
  awk -v cameras="$cameras" '
    function flush() {
      if (section ~ /^PAGE0(_NODE[0-9]+)?$/) {
        copy = section
        sub(/^PAGE0/, "PAGE1", copy)
        extra = extra "\n[" copy "]\n" body
      }
    }
    /^\[/ {
      flush()
      section = substr($0, 2, length($0) - 2)
      body = ""
      node = section
      sub(/^PAGE0_NODE/, "", node)
    }
    !/^\[/ && NF {
      line = $0
      if (section == "PAGE0" && line ~ /^pageTittle=/) line = "pageTittle=Page 2"
      if (section ~ /^PAGE0_NODE/ && line ~ /^NVR_CH_ID=/ && node + 0 < cameras)
        line = "NVR_CH_ID=" (cameras - 1 - node)
      body = body line "\n"
    }
    /^activePages=/ { $0 = "activePages=2" }
    { print }
    END { flush(); printf "%s", extra }
  ' "$store" >"$store.new"
  mv "$store.new" "$store"
}

mkdir "$work/channel" "$work/data"
TMPDIR="$work/channel" "$bin/local-channel-host" >/dev/null 2>&1 &
pids+=($!)

start_recorder $(( minutes * 60 + 600 )) --recording-start $(( $(date +%s) - 3600 ))
add_second_page "$work/data/QuorPld/page_info.ini"

start_xvfb

(cd "$bin" && QUORPLD_DATA_DIR="$work/data" TMPDIR="$work/channel" DISPLAY="$display" \
  exec ./PLDConsole -silent) \
  >"$work/pldconsole.log" 2>&1 &
client=$!
pids+=("$client")

click() {
  DISPLAY="$display" xdotool mousemove "$1" "$2" click 1
}

# Watches the page after a switch made at NANOSECONDS: screenshots about 0.7 s apart until every port has
# changed between two of them, or for at most $stuck_patience seconds. Prints "LATE SECONDS STUCK": the ports
# that had not moved after $move_patience s, the seconds until the last port moved (empty when none was late),
# and the ports that never moved. The screenshots of a late port are kept under NAME.
watch_ports() {
  local name=$1 switched_ns=$2 waiting moved late= took= elapsed_ns
  waiting=$(seq -s ' ' 1 "$cameras")
  screenshot "$work/a.png"
  while :; do
    sleep 0.7
    screenshot "$work/b.png"
    elapsed_ns=$(( $(date +%s%N) - switched_ns ))
    moved=$(still_ports "$work/a.png" "$work/b.png")
    # A port counts as moving once it changed between any two shots.
    waiting=$(comm -12 <(tr ' ' '\n' <<<"$waiting" | grep . | sort) \
      <(tr ' ' '\n' <<<"$moved" | grep . | sort) | sort -n | tr '\n' ' ')
    if [ -z "$late" ] && [ -n "$waiting" ] && [ "$elapsed_ns" -ge $(( move_patience * 1000000000 )) ]; then
      late=$waiting
      cp "$work/a.png" "$keep_screens/$name-a.png"
      cp "$work/b.png" "$keep_screens/$name-b.png"
    fi
    if [ -z "$waiting" ]; then
      [ -n "$late" ] && took=$(( elapsed_ns / 1000000000 ))
      break
    fi
    [ "$elapsed_ns" -ge $(( stuck_patience * 1000000000 )) ] && break
    mv "$work/b.png" "$work/a.png"
  done
  echo "${late// /,}|$took|${waiting// /,}"
}

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() {
  awk '{ print $14 + $15 }' /proc/"$client"/stat
}
resident_mb() {
  awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' /proc/"$client"/status
}

# The client up with every camera moving, and the page's place on the screen.
for _ in $(seq 120); do
  kill -0 "$client" 2>/dev/null || break
  screenshot "$work/first.png"
  sleep 1.5
  screenshot "$work/second.png"
  read -r page_left page_top page_width page_height < <(page_area "$work/first.png" "$work/second.png") &&
    break
  sleep 1
done
if [ -z "${page_width:-}" ]; then
  echo "PLDConsole did not show $cameras moving cameras (its output: see below)." >&2
  tail -n 20 "$work/pldconsole.log" >&2
  exit 1
fi

echo "## PLDConsole soak: $cameras live cameras ($video Motion-JPEG), $minutes min," \
  "a switch every ${switch_seconds} s"
echo
echo "| minute | resident MB | CPU, share of one core | switches |" \
  "switches with a port still after ${move_patience} s |"
echo "|---|---|---|---|---|"
started=$(date +%s)
end=$(( started + minutes * 60 ))
next_report=$(( started + 60 ))
last_ticks=$(cpu_ticks)
session_ticks=$last_ticks
last_report=$started
switches=0
still_events=0
stuck_events=0
longest=0
first_mb=$(resident_mb)
reports=()
page=1
# The cycle: the other live page, playback, back to live view.
step=0
while [ "$(date +%s)" -lt "$end" ]; do
  kill -0 "$client" 2>/dev/null || { echo "PLDConsole ended during the session." >&2; exit 1; }
  case $(( step % 3 )) in
    0)
      page=$(( 3 - page ))
      click $(( first_tab_x + (page - 1) * 237 )) "$page_tabs_y"
      live=yes ;;
    1) click $playback_button; live=no ;;
    2) click $live_button; live=yes ;;
  esac
  step=$(( step + 1 ))
  switches=$(( switches + 1 ))
  switched=$(date +%s)
  switched_ns=$(date +%s%N)
  # The first round of switches is kept for a look: the other page, playback, live view again.
  if [ "$switches" -le 3 ]; then
    sleep 2
    screenshot "$keep_screens/first-round-$switches.png"
  fi
  if [ "$live" = yes ]; then
    IFS='|' read -r late took stuck < <(watch_ports "switch-$switches" "$switched_ns")
    if [ -n "$late" ]; then
      still_events=$(( still_events + 1 ))
      if [ -n "$stuck" ]; then
        stuck_events=$(( stuck_events + 1 ))
        outcome="ports ${stuck%,} still after ${stuck_patience} s"
      else
        outcome="all moving after ${took} s"
      fi
      echo "minute $(( (switched - started) / 60 )), switch $switches (live page $page):" \
        "ports ${late%,} still after ${move_patience} s, $outcome" >&2
      [ "${took:-0}" -gt "$longest" ] && longest=$took
    fi
  fi
  now=$(date +%s)
  if [ "$now" -ge "$next_report" ]; then
    ticks=$(cpu_ticks)
    share=$(awk -v t=$(( ticks - last_ticks )) -v hz="$ticks_per_second" -v s=$(( now - last_report )) \
      'BEGIN { printf "%.2f", t / hz / s }')
    mb=$(resident_mb)
    reports+=("$mb")
    echo "| $(( (now - started) / 60 )) | $mb | $share | $switches | $still_events |"
    last_ticks=$ticks
    last_report=$now
    next_report=$(( next_report + 60 ))
  fi
  sleep $(( switched + switch_seconds - $(date +%s) > 0 ? switched + switch_seconds - $(date +%s) : 0 ))
done

total_share=$(awk -v t=$(( $(cpu_ticks) - session_ticks )) -v hz="$ticks_per_second" \
  -v s=$(( $(date +%s) - started )) \
  'BEGIN { printf "%.2f", t / hz / s }')
echo
slowest=
[ "$still_events" -eq 0 ] || slowest=" (the slowest moving after ${longest} s)"
echo "Switches: $switches; switches into live view after which a port was still after ${move_patience} s:" \
  "${still_events}${slowest}, still after ${stuck_patience} s: $stuck_events (screenshots in $keep_screens)."
echo "Resident memory: $first_mb MB at the start of the session, ${reports[4]:-?} MB after 5 minutes," \
  "${reports[-1]:-?} MB at the end; CPU over the whole session $total_share of one core."
[ "$still_events" -eq 0 ]
