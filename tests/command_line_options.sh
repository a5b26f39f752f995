#!/usr/bin/env bash
# The built program's "--help" and "--version" with no display at all, in an
# empty folder: each prints, exits 0, and leaves the folder empty.
set -euo pipefail
program=$(realpath "$1")
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@"; }

out=$(run --help) || { echo "FAIL: --help exited $?"; exit 1; }
grep -q '^Usage: limvar' <<<"$out" || { echo "FAIL: --help printed: $out"; exit 1; }
out=$(run --version) || { echo "FAIL: --version exited $?"; exit 1; }
[ "$out" = "limvar $version" ] || { echo "FAIL: --version printed: $out"; exit 1; }
out=$(run /1 -h) || { echo "FAIL: /1 -h exited $?"; exit 1; }
grep -q '^Usage: limvar' <<<"$out" || { echo "FAIL: /1 -h printed: $out"; exit 1; }

left=$(ls -A)
[ -z "$left" ] || { echo "FAIL: the folder now holds: $left"; exit 1; }

echo "PASS: --help and --version print without a display and touch no file"
