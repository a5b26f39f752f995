#!/usr/bin/env bash
# One list on two machines: two folders kept in sync by two Syncthing
# instances on loopback, inside a network namespace of their own (global
# and local discovery, relays, NAT, upgrades, usage and crash reports all
# off), so that not one packet leaves the machine. With the link down,
# each side adds lines with `limvar add`; with the link up again Syncthing
# keeps one side's list and the other as Murvik.sync-conflict-....txt; then
# `limvar merge` joins them: every line of both sides is in the list, once,
# and the merged list reaches the other side.
set -euo pipefail
limvar=$(realpath "$1")
command -v syncthing >/dev/null || { echo "SKIP: no syncthing"; exit 77; }
if [ "${LIMVAR_IN_OWN_NET:-}" != 1 ]; then
  unshare --net --map-root-user true 2>/dev/null || { echo "SKIP: no network namespace here"; exit 77; }
  exec unshare --net --map-root-user -- env LIMVAR_IN_OWN_NET=1 "$0" "$@"
fi
ip link set lo up

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

key=limvar-test-key
port() { [ "$1" = a ] && echo "$2" || echo $(($2 + 1)); }
api() { # side method path
  curl -fsS -X "$2" -H "X-API-Key: $key" "http://127.0.0.1:$(port "$1" 18384)$3"
}
for side in a b; do
  mkdir -p "$work/$side"
  syncthing generate --home="$work/$side-home" >/dev/null 2>&1
done
id() { syncthing serve --home="$work/$1-home" --device-id; }
id_a=$(id a)
id_b=$(id b)

# Each side's configuration: loopback only, nothing that reaches out, the
# other side as its one device and the shared folder.
for side in a b; do
  other=$([ $side = a ] && echo b || echo a)
  python3 - "$work/$side-home/config.xml" "$work/$side" "$(id $side)" "$(id $other)" \
    "$(port $side 18384)" "$(port $side 22100)" "$(port $other 22100)" "$key" <<'PY'
import sys, xml.etree.ElementTree as ET
path, folder, me, other, gui, listen, remote, key = sys.argv[1:]
tree = ET.parse(path); root = tree.getroot()
for f in root.findall("folder"): root.remove(f)
for d in root.findall("device"):
    if d.get("id") != me: root.remove(d)
dev = ET.SubElement(root, "device", id=other, name="other", compression="metadata", introducer="false")
ET.SubElement(dev, "address").text = "tcp://127.0.0.1:" + remote
fol = ET.Element("folder", id="limvar", label="limvar", path=folder, type="sendreceive",
                 rescanIntervalS="3600", fsWatcherEnabled="false")
for d in (me, other): ET.SubElement(fol, "device", id=d)
ET.SubElement(fol, "minDiskFree", unit="%").text = "0"
ET.SubElement(fol, "maxConflicts").text = "10"  # a missing one is 0: no conflict copies
root.insert(0, fol)
g = root.find("gui"); g.find("address").text = "127.0.0.1:" + gui
(g.find("apikey") if g.find("apikey") is not None else ET.SubElement(g, "apikey")).text = key
o = root.find("options")
def opt(name, value):
    e = o.find(name)
    if e is None: e = ET.SubElement(o, name)
    e.text = value
for e in o.findall("listenAddress"): o.remove(e)
ET.SubElement(o, "listenAddress").text = "tcp://127.0.0.1:" + listen
for e in o.findall("globalAnnounceServer"): o.remove(e)
opt("globalAnnounceEnabled", "false"); opt("localAnnounceEnabled", "false")
opt("relaysEnabled", "false"); opt("natEnabled", "false"); opt("urAccepted", "-1")
opt("autoUpgradeIntervalH", "0"); opt("crashReportingEnabled", "false"); opt("startBrowser", "false")
tree.write(path)
PY
  STNOUPGRADE=1 syncthing serve --home="$work/$side-home" --no-browser --no-restart \
    --logfile="$work/$side.log" >/dev/null 2>&1 &
  pids+=($!)
done

# until SECONDS CONDITION...: true once the condition holds, within that
# many seconds.
until_true() {
  local limit=$1
  shift
  for _ in $(seq $((limit * 4))); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.25
  done
  echo "FAIL: waited ${limit}s for: $*"
  tail -n 20 "$work/a.log" "$work/b.log"; ls -la "$work/a" "$work/b"
  exit 1
}
scan() { api "$1" POST "/rest/db/scan?folder=limvar" >/dev/null; }
# The side's index holds Murvik.txt as it is on its disk now.
indexed() {
  local size
  size=$(stat -c %s "$work/$1/Murvik.txt")
  api "$1" GET "/rest/db/file?folder=limvar&file=Murvik.txt" |
    python3 -c "import json,sys; sys.exit(json.load(sys.stdin)['local']['size'] != $size)"
}
connected() { api a GET /rest/system/connections | grep -q '"connected": *true'; }
same_lists() { cmp -s "$work/a/Murvik.txt" "$work/b/Murvik.txt"; }
until_true 60 api a GET /rest/system/ping
until_true 60 api b GET /rest/system/ping
until_true 60 connected

# The list both sides start from.
(cd "$work/a" && "$limvar" add "http://common.example/1 общая первая" >/dev/null &&
  "$limvar" add "http://common.example/2 общая вторая" >/dev/null)
scan a
until_true 60 same_lists

# The link down: each pauses the other, and each adds its own lines.
api a POST "/rest/system/pause?device=$id_b" >/dev/null
api b POST "/rest/system/pause?device=$id_a" >/dev/null
until_true 30 bash -c "! curl -fsS -H 'X-API-Key: $key' http://127.0.0.1:18384/rest/system/connections | grep -q '\"connected\": *true'"
(cd "$work/a" && "$limvar" add "http://a.example/ с машины А" >/dev/null &&
  "$limvar" add "http://both.example/ на обеих" >/dev/null)
sleep 1.1 # the second side's change is the later one, to the file system's second
(cd "$work/b" && "$limvar" add "http://b.example/ с машины Б" >/dev/null &&
  "$limvar" add "http://both.example/ на обеих" >/dev/null &&
  "$limvar" add "http://b2.example/ ещё с Б" >/dev/null)
scan a
scan b
until_true 30 indexed a
until_true 30 indexed b

# The link up: one list wins, the other becomes the conflict copy.
api a POST "/rest/system/resume?device=$id_b" >/dev/null
api b POST "/rest/system/resume?device=$id_a" >/dev/null
conflict_on_both() {
  compgen -G "$work/a/Murvik.sync-conflict-*.txt" >/dev/null &&
    compgen -G "$work/b/Murvik.sync-conflict-*.txt" >/dev/null && same_lists
}
until_true 90 conflict_on_both
conflict=$(cd "$work/a" && ls Murvik.sync-conflict-*.txt)
echo "Syncthing made $conflict"

(cd "$work/a" && "$limvar" merge Murvik.sync-conflict-*.txt)
expected=(
  "http://common.example/1 общая первая" "http://common.example/2 общая вторая"
  "http://a.example/ с машины А" "http://both.example/ на обеих"
  "http://b.example/ с машины Б" "http://b2.example/ ещё с Б"
)
listed=$(cd "$work/a" && "$limvar" list)
for line in "${expected[@]}"; do
  n=$(grep -cxF -- "$line" <<<"$listed" || true)
  [ "$n" = 1 ] || { echo "FAIL: \"$line\" is in the list $n times:"; echo "$listed"; exit 1; }
done
[ "$(wc -l <<<"$listed")" = ${#expected[@]} ] || { echo "FAIL: the list holds: $listed"; exit 1; }

# The merged list reaches the other side.
scan a
until_true 60 same_lists
echo "PASS: both sides' lines in the list once after Syncthing's conflict and limvar merge"
