#!/usr/bin/env bash
# Real X input through Wine into KBHook's hooks: xdotool presses a key, the first extra
# button and turns the wheel one notch down over the hook probe's window; the probe must
# report all three, each with its press and release.
#   xinput_smoke.sh <hook_probe.exe> <tools/wine-run>
set -euo pipefail
probe=$1
wine_run=$2
command -v xdotool >/dev/null || { echo "xdotool is not installed (tools/setup installs it)"; exit 1; }
build=$(cd "$(dirname "$probe")" && pwd)
while [ ! -f "$build/CMakeCache.txt" ] && [ "$build" != / ]; do build=$(dirname "$build"); done
if [ -z "${DISPLAY:-}" ]; then  # the display wine-run gives this build
  export DISPLAY=":$(( 100 + $(printf '%s' "$build" | cksum | cut -d' ' -f1) % 400 ))"
fi
output=$(mktemp)
trap 'rm -f "$output"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT
"$wine_run" "$probe" 5 >"$output" &
pid=$!
for _ in $(seq 300); do grep -q ready "$output" && break; sleep 0.1; done
grep -q ready "$output" || { echo "the probe never got its hooks in"; cat "$output"; exit 1; }
xdotool mousemove 250 200
xdotool key a
xdotool click 8
xdotool click 5
wait "$pid" || { echo "the probe did not see all the input:"; cat "$output"; exit 1; }
pid=
tr -d '\r' <"$output" | sed -n '/ready/,$p' | tail -n +2 >"$output.lines"
cat "$output.lines"
expected=$'1e0041 0\n1e0041 80\n20b 1\n20c 1\n20a ffffffffffffff88'
diff <(printf '%s\n' "$expected") "$output.lines"
rm -f "$output.lines"
