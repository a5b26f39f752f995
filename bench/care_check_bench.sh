#!/bin/sh
# The link care benchmarks (bench_care) in a network namespace of their own,
# where only loopback exists: their checks ask the test servers on
# 127.0.0.0/8 and nothing else. Take about twenty minutes, linkchecker's
# runs most of them; not part of CI.
# Usage: bench/care_check_bench.sh build-bench/bench/bench_care [benchmark options]
exec "$(dirname "$0")/../tests/care/in_net_namespace.sh" "$@"
