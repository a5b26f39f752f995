#!/bin/sh
# Runs a test program in a network namespace of its own, where only loopback
# exists and is up: not one packet of the link care tests can leave the
# machine, not even a question to the configured resolver. Exits 77 (the
# test is skipped) when no such namespace can be made here.
if ! unshare --net true 2>/dev/null; then
    echo "skipped: no network namespace can be made here (unshare --net needs root)"
    exit 77
fi
exec unshare --net sh -c 'ip link set lo up && exec "$@"' sh "$@"
