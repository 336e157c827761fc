#!/usr/bin/env bash
# A phone's first visit over 9 Mbit/s with 60 ms round trips and 1.6 Mbit/s
# with 150 ms: the time to the home scene and the megabytes sent before it
# and in all, through a throttling server of the bench's own
# (bench/web/throttle.mjs; the browser's throttling does not reach the
# service worker). Needs build/web (scripts/web --build-only) with its tests'
# node modules (ctest --preset web -R web.setup).
# Usage: bench/web/load.sh [MBIT/S:RTT_MS ...]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
run="$root/build/web/tests/web/run"
export FIRECREW_WEB="$root/build/web"
cp "$root/bench/web/throttle.mjs" "$root/bench/web/load_bench.mjs" "$run/"
cd "$run"
node load_bench.mjs "$@"
