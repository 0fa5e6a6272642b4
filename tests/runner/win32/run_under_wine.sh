#!/usr/bin/env bash
# Runs a Windows test program under Wine: a fresh prefix in a temporary folder, removed afterwards,
# and a private virtual display, so that it needs no screen and leaves nothing behind.
# Usage: run_under_wine.sh <wine loader> <program.exe> [arguments...]
set -euo pipefail
wine=$1
shift
prefix=$(mktemp -d "${TMPDIR:-/tmp}/veyra-wine.XXXXXX")
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# No runtime installers for .NET or the HTML engine: the tests need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
wineserver="$(dirname "$(readlink -f "$wine")")/wineserver"
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap cleanup EXIT
# The prefix is made first, so that its set-up does not count against the program.
"$wine" wineboot --init >/dev/null 2>&1
# Windows the desktop does not manage: without a window manager on the display, Wine would wait
# for one on every hide and close.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$wineserver" -w
xvfb-run -a -s "-screen 0 1920x1080x24" "$wine" "$@"
