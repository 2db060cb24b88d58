#!/usr/bin/env bash
# The two README commands from a cold start on a small machine: a clean clone of this repository's HEAD, no
# compiler cache, pinned to two cores. Prints the wall, user and system time of the test build, of its ctest
# run and of scripts/demo up to its screenshots, the slowest build steps and links, the slowest tests and the
# size of each build folder. Run by hand (it takes a while):
#   bench/build-budget.sh [--cores 0,1] [--keep] [--only test|demo]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

cores=0,1
keep=no
only=
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --keep) keep=yes; shift ;;
    --only) only=$2; shift 2 ;;
    *) echo "usage: $0 [--cores LIST] [--keep] [--only test|demo]" >&2; exit 2 ;;
  esac
done

# Everything below runs on the given cores only: the script starts again under taskset.
if [ -z "${BUILD_BUDGET_PINNED:-}" ]; then
  BUILD_BUDGET_PINNED=1 exec taskset -c "$cores" "$0" --cores "$cores" $([ "$keep" = yes ] && echo --keep) \
    ${only:+--only "$only"}
fi

"$repo/scripts/setup" >/dev/null
work=$(mktemp -d)
[ "$keep" = yes ] || trap 'rm -rf "$work"' EXIT
git clone -q "$repo" "$work/clone"
cd "$work/clone"
export CCACHE_DISABLE=1
timed() { local label=$1; shift; /usr/bin/time -f "$label %e %U %S" -a -o "$work/times" "$@"; }

minutes() { awk -v s="$1" 'BEGIN { printf "%.1f", s / 60 }'; }

# The slowest steps of a build and its links, from ninja's log (milliseconds, start and end).
slowest_steps() {
  awk 'NR > 1 { print $2 - $1, $4 }' "$1/.ninja_log" | sort -rn | head -n 20 |
    awk '{ printf "| %.1f s | `%s` |\n", $1 / 1000, $2 }'
}
link_total() {
  awk 'NR > 1 && $4 ~ /^bin\// && $4 !~ /\.o$/ { t += $2 - $1; n++ } END { printf "%d links, %.1f min summed", n, t / 60000 }' \
    "$1/.ninja_log"
}

# The largest file of a program folder (program or library), with its size.
largest_file() {
  find "$1/bin" -maxdepth 1 -type f -printf '%s %f\n' | sort -rn | head -n 1 |
    awk '{ printf "%s, %.0f MB", $2, $1 / 1048576 }'
}

if [ "$only" != demo ]; then
  # The steps of scripts/test, timed apart.
  timed configure cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUOR_SANITIZE=ON -DQUOR_TESTS=ON >/dev/null || true
  timed build cmake --build build >/dev/null || true
  (
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export QT_QPA_PLATFORM=offscreen
    cd build
    timed ctest ctest --timeout 300 -j "$(nproc)" --output-junit "$work/junit.xml" >"$work/ctest.log" 2>&1 || true
  )
fi

if [ "$only" != test ]; then
  timed demo scripts/demo </dev/null >"$work/demo.log" 2>&1 || true
fi

echo "## Cold run on cores $cores of $(nproc --all), $(date -u +%Y-%m-%d), $(git rev-parse --short HEAD)"
echo
echo "| step | wall min | user min | system min |"
echo "|---|---|---|---|"
grep -v "^Command" "$work/times" | while read -r label wall user system; do
  echo "| $label | $(minutes "$wall") | $(minutes "$user") | $(minutes "$system") |"
done
echo
if [ -d build ]; then
  echo "Test build folder: $(du -sh build | cut -f1) (program folder $(du -sh build/bin | cut -f1)," \
    "largest file $(largest_file build)); $(link_total build)."
  grep -E '^[0-9]+% tests passed|tests failed' "$work/ctest.log" | sed 's/^/ctest: /' || true
  echo
  echo "Slowest test build steps:"
  echo
  slowest_steps build
  echo
  echo "Slowest tests:"
  echo
  python3 - "$work/junit.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
cases = [(float(c.get('time', 0)), c.get('name')) for c in ET.parse(sys.argv[1]).getroot().iter('testcase')]
for seconds, name in sorted(cases, reverse=True)[:20]:
    print(f"| {seconds:.1f} s | `{name}` |")
PY
  echo
fi
if [ -d build-demo ]; then
  echo "Demo build folder: $(du -sh build-demo | cut -f1) (program folder $(du -sh build-demo/bin | cut -f1)," \
    "largest file $(largest_file build-demo)); $(link_total build-demo)."
  grep -E 'pldconsole.*png' "$work/demo.log" | tail -n 2 || true
  echo
  echo "Slowest demo build steps:"
  echo
  slowest_steps build-demo
fi
[ "$keep" = yes ] && echo "Kept: $work"
