#!/usr/bin/env bash
# Frames per second of the car rescue at 1920 x 1080: the web build in
# headless Chromium (WebGL on SwiftShader) and the desktop build in a window
# under Xvfb, the same play-through drawn every frame at the display's pace.
# Then the browser's own fill limit at that size (bench_fps.mjs limit): what
# the page could reach at best for the screens the scene fills.
# Needs build/web (scripts/web --build-only) with its tests' node modules
# (ctest --preset web -R web.setup) and build/release.
# Usage: bench/web/fps.sh [WxH]; pinned like a phone: taskset -c 0,1 bench/web/fps.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
size="${1:-1920x1080}"
run="$root/build/web/tests/web/run"
export FIRECREW_WEB="$root/build/web" FIRECREW_DESKTOP="$root/build/release/app/firecrew"
export FIRECREW_RESOURCES="$root/build/resources"
cd "$run"
node bench_fps.mjs web bench/car-rescue.txt CarRescueLayer "$size"
xvfb-run -a -s "-screen 0 ${size}x24" node bench_fps.mjs desktop "$root/bench/web/car-rescue.txt" CarRescueLayer "$size"
node bench_fps.mjs limit "$size"
