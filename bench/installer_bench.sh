#!/usr/bin/env bash
# The installer's size and the time of a silent install under Wine.
#   bench/installer_bench.sh [BUILD_FOLDER] [RUNS]   (default build/win64, 5)
# Each run installs into a fresh folder of one booted prefix with a warm wineserver, and
# is timed from the start of `wine setup.exe /S /NOSTART` to its end. For scale it also
# times `wine cmd.exe /c exit`, what any program costs to start under Wine here.
# Measures, asserts nothing.
set -euo pipefail
build=${1:-build/win64}
runs=${2:-5}
setup=$(cd "$build/package" && pwd)/setup.exe
zip=$(ls "$build"/package/VesperaControl-*.zip)
work=$(mktemp -d)
trap 'WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :$((200 + $$ % 100)) -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true; kill $xvfb; rm -rf "$work"' EXIT
  export DISPLAY=:$((200 + $$ % 100))
  sleep 1
fi
wineboot -i >/dev/null 2>&1
wineserver -p 2>/dev/null || true  # boot may have left one running
wine cmd.exe /c exit </dev/null >/dev/null 2>&1

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
seconds() { local start=$(date +%s.%N); "$@" </dev/null >/dev/null 2>&1; echo "$(date +%s.%N) - $start" | bc; }

starts=$(for i in $(seq "$runs"); do seconds wine cmd.exe /c exit; done | median)
installs=$(for i in $(seq "$runs"); do seconds wine "$setup" /S /NOSTART "/D=C:\\Bench$i"; done | median)
again=$(for i in $(seq "$runs"); do seconds wine "$setup" /S /NOSTART "/D=C:\\Bench1"; done | median)
installed=$(du -sb "$WINEPREFIX/drive_c/Bench1" | cut -f1)
printf 'installer %d bytes, portable archive %d bytes, installed %d bytes\n' \
  "$(stat -c %s "$setup")" "$(stat -c %s "$zip")" "$installed"
printf 'median of %d: silent install %.2f s, over an installation %.2f s; a program start alone %.2f s\n' \
  "$runs" "$installs" "$again" "$starts"
