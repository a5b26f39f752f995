#!/usr/bin/env bash
# Runs the tests of a cross-built Windows tree (the first argument) under
# Wine through CTest, in a Wine prefix of its own inside that tree, with no
# X server: Wine's null display driver builds the windows and never shows
# them. Arguments after the number of jobs go to CTest. Run by root, it
# runs them in a network namespace of their own, where only loopback exists
# and is up (the link care tests ask servers there: nothing leaves the
# machine, not even a question to the resolver; Wine's server, which makes
# the sockets, starts in it too), and as the unprivileged user limvar-ci
# (made when missing): root ignores the read-only attribute under Wine, a
# user does not, as on Windows. Where no such namespace can be made, the
# link care tests skip.
set -euo pipefail
build=$(cd "$1" && pwd)
jobs=${2:-2}
shift $(($# < 2 ? $# : 2))

if [ "$(id -u)" = 0 ] && [ -z "${LIMVAR_OWN_NETWORK:-}" ] && unshare --net true 2>/dev/null; then
  exec env LIMVAR_OWN_NETWORK=1 unshare --net sh -c 'ip link set lo up && exec "$@"' sh \
    "$0" "$build" "$jobs" "$@"
fi

if [ "$(id -u)" = 0 ]; then
  user=limvar-ci
  id -u "$user" >/dev/null 2>&1 || useradd -m "$user"
  chown -R "$user" "$build"
  exec runuser -u "$user" -- env HOME="$(getent passwd "$user" | cut -d: -f6)" "$0" "$build" "$jobs" "$@"
fi

export WINEPREFIX="$build/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No .NET nor Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="

# No X server: Wine's null display driver, whose windows are never shown.
unset DISPLAY WAYLAND_DISPLAY

# The prefix with the null driver chosen; what Wine started before it was
# chosen ends with that server.
mkdir -p "$WINEPREFIX"
source "$(dirname "$(realpath "$0")")/wine_fonts.sh"
wine_fonts
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
wineserver -k || true
wineserver -w

# One server for the whole run, and one warm-up process: the first Wine
# process starts background services that would otherwise hold CTest's pipe.
wineserver -p
trap 'wineserver -k || true' EXIT
wine cmd /c exit

# The program in a real X server is `make windows-e2e`'s test, the
# installer `make test-windows-msi`'s.
cd "$build"
ctest --output-on-failure -j "$jobs" -E '^(e2e_win32|msi_wine)$' "$@"
