#!/usr/bin/env bash
# A program's cost when idle: CPU time and memory of the device service ("VesperaControl
# HID.exe") or the configuration program ("VesperaControl.exe", started alone) under Wine,
# with the virtual mouse attached and the auto-switch timer running, over a measured
# stretch (600 s unless told otherwise).
#   bench/program_idle.sh service|config [seconds] [linked]
# With "linked", profile 2 has a linked application, so the auto-switch asks for the
# foreground program every second; without it no profile is linked and the timer finds
# nothing to do.
# Needs the host preset's vmouse and the win64 preset's programs (tools/run builds both),
# and for the configuration program the win64 tests' firmware packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  service) program="VesperaControl HID.exe" ;;
  config) program="VesperaControl.exe" ;;
  *) echo "usage: bench/program_idle.sh service|config [seconds] [linked]" >&2; exit 2 ;;
esac
shift
seconds=${1:-600}
work=$(mktemp -d)
export WINEPREFIX=${WINEPREFIX:-$root/build/run/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mouse_pid="" xvfb_pid=""
cleanup() {
  set +e
  wineserver -k 2>/dev/null
  [ -n "$mouse_pid" ] && kill "$mouse_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 60 69); do [ -e "/tmp/.X11-unix/X$n" ] || break; done
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  sleep 1
fi
[ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1

"$root/build/host/vmouse/vmouse" serve --port 0 --port-file "$work/port" >/dev/null 2>&1 &
mouse_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
export VESPERA_VMOUSE="127.0.0.1:$(cat "$work/port")"
mkdir -p "$work/appdata/KALDOREX/VESPERA CONTROL 2.2"
if [ "${2:-}" = "linked" ]; then
  printf '\xff\xfe' >"$work/appdata/KALDOREX/VESPERA CONTROL 2.2/Profile2.Prf"
  printf '[NAME]\r\nLINK_NAME=C:\\Games\\Arena\\ArenaGame.exe\r\n' | iconv -f UTF-8 -t UTF-16LE \
    >>"$work/appdata/KALDOREX/VESPERA CONTROL 2.2/Profile2.Prf"
fi
export VESPERA_APPDATA="Z:${work//\//\\}\\appdata"
folder="$root/build/win64/program"
if [ "$program" = "VesperaControl.exe" ]; then
  # The shipped updater offers a newer firmware than the virtual mouse runs, and the tip
  # would hold the greeting in its message box: this copy of the program offers the same.
  cp -r "$folder" "$work/program"
  cp "$root/build/win64/tests/firmware/equal.pkg" "$work/program/FWUpdate/FWUpdate.exe"
  folder="$work/program"
fi
wine "$folder/$program" >/dev/null 2>&1 &

process=""
for _ in $(seq 100); do
  process=$(pgrep -f "$program" | head -n 1 || true)
  [ -n "$process" ] && break
  sleep 0.1
done
[ -n "$process" ] || { echo "$program did not start"; exit 1; }
sleep 20  # start-up, greeting and the tray program are not idle time

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks "$process")
sleep "$seconds"
after=$(ticks "$process")
rss=$(awk '/VmRSS/ {print $2}' "/proc/$process/status")
cpu=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.4f", 100 * t / hz / s}')
echo "$program idle over ${seconds} s (${2:-no links}): CPU ${cpu}% of one core ($((after - before)) ticks of 1/${hz} s), resident memory ${rss} kB"
