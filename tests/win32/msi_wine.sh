#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix made for the run:
# installed without a window (msiexec /qn) from an installer of an older
# version over a program unpacked from a zip, upgraded, removed, refused on
# Windows 7 and as a downgrade, replaced by another build of itself. After
# each install the test reads back what the user gets: the files in
# %LOCALAPPDATA%\Programs\Limvar, the Start menu's "Лимварь.lnk" (its
# target, arguments and working folder, read from the file by lnkinfo), the
# registry values, the browser extension's native host (each browser's key
# naming its manifest, the manifest naming the program, and the program
# answering as a browser starts it), the product registered for this user with its name,
# version, icon and licence, the user's PATH value with the user's own entry
# kept, and `limvar --version` in a new console in another folder. A list in
# the data folder (%APPDATA%\limvar) with its backup and a dated copy, and
# one kept in the program's folder as the zip taught, stay as they were
# through the upgrade and the removal.
#
# Run by root, it runs in a network namespace of its own with only loopback,
# and as the unprivileged user limvar-ci, as tests/support/wine_ctest.sh does.
#   msi_wine.sh MSI VERSION OLDER_MSI OLDER_VERSION AGAIN_MSI BUILD_DIR SOURCE_DIR
# (AGAIN_MSI: another build of MSI.)
set -euo pipefail
set -- "$(realpath "$1")" "$2" "$(realpath "$3")" "$4" "$(realpath "$5")" "$(realpath "$6")" \
  "$(realpath "$7")"
if [ "$(id -u)" = 0 ] && [ -z "${LIMVAR_OWN_NETWORK:-}" ] && unshare --net true 2>/dev/null; then
  exec env LIMVAR_OWN_NETWORK=1 unshare --net sh -c 'ip link set lo up && exec "$@"' sh "$0" "$@"
fi
if [ "$(id -u)" = 0 ]; then
  id -u limvar-ci >/dev/null 2>&1 || useradd -m limvar-ci
  exec runuser -u limvar-ci -- "$0" "$@"
fi
msi=$1 version=$2 older_msi=$3 older_version=$4 again_msi=$5 build=$6 source=$7
started=$SECONDS

work=$(mktemp -d)
export HOME=$work/home WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# No .NET or Gecko installers while the prefix is made, and no Linux menu
# entries made after the Start menu's.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine names files on the Linux side in the locale's character set.
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$HOME" "$work/elsewhere"
fail() {
  echo "FAIL: $*"
  exit 1
}
set -E
trap 'echo "FAIL: stopped at line $LINENO: $BASH_COMMAND"' ERR

# A fresh prefix on Wine's null display driver, and one server for the run.
# Debian's Wine says a new prefix is Windows 7, which the installer refuses.
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null
wineserver -w
wineserver -p

win_variable() { wine cmd /c echo "%$1%" | tr -d '\r'; }
program_win="$(win_variable LOCALAPPDATA)\\Programs\\Limvar"
roaming_win=$(win_variable APPDATA)
program=$(winepath -u "$program_win")
data=$(winepath -u "$roaming_win\\limvar")
lnk="$(winepath -u "$roaming_win\\Microsoft\\Windows\\Start Menu\\Programs")/Лимварь.lnk"

# The registry keys that the checks read, exported by read_registry all at
# once (one Wine process rather than one a key) to $work/registry/N.reg.
keys=('HKCU\Software\Limvar' 'HKCU\Environment')
# The browser extension's native host: each browser's key naming the
# manifest of its family, as `limvar browsers --register` writes them.
host=limvar.browser_host
host_keys=("HKCU\Software\Mozilla\NativeMessagingHosts\\$host firefox"
  "HKCU\Software\Chromium\NativeMessagingHosts\\$host chromium"
  "HKCU\Software\Google\Chrome\NativeMessagingHosts\\$host chromium"
  "HKCU\Software\Microsoft\Edge\NativeMessagingHosts\\$host chromium"
  "HKCU\Software\Yandex\YandexBrowser\NativeMessagingHosts\\$host chromium")
for key in "${host_keys[@]}"; do keys+=("${key% *}"); done
for hive in HKCU HKLM; do
  keys+=("$hive\Software\Microsoft\Windows\CurrentVersion\Uninstall"
    "$hive\Software\Microsoft\Installer\Products" "$hive\Software\Classes\Installer\Products")
done
read_registry() {
  local i line=""
  rm -rf "$work/registry"
  mkdir "$work/registry"
  # No quotes: Wine would hand them to cmd escaped, which cmd does not read.
  for i in "${!keys[@]}"; do line+="reg export ${keys[i]} $i.reg /y >nul 2>nul & "; done
  (cd "$work/registry" && wine cmd /c "$line" >/dev/null 2>&1) || true
}
# The values under one of those keys and its subkeys as read_registry found
# them, one "key<TAB>name<TAB>value" a line (the default value's name "@"),
# strings without their quotes and escapes; fails when the key was missing.
reg_values() {
  local i
  for i in "${!keys[@]}"; do [ "${keys[i]}" = "$1" ] && break; done
  [ "${keys[i]}" = "$1" ] || fail "the test reads no key $1"
  [ -f "$work/registry/$i.reg" ] || return 1
  iconv -f UTF-16 -t UTF-8 "$work/registry/$i.reg" | tr -d '\r' | awk '
    /^\[/ { key = substr($0, 2, length($0) - 2); next }
    /^"/ { i = index($0, "\"="); print key "\t" substr($0, 2, i - 2) "\t" substr($0, i + 2) }
    /^@=/ { print key "\t@\t" substr($0, 3) }' |
    sed -e 's/\t"\(.*\)"$/\t\1/' -e 's/\\\\/\\/g'
}
# One value of the key itself: reg_value KEY NAME.
reg_value() {
  local key=${1/#HKCU/HKEY_CURRENT_USER}
  { reg_values "$1" || true; } | awk -F'\t' -v key="$key" -v name="$2" \
    '$1 == key && $2 == name { print $3 }'
}
# Every value of the registry keys below $1 (both hives) that hold a value
# $2 of "Лимварь".
keys_named_limvar() {
  for hive in HKCU HKLM; do reg_values "$hive\\$1" || true; done | awk -F'\t' -v name="$2" '
    { line[NR] = $0; key[NR] = $1 }
    $2 == name && $3 == "Лимварь" { ours[$1] = 1 }
    END { for (i = 1; i <= NR; i++) if (key[i] in ours) print line[i] }'
}
apps_entries() { keys_named_limvar 'Software\Microsoft\Windows\CurrentVersion\Uninstall' DisplayName; }
# The user's PATH, one element a line; Wine leaves the separator before an
# element it removes.
path_elements() { reg_value 'HKCU\Environment' PATH | tr ';' '\n' | grep . || true; }
value_of() { awk -F'\t' -v name="$1" '$2 == name { print $3 }'; }
lnk_field() { lnkinfo "$lnk" | sed -n "s/^\t$1[[:space:]]*: //p"; }
# What `limvar --version` prints in a new console in a folder without the
# program: Wine gives a new process the PATH of the registry.
version_elsewhere() { (cd "$work/elsewhere" && wine cmd /c limvar --version 2>&1 | tr -d '\r') || true; }
# One string field of a JSON file: json_field FILE NAME.
json_field() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$@"; }

# The host as each browser finds it: the key's manifest, of the browser's
# family, whose "path" names the installed limvar.com relative to it.
check_browser_host() {
  local v=$1 entry key family manifest
  for entry in "${host_keys[@]}"; do
    key=${entry% *} family=${entry##* }
    manifest=$(reg_value "$key" @)
    [ "$manifest" = "$program_win\\$host.$family.json" ] || fail "$v: $key names '$manifest'"
    manifest=$program/$host.$family.json
    [ "$(json_field "$manifest" name)" = "$host" ] || fail "$v: $manifest names another host"
    [ "$(json_field "$manifest" path)" = limvar.com ] ||
      fail "$v: $manifest starts '$(json_field "$manifest" path)'"
  done
  manifest=$program/$host.firefox.json
  [ "$(python3 -c 'import json, sys; m = json.load(open(sys.argv[1])); print(m["allowed_extensions"], "allowed_origins" in m)' "$manifest")" = "['limvar@limvar.invalid'] False" ] ||
    fail "$v: Firefox's manifest lets in: $(cat "$manifest")"
  manifest=$program/$host.chromium.json
  [ "$(python3 -c 'import json, sys; m = json.load(open(sys.argv[1])); print(m["allowed_origins"], "allowed_extensions" in m)' "$manifest")" = "['chrome-extension://caplhgkfmjgjllmghkibfnjmconolgaa/'] False" ] ||
    fail "$v: the Chromium browsers' manifest lets in: $(cat "$manifest")"
}
# A framed request (4 bytes of length, little-endian, then the JSON) to the
# host as a browser starts it: the manifest's "path" resolved against the
# manifest's folder, with the browser's own arguments. Prints the answer's
# JSON.
ask_host() {
  local manifest=$1 request=$2 program_path
  shift 2
  program_path="$(dirname "$manifest")/$(json_field "$manifest" path)"
  python3 -c 'import struct, sys; m = sys.argv[1].encode(); sys.stdout.buffer.write(struct.pack("<I", len(m)) + m)' "$request" |
    (cd "$work/elsewhere" && wine "$(winepath -w "$program_path")" "$@") | tail -c +5
}

msiexec_qn() { wine msiexec "$1" "$(winepath -w "$2")" /qn; }

# What an install of version $1 leaves.
check_installed() {
  local v=$1 f
  read_registry
  for f in limvar.exe limvar.com; do
    cmp -s "$build/$f" "$program/$f" || fail "$v: $program/$f is not the program built"
  done
  cmp -s "$source/LICENSE" "$program/LICENSE.txt" || fail "$v: no licence in $program"
  cmp -s "$source/README.md" "$program/README.md" || fail "$v: no README in $program"

  [ -f "$lnk" ] || fail "$v: no $lnk; the Start menu holds: $(ls "$(dirname "$lnk")")"
  [ "$(lnk_field 'Local path')" = "$program_win\\limvar.exe" ] ||
    fail "$v: the shortcut starts '$(lnk_field 'Local path')'"
  [ "$(lnk_field 'Command line arguments')" = "--data-folder" ] ||
    fail "$v: the shortcut's arguments are '$(lnk_field 'Command line arguments')'"
  [ "$(lnk_field 'Working directory')" = "$program_win\\" ] ||
    fail "$v: the shortcut works in '$(lnk_field 'Working directory')'"

  [ "$(reg_value 'HKCU\Software\Limvar' InstallFolder)" = "$program_win\\" ] ||
    fail "$v: HKCU\\Software\\Limvar InstallFolder is '$(reg_value 'HKCU\Software\Limvar' InstallFolder)'"
  [ "$(reg_value 'HKCU\Software\Limvar' Version)" = "$v" ] ||
    fail "$v: HKCU\\Software\\Limvar Version is '$(reg_value 'HKCU\Software\Limvar' Version)'"

  # "Apps & features": one entry, this version's, the licence beside it.
  local apps
  apps=$(apps_entries)
  [ "$(cut -f1 <<<"$apps" | sort -u | grep -c .)" = 1 ] || fail "$v: not one entry in Apps & features: $apps"
  [ "$(value_of DisplayVersion <<<"$apps")" = "$v" ] || fail "$v: Apps & features shows: $apps"
  [ "$(value_of Publisher <<<"$apps")" = "Limvar developers" ] || fail "$v: no publisher: $apps"
  [ "$(value_of ReadMe <<<"$apps")" = "$program_win\\LICENSE.txt" ] || fail "$v: no licence: $apps"
  grep -q 'MIT License' <<<"$(value_of Comments <<<"$apps")" || fail "$v: no licence named: $apps"
  # Installed for this user: the product is the user's, and so is its icon.
  local icon
  icon=$(keys_named_limvar 'Software\Microsoft\Installer\Products' ProductName | value_of ProductIcon)
  cmp -s "$build/limvar.ico" "$(winepath -u "$icon")" || fail "$v: the product's icon is '$icon'"
  [ -z "$(keys_named_limvar 'Software\Classes\Installer\Products' ProductName)" ] ||
    fail "$v: installed for the machine"

  check_browser_host "$v"

  [ "$(path_elements)" = "C:\\tools"$'\n'"$program_win\\" ] ||
    fail "$v: the user's PATH is '$(reg_value 'HKCU\Environment' PATH)'"
  [ "$(version_elsewhere)" = "limvar $version" ] ||
    fail "$v: limvar --version in a new console said '$(version_elsewhere)'"
}
# The data folder's files and the list in the program's folder, each with
# its checksum.
lists() { (cd "$data" && sha256sum ./*) && sha256sum "$program/Murvik.txt"; }

# The user's own PATH, which the install appends to.
wine reg add 'HKCU\Environment' /v PATH /d 'C:\tools' /f >/dev/null
! grep -q '^limvar [0-9]' <<<"$(version_elsewhere)" || fail "limvar is found before the install"

# A program unpacked from a zip where the installer puts its own.
mkdir -p "$program"
echo "a program from a zip" | tee "$program/limvar.exe" >"$program/limvar.com"
msiexec_qn /i "$older_msi" || fail "the install of $older_version failed"
check_installed "$older_version"
echo "ok: $older_version installed"

# A list in the data folder, written through the program on the PATH, its
# backup and a dated copy; and one in the program's own folder.
added=$(cd "$work/elsewhere" && wine cmd /c limvar --data-folder add "https://example.invalid/ Before" | tr -d '\r')
[ "$added" = "Added line 1 to Murvik.txt" ] || fail "limvar add said '$added'"
[ "$(cat "$data/Murvik.txt")" = $'https://example.invalid/ Before\r' ] || fail "the list holds: $(cat -A "$data/Murvik.txt")"
printf 'https://example.invalid/ \xcf\xf0\xe8\xec\xe5\xf0\r\n' >"$data/Murvik.bak"
printf 'https://example.invalid/old \xd1\xf2\xe0\xf0\xfb\xe9\r\n' >"$data/31459.txt"
printf 'https://example.invalid/zip \xc8\xe7 zip\r\n' >"$program/Murvik.txt"
before=$(lists)

msiexec_qn /i "$msi" || fail "the upgrade to $version failed"
check_installed "$version"
[ "$(lists)" = "$before" ] || fail "the upgrade changed the lists: $(lists)"
echo "ok: upgraded to $version, the lists kept"

# The installed host started as Chrome and as Firefox start it finds the
# line added above in the data folder.
answer=$(ask_host "$program/$host.chromium.json" '{"request":"has","address":"https://example.invalid/"}' \
  chrome-extension://caplhgkfmjgjllmghkibfnjmconolgaa/ --parent-window=0)
[ "$answer" = '{"has":true,"line":"https://example.invalid/ Before","ok":true,"request":"has"}' ] ||
  fail "the host started as Chrome starts it answered '$answer'"
answer=$(ask_host "$program/$host.firefox.json" '{"request":"has","address":"https://example.invalid/other"}' \
  "$program_win\\$host.firefox.json" limvar@limvar.invalid)
[ "$answer" = '{"has":false,"ok":true,"request":"has"}' ] || fail "the host started as Firefox starts it answered '$answer'"
echo "ok: the browser host answers"

msiexec_qn /x "$msi" || fail "the removal failed"
read_registry
[ "$(ls -A "$program")" = Murvik.txt ] || fail "the program's folder still holds: $(ls -A "$program")"
[ ! -e "$lnk" ] || fail "the shortcut stays"
! reg_values 'HKCU\Software\Limvar' >/dev/null || fail "HKCU\\Software\\Limvar stays"
for key in "${host_keys[@]}"; do
  ! reg_values "${key% *}" >/dev/null || fail "${key% *} stays"
done
[ -z "$(apps_entries)" ] || fail "Apps & features still shows: $(apps_entries)"
[ "$(path_elements)" = 'C:\tools' ] || fail "the user's PATH is '$(reg_value 'HKCU\Environment' PATH)'"
! grep -q '^limvar [0-9]' <<<"$(version_elsewhere)" || fail "limvar is still found: $(version_elsewhere)"
[ "$(lists)" = "$before" ] || fail "the removal changed the lists: $(lists)"
echo "ok: removed, the lists kept"

# On Windows 7 the installer stops and installs nothing.
wine reg add 'HKCU\Software\Wine' /v Version /d win7 /f >/dev/null
if msiexec_qn /i "$msi" 2>/dev/null; then fail "$version went in on Windows 7"; fi
[ "$(ls -A "$program")" = Murvik.txt ] || fail "on Windows 7 the program's folder got: $(ls -A "$program")"
read_registry
[ ! -e "$lnk" ] && [ -z "$(apps_entries)" ] || fail "on Windows 7 the installer left its shortcut or entry"
wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null
echo "ok: refused on Windows 7"

# Over a newer version the older installer stops. (Not after the upgrade
# above: Wine removes the older product after the newer one has registered
# under the same upgrade code, and with it the whole registration, so that
# nothing is found there any more.) The user's PATH as before the first
# install: Wine's cmd stops at the empty element that the removal left.
wine reg add 'HKCU\Environment' /v PATH /d 'C:\tools' /f >/dev/null
msiexec_qn /i "$msi" || fail "the install of $version failed"
if msiexec_qn /i "$older_msi" 2>/dev/null; then fail "$older_version went in over $version"; fi
check_installed "$version"
echo "ok: $older_version refused over $version"

# Another build of the same version replaces this one: one product stays.
msiexec_qn /i "$again_msi" || fail "the install of another build of $version failed"
check_installed "$version"
echo "ok: another build of $version replaced it"

# Without a list in it, the program's folder goes with the program.
rm "$program/Murvik.txt"
msiexec_qn /x "$again_msi" || fail "the second removal failed"
[ ! -e "$program" ] || fail "the empty program folder stays"
echo "ok: removed with its folder"
echo "PASS ($((SECONDS - started)) s)"
