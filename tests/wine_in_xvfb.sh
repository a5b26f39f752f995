#!/usr/bin/env bash
# Runs a Windows program under Wine with an X server of its own (Xvfb).
#   wine_in_xvfb.sh PROGRAM [ARGS...]
set -euo pipefail
program=$(realpath "$1")
shift
here=$(dirname "$(realpath "$0")")
xvfb_pid=""
trap 'kill $xvfb_pid 2>/dev/null' EXIT
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX=${WINEPREFIX:-$(dirname "$program")/wine-prefix}
source "$here/start_xvfb.sh"
source "$here/wine_fonts.sh"
start_xvfb
wine_fonts
wine "$program" "$@"
