#!/usr/bin/env bash
# The built program's "--help", "--version" and subcommands with no display
# at all, in an empty folder: each prints, exits 0, and leaves the folder
# empty; an unknown option and the window without a display each say so in
# one line and exit 2, as does whatever prints to a full standard output.
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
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

out=$(run count) || { echo "FAIL: count exited $?"; exit 1; }
[ "$out" = 0 ] || { echo "FAIL: count printed: $out"; exit 1; }
# one_line_and_2 TEXT WORDS...: the words end the program with status 2 and
# one line on standard error that holds TEXT.
one_line_and_2() {
    local expected=$1 err status=0
    shift
    err=$(run "$@" 2>&1 >/dev/null) || status=$?
    [ "$status" = 2 ] || { echo "FAIL: $* exited $status"; exit 1; }
    [ "$(wc -l <<<"$err")" = 1 ] || { echo "FAIL: $* said: $err"; exit 1; }
    grep -qF -- "$expected" <<<"$err" || { echo "FAIL: $* said: $err"; exit 1; }
}
one_line_and_2 "unknown option --foo (see limvar --help)" --foo
# Standard output on a full device: whatever prints there says why in one
# line and exits 2.
for words in "--help" "--version" "count" "export --help"; do
    status=0
    # shellcheck disable=SC2086
    err=$(run $words 2>&1 >/dev/full) || status=$?
    [ "$status" = 2 ] || { echo "FAIL: $words >/dev/full exited $status"; exit 1; }
    [ "$err" = "limvar: standard output could not be written: I/O error 112 (No space left on device)" ] ||
        { echo "FAIL: $words >/dev/full said: $err"; exit 1; }
done
one_line_and_2 "no display" /1
one_line_and_2 "(see limvar list --help)" list --bar

# The bash completion the package installs offers the commands and their
# words.
source "$here/../../packaging/limvar.bash-completion"
complete_words() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _limvar; echo "${COMPREPLY[*]}"; }
[ "$(complete_words limvar im)" = import ] || { echo "FAIL: completion of im: $(complete_words limvar im)"; exit 1; }
[ "$(complete_words limvar import --from y)" = yandex ] || { echo "FAIL: completion of --from y"; exit 1; }
[ "$(complete_words limvar export --t)" = --text ] || { echo "FAIL: completion of --t"; exit 1; }
[ "$(complete_words limvar check --apply)" = --apply-moved ] || { echo "FAIL: completion of check --apply"; exit 1; }
[ "$(complete_words limvar du)" = dups ] || { echo "FAIL: completion of du"; exit 1; }
[ "$(complete_words limvar dups --j)" = --join ] || { echo "FAIL: completion of dups --j"; exit 1; }

left=$(ls -A)
[ -z "$left" ] || { echo "FAIL: the folder now holds: $left"; exit 1; }

echo "PASS: --help, --version and count print without a display and touch no file; mistakes and no display are one line"
