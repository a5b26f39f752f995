#!/usr/bin/env bash
# "--data-folder" refuses a folder where someone else decides what is
# written: a symbolic link at its name, a folder of another user, one that
# others may write to; a relative XDG_DATA_HOME is passed over for
# ~/.local/share. Each refusal is one line on the error output and the exit
# status 2, before the toolkit starts (no display is needed), and nothing is
# written anywhere.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Runs the program in a fresh home; checks the status, the one line, and
# that no list file was made.
refused() {
  local name=$1 expect=$2 data=$3
  shift 3
  local err status=0
  err=$(cd "$work/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" \
        "$@" "$program" --data-folder 2>&1 >/dev/null) || status=$?
  [ "$status" = 2 ] || fail "$name: exit status $status, not 2 ($err)"
  [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || fail "$name: not one line: $err"
  grep -qF -- "$expect" <<<"$err" || fail "$name: said: $err"
  grep -qF -- "$data" <<<"$err" || fail "$name: names no $data: $err"
  [ -z "$(find "$work" -name Murvik.txt)" ] || fail "$name: a list file was made"
  echo "ok: $name: $err"
}

fresh() {
  rm -rf "$work/home" "$work/cwd" "$work/elsewhere"
  mkdir -p "$work/home/.local/share" "$work/cwd/rel" "$work/elsewhere"
  chmod 0700 "$work/home"
}

fresh
ln -s "$work/elsewhere" "$work/home/.local/share/limvar"
refused "a symbolic link at the folder's name" "символическая ссылка" "$work/home/.local/share/limvar"

# A relative XDG_DATA_HOME is passed over: the folder is ~/.local/share's
# (here a link, so that the program stops there and says which it used).
fresh
ln -s "$work/elsewhere" "$work/home/.local/share/limvar"
mkdir -p "$work/cwd/rel/limvar"
refused "a relative XDG_DATA_HOME" "символическая ссылка" "$work/home/.local/share/limvar" \
  XDG_DATA_HOME=rel

fresh
mkdir -p "$work/xdg/limvar"
chmod 0777 "$work/xdg/limvar"
refused "a folder others may write to" "могут писать другие" "$work/xdg/limvar" \
  XDG_DATA_HOME="$work/xdg"
chmod 0770 "$work/xdg/limvar"
refused "a folder its group may write to" "могут писать другие" "$work/xdg/limvar" \
  XDG_DATA_HOME="$work/xdg"

if [ "$(id -u)" = 0 ]; then
  fresh
  rm -rf "$work/xdg"
  mkdir -p "$work/xdg/limvar"
  chmod 0700 "$work/xdg/limvar"
  chown nobody "$work/xdg/limvar"
  refused "a folder of another user" "другому пользователю" "$work/xdg/limvar" \
    XDG_DATA_HOME="$work/xdg"
else
  echo "skipped: a folder of another user needs root to make"
fi
echo "PASS: --data-folder refuses what it must"
