#!/usr/bin/env bash
# Installs the build into a DESTDIR as a package would (prefix /usr), checks
# the tree, validates the desktop entry and the metainfo, and starts the
# installed program in a real X server as the desktop's menu starts it: in a
# home folder of its own, with the desktop entry's command line. The window
# appears, the list lands in the data folder, "Отключка" ends a stand-in
# pppd through the library in lib/limvar/, and Esc closes the window.
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
id=io.github.limvar.Limvar
root=$work/root

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

want=$(cat <<LIST
etc/chromium/native-messaging-hosts/limvar.browser_host.json
usr/bin/limvar
usr/lib/limvar/librasapi32.so
usr/lib/limvar/limvar-browser-host
usr/lib/mozilla/native-messaging-hosts/limvar.browser_host.json
usr/share/applications/$id.desktop
usr/share/bash-completion/completions/limvar
usr/share/doc/limvar/README.md
usr/share/doc/limvar/changelog.gz
usr/share/doc/limvar/copyright
usr/share/icons/hicolor/128x128/apps/$id.png
usr/share/icons/hicolor/16x16/apps/$id.png
usr/share/icons/hicolor/24x24/apps/$id.png
usr/share/icons/hicolor/256x256/apps/$id.png
usr/share/icons/hicolor/32x32/apps/$id.png
usr/share/icons/hicolor/48x48/apps/$id.png
usr/share/icons/hicolor/64x64/apps/$id.png
usr/share/icons/hicolor/scalable/apps/$id.svg
usr/share/man/man1/limvar.1.gz
usr/share/metainfo/$id.metainfo.xml
LIST
)
got=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [ "$got" != "$(LC_ALL=C sort <<<"$want")" ]; then
  echo "FAIL: the installed tree differs:"; diff <(LC_ALL=C sort <<<"$want") <(echo "$got") || true; exit 1
fi
echo "ok: the installed tree"

# The system's host manifests name the installed launcher and let in what
# `limvar browsers --register` lets in for a user.
mkdir -p "$work/home/.mozilla" "$work/home/.config/chromium"
HOME=$work/home XDG_CONFIG_HOME= "$build/limvar" browsers --register >/dev/null
python3 - "$root" "$work/home" <<'PY'
import json, os, sys
root, home = sys.argv[1], sys.argv[2]
for system, user in (("usr/lib/mozilla/native-messaging-hosts", ".mozilla/native-messaging-hosts"),
                     ("etc/chromium/native-messaging-hosts", ".config/chromium/NativeMessagingHosts")):
    got = json.load(open(f"{root}/{system}/limvar.browser_host.json"))
    want = json.load(open(f"{home}/{user}/limvar.browser_host.json"))
    assert got["path"] == "/usr/lib/limvar/limvar-browser-host", got
    del got["path"], want["path"]
    assert got == want, (system, got, want)
launcher = f"{root}/usr/lib/limvar/limvar-browser-host"
assert os.access(launcher, os.X_OK)
assert "exec '/usr/bin/limvar' browser-host --data-folder \"$@\"" in open(launcher).read()
PY
echo "ok: the browsers' host manifests for every user"

for size in 16 24 32 48 64 128 256; do
  dims=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
  [ "$dims" = "${size}x${size}" ] || { echo "FAIL: the ${size}-px icon is $dims"; exit 1; }
done
echo "ok: every icon at its size"

desktop=$root/usr/share/applications/$id.desktop
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
grep -qx "Icon=$id" "$desktop" || { echo "FAIL: the entry names another icon"; exit 1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$root/usr/share/metainfo/$id.metainfo.xml" || { echo "FAIL: the metainfo launches another entry"; exit 1; }
man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/limvar.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || { echo "FAIL: the man page: $man_warnings"; exit 1; }
echo "ok: desktop entry, metainfo and man page"

# The command line of the desktop entry, with the installed program.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
read -r -a command <<<"$exec_line"
[ "${command[0]}" = limvar ] || { echo "FAIL: the entry starts ${command[0]}"; exit 1; }
command[0]=$root/usr/bin/limvar

# A home of its own; the desktop starts programs there.
home=$work/home
mkdir -p "$home" "$work/run"
ln -s "$(command -v sleep)" "$work/pppd"
"$work/pppd" 600 &
pppd_pid=$!
pids+=("$pppd_pid")
for _ in $(seq 100); do [ "$(cat "/proc/$pppd_pid/comm" 2>/dev/null)" = pppd ] && break; sleep 0.05; done
echo "$pppd_pid" > "$work/run/ppp0.pid"

cd "$home"
source "$here/../support/start_xvfb.sh"
start_window env -u XDG_DATA_HOME HOME="$home" LIMVAR_PPP_RUN_DIR="$work/run" "${command[@]}"
pids+=("$xvfb_pid" "$app_pid")
sleep 0.5
echo "ok: the installed program shows its window"

[ -f "$home/.local/share/limvar/Murvik.txt" ] || { echo "FAIL: no list in the data folder"; exit 1; }
mode=$(stat -c %a "$home/.local/share/limvar")
[ "$mode" = 700 ] || { echo "FAIL: the data folder's mode is $mode"; exit 1; }
# (Hidden folders are the desktop's: a session bus, the data folder.)
left=$(ls "$home")
[ -z "$left" ] || { echo "FAIL: the home folder now holds: $left"; exit 1; }
echo "ok: the list lives in ~/.local/share/limvar"

xdotool windowfocus --sync "$window"
# "Сеть", then its last item, "Отключка".
xdotool mousemove --window "$window" 18 10 click 1
sleep 0.4
for _ in $(seq 6); do xdotool key Down; done
xdotool key Return
for _ in $(seq 100); do kill -0 "$pppd_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pppd_pid" 2>/dev/null; then echo "FAIL: Отключка left pppd running: no library"; exit 1; fi
echo "ok: the installed program found its library in lib/limvar/"

if [ -n "${LIMVAR_SCREENSHOT:-}" ]; then
  import -window "$window" "$LIMVAR_SCREENSHOT"
fi

# The window is held for a moment after a hang-up; Esc closes it once free.
xdotool windowfocus --sync "$window"
for _ in $(seq 100); do
  xdotool key Escape
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$app_pid" 2>/dev/null; then echo "FAIL: Esc did not close the window"; exit 1; fi
wait "$app_pid"
echo "PASS: installed, valid, started from its desktop entry, closed on Esc"
