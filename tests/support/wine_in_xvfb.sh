# Sourced by the scripts that run the Windows program under Wine in a real
# X server (tests/win32/e2e_win32.sh, bench/wine_startup.sh).
#
# start_wine_in_xvfb PROGRAM sets Wine up for a quiet run (no .NET or Gecko
# installer dialogs, no debug output), in the prefix beside PROGRAM unless
# WINEPREFIX is set, starts an X server (start_xvfb: sets xvfb_pid) and puts
# Wine's fonts into the prefix (wine_fonts).
source "$(dirname "${BASH_SOURCE[0]}")/start_xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine_fonts.sh"

start_wine_in_xvfb() {
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEPREFIX=${WINEPREFIX:-$(dirname "$1")/wine-prefix}
  start_xvfb
  wine_fonts
}
