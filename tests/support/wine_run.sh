#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine for CTest (the cross build's
# emulator). Now and then Wine fails to start a program at all: it ends in a
# few milliseconds having printed nothing, not even GoogleTest's first line
# (seen about once in a thousand starts, with two tests starting side by
# side). Such a start is tried once more. A program that ran prints
# something, and its result stands as it is.
#   wine_run.sh PROGRAM [ARGS...]
set -u
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for try in 1 2; do
  wine "$@" >"$out" 2>&1
  status=$?
  if [ "$status" = 0 ] || [ -s "$out" ]; then
    break
  fi
  echo "wine_run.sh: Wine started nothing (exit $status, try $try)" >&2
done
cat "$out"
exit "$status"
