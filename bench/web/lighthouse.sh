#!/usr/bin/env bash
# Lighthouse's mobile performance score for the web build (its defaults: a
# phone's screen, a slow 4G link and a CPU four times slower, simulated),
# served by scripts/web-serve, RUNS times (default 3) with a fresh profile
# each: one JSON line a run (score, the metrics behind it, the longest main
# thread tasks, the machine's benchmark index) and the median score. Needs
# build/web (scripts/web --build-only). Lighthouse is not a module of the
# tests: it is installed once into a scratch folder, never into the tree
# (LIGHTHOUSE_DIR, default ${TMPDIR:-/tmp}/firecrew-lighthouse).
# Usage: bench/web/lighthouse.sh [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
runs="${1:-3}"
dir="${LIGHTHOUSE_DIR:-${TMPDIR:-/tmp}/firecrew-lighthouse}"
if [ ! -x "$dir/node_modules/.bin/lighthouse" ]; then
    mkdir -p "$dir"
    npm install --silent --prefix "$dir" -E lighthouse@12.2.3 >/dev/null
fi
chromium="${CHROMIUM:-$(command -v chromium || command -v chromium-browser || command -v google-chrome)}"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$root/scripts/web-serve" --port "$port" "$root/build/web" >/dev/null 2>&1 &
server=$!
trap 'kill $server' EXIT
sleep 1
out="$(mktemp -d)"
for i in $(seq "$runs"); do
    CHROME_PATH="$chromium" "$dir/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/index.html" \
        --quiet --form-factor=mobile --only-categories=performance --output=json --output-path="$out/$i.json" \
        --chrome-flags="--headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader --mute-audio" \
        >/dev/null 2>&1 || echo "{\"run\": $i, \"failed\": true}"
done
node - "$out" <<'JS'
const fs = require('fs');
const dir = process.argv[2];
const scores = [];
for (const name of fs.readdirSync(dir).sort()) {
  const r = JSON.parse(fs.readFileSync(`${dir}/${name}`, 'utf8'));
  const a = r.audits;
  const ms = (id) => Math.round(a[id].numericValue);
  const tasks = ((a['long-tasks'].details || {}).items || []).slice(0, 3).map((t) => Math.round(t.duration));
  scores.push(r.categories.performance.score * 100);
  console.log(JSON.stringify({ score: Math.round(r.categories.performance.score * 100), fcpMs: ms('first-contentful-paint'),
    lcpMs: ms('largest-contentful-paint'), speedIndexMs: ms('speed-index'), tbtMs: ms('total-blocking-time'),
    interactiveMs: ms('interactive'), cls: a['cumulative-layout-shift'].numericValue, longestTasksMs: tasks,
    benchmarkIndex: Math.round(r.environment.benchmarkIndex) }));
}
scores.sort((x, y) => x - y);
console.log(JSON.stringify({ medianScore: Math.round(scores[Math.floor(scores.length / 2)]) }));
JS
rm -rf "$out"
