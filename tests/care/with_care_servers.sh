#!/bin/sh
# Runs a test program of link care that cannot start the web servers itself
# (a Windows program under Wine) with care_server.py in its control mode on
# loopback: the program asks it for fresh servers test by test at the
# address in LIMVAR_CARE_CONTROL. The certificate of the TLS server is made
# here, self-signed, for this run only.
#   with_care_servers.sh CARE_SERVER COMMAND...
set -eu
server=$1
shift
dir=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
/usr/bin/openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.4 \
  -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null
/usr/bin/python3 "$server" --control 127.0.0.1:0 "$dir/cert.pem" "$dir/key.pem" >"$dir/control" &
pid=$!
tries=0
until grep -q '^control ' "$dir/control"; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "with_care_servers.sh: the control server did not start" >&2
    exit 1
  fi
  sleep 0.1
done
LIMVAR_CARE_CONTROL=127.0.0.1:$(sed -n 's/^control //p' "$dir/control")
export LIMVAR_CARE_CONTROL
status=0
"$@" || status=$?
exit "$status"
