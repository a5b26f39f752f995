#!/bin/sh
# The link care benchmarks (bench_care) in a network namespace of their own,
# where only loopback exists: the check of 10,000 links asks 50 servers on
# 127.0.0.2-51 and nothing else. Takes over a minute; not part of CI.
# Usage: bench/care_check_bench.sh build-bench/bench/bench_care [benchmark options]
exec "$(dirname "$0")/../tests/care/in_net_namespace.sh" "$@"
