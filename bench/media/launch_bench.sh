#!/bin/sh
# Launch of the headless runner to its first drawn frame (a screenshot right
# after start-up), best of N runs. Target: 150 ms.
# Usage: bench/media/launch_bench.sh BUILD_DIR [RUNS]
set -eu
build=${1:?build directory}
runs=${2:-10}
bin="$build/app/firecrew"
[ -x "$bin" ] || { echo "no $bin: build the firecrew target first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'screenshot %s/first.png\n' "$work" > "$work/first.script"
best=""
i=0
while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    "$bin" --headless --script "$work/first.script" --events "$work/events.jsonl" >/dev/null 2>&1
    end=$(date +%s%N)
    [ -s "$work/first.png" ] || { echo "the runner drew no frame" >&2; exit 1; }
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    rm -f "$work/first.png"
    i=$((i + 1))
done
echo "launch to first drawn frame: best ${best} ms of ${runs} (target 150 ms)"
