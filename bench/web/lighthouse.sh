#!/usr/bin/env bash
# Lighthouse's mobile performance score for the web build (its defaults: a
# phone's screen, a slow 4G link and a CPU four times slower, simulated),
# served by scripts/web-serve, RUNS times (default 3) with a fresh profile
# each: one JSON line a run (score, the metrics behind it, the longest main
# thread tasks as simulated, the machine's benchmark index and load average)
# and the median score. Needs build/web (scripts/web --build-only), or the
# build folders named: several are run in turn, round after round, so that
# a change in the machine's load touches them alike. Lighthouse is not a
# module of the tests: it is installed once into a scratch folder, never into
# the tree (LIGHTHOUSE_DIR, default ${TMPDIR:-/tmp}/firecrew-lighthouse).
# LIGHTHOUSE_KEEP=DIR keeps each report and its trace there (read a trace
# with bench/web/long_tasks.mjs); LIGHTHOUSE_PROFILE=1 adds the sampling
# profile and the GPU waits to the trace.
# Usage: bench/web/lighthouse.sh [RUNS] [BUILD_DIR...]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
runs="${1:-3}"
shift || true
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=("$root/build/web")
dir="${LIGHTHOUSE_DIR:-${TMPDIR:-/tmp}/firecrew-lighthouse}"
if [ ! -x "$dir/node_modules/.bin/lighthouse" ]; then
    mkdir -p "$dir"
    npm install --silent --prefix "$dir" -E lighthouse@12.2.3 >/dev/null
fi
chromium="${CHROMIUM:-$(command -v chromium || command -v chromium-browser || command -v google-chrome)}"
out="$(mktemp -d)"
keep="${LIGHTHOUSE_KEEP:-}"
extra=()
[ -n "$keep" ] && mkdir -p "$keep" && extra+=(--save-assets)
[ "${LIGHTHOUSE_PROFILE:-0}" = 1 ] &&
    extra+=(--additional-trace-categories=disabled-by-default-v8.cpu_profiler,gpu,toplevel)
server=
trap '[ -n "$server" ] && kill $server; rm -rf "$out"' EXIT
for i in $(seq "$runs"); do
    for b in "${!builds[@]}"; do
        port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
        "$root/scripts/web-serve" --port "$port" "${builds[$b]}" >/dev/null 2>&1 &
        server=$!
        sleep 1
        name="$b-$i"
        cut -d' ' -f1 /proc/loadavg >"$out/$name.load"
        CHROME_PATH="$chromium" "$dir/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/index.html" \
            --quiet --form-factor=mobile --only-categories=performance --output=json \
            --output-path="$out/$name.json" "${extra[@]}" \
            --chrome-flags="--headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader --mute-audio" \
            >/dev/null 2>&1 || echo "{\"build\": \"${builds[$b]}\", \"run\": $i, \"failed\": true}"
        kill $server
        wait $server 2>/dev/null || true
        server=
        if [ -n "$keep" ]; then
            cp "$out/$name.json" "$keep/$name.report.json" 2>/dev/null || true
            mv "$out/$name-0.trace.json" "$keep/$name.trace.json" 2>/dev/null || true
            rm -f "$out/$name-0.devtoolslog.json"
        fi
    done
done
node - "$out" "${builds[@]}" <<'JS'
const fs = require('fs');
const [dir, ...builds] = process.argv.slice(2);
const scores = builds.map(() => []);
const reports = fs.readdirSync(dir).filter((n) => /^\d+-\d+\.json$/.test(n))
  .sort((x, y) => Number(x.split('-')[1].split('.')[0]) - Number(y.split('-')[1].split('.')[0]) || x.localeCompare(y));
for (const name of reports) {
  const b = Number(name.split('-')[0]);
  const r = JSON.parse(fs.readFileSync(`${dir}/${name}`, 'utf8'));
  const a = r.audits;
  const ms = (id) => Math.round(a[id].numericValue);
  const tasks = ((a['long-tasks'].details || {}).items || []).slice(0, 3).map((t) => Math.round(t.duration));
  scores[b].push(r.categories.performance.score * 100);
  console.log(JSON.stringify({ build: builds[b], score: Math.round(r.categories.performance.score * 100),
    fcpMs: ms('first-contentful-paint'), lcpMs: ms('largest-contentful-paint'), speedIndexMs: ms('speed-index'),
    tbtMs: ms('total-blocking-time'), interactiveMs: ms('interactive'), cls: a['cumulative-layout-shift'].numericValue,
    longestTasksMs: tasks, benchmarkIndex: Math.round(r.environment.benchmarkIndex),
    loadAverage: Number(fs.readFileSync(`${dir}/${name.replace('.json', '.load')}`, 'utf8')) }));
}
builds.forEach((build, b) => {
  const s = scores[b].sort((x, y) => x - y);
  if (s.length) console.log(JSON.stringify({ build, medianScore: Math.round(s[Math.floor(s.length / 2)]) }));
});
JS
