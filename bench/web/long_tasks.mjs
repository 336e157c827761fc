// The page's main-thread tasks in a Chromium trace (Lighthouse's, kept by
// LIGHTHOUSE_KEEP=DIR bench/web/lighthouse.sh), longest first in time order:
// every task of at least MIN ms (default 12.5: Lighthouse runs each task four
// times longer and counts what passes 50 ms), with the trace's own events and,
// when the trace has the sampling profile (LIGHTHOUSE_PROFILE=1), the
// functions the samples fell in. Wasm functions have names only in a build
// linked with --profiling-funcs.
// Usage: node bench/web/long_tasks.mjs TRACE.json [MIN] [SHOWN]
import fs from 'node:fs';

const [file, minArg = '12.5', shownArg = '6'] = process.argv.slice(2);
if (!file) {
  console.error('usage: node bench/web/long_tasks.mjs TRACE.json [MIN_MS] [SHOWN]');
  process.exit(2);
}
const min = Number(minArg) * 1000;
const shown = Number(shownArg);
const trace = JSON.parse(fs.readFileSync(file, 'utf8'));
const events = trace.traceEvents || trace;

// The game's renderer: the one whose main thread runs its main loop; else
// the renderer with the most work.
let pid = null;
for (const e of events) {
  if (e.args && e.args.data && e.args.data.functionName === 'Browser_mainLoop_runner') { pid = e.pid; break; }
}
if (pid === null) {
  const threadNames = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') threadNames.set(`${e.pid}:${e.tid}`, e.args.name);
  const work = new Map();
  for (const e of events) {
    if (e.name === 'RunTask' && e.ph === 'X' && threadNames.get(`${e.pid}:${e.tid}`) === 'CrRendererMain')
      work.set(e.pid, (work.get(e.pid) || 0) + e.dur);
  }
  pid = [...work.entries()].sort((a, b) => b[1] - a[1])[0][0];
}
const main = events.filter((e) => e.pid === pid && e.tid === pid && e.ph === 'X' && e.dur !== undefined)
  .sort((a, b) => a.ts - b.ts);
let t0 = Infinity;
for (const e of events) if (e.name === 'navigationStart' && e.pid === pid) t0 = Math.min(t0, e.ts);
const ms = (ts) => (ts - t0) / 1000;
const fcp = events.find((e) => e.pid === pid && e.name === 'firstContentfulPaint');
if (fcp) console.log(`first contentful paint ${ms(fcp.ts).toFixed(0)} ms`);

// Top-level tasks only: a task inside another is part of it.
const tasks = [];
let end = -1;
for (const e of main) {
  if ((e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask') && e.ts >= end) {
    tasks.push(e);
    end = e.ts + e.dur;
  }
}

// The sampling profile of that thread, as (time, node) pairs.
const nodes = new Map();
const samples = [];
const profiles = new Set(events.filter((e) => e.name === 'Profile' && e.pid === pid && e.tid === pid).map((e) => e.id));
let clock = null;
for (const e of events) {
  if (e.pid !== pid || !profiles.has(e.id)) continue;
  if (e.name === 'Profile') clock = e.args.data.startTime;
  if (e.name !== 'ProfileChunk') continue;
  const cpu = e.args.data.cpuProfile || {};
  for (const n of cpu.nodes || []) nodes.set(n.id, n);
  const deltas = e.args.data.timeDeltas || [];
  (cpu.samples || []).forEach((id, i) => { clock += deltas[i]; samples.push([clock, id]); });
}
const label = (n) => n.callFrame.functionName || `(${(n.callFrame.url || '').split('/').pop()})`;
const skipped = new Set(['(root)', '(program)', '(idle)', '()', 'js-to-wasm', 'wasm-to-js']);

const top = (counts, unit) => [...counts.entries()].sort((a, b) => b[1] - a[1]).slice(0, shown)
  .map(([name, n]) => `${name} ${unit(n)}`).join('; ');
let blocking = 0;
for (const task of tasks) {
  if (task.dur < min) continue;
  blocking += Math.max(0, (task.dur * 4) / 1000 - 50);
  const inside = new Map();
  for (const e of main) {
    if (e === task || e.ts < task.ts || e.ts + e.dur > task.ts + task.dur) continue;
    if (e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask') continue;
    const d = e.args && e.args.data;
    const name = e.name + (d && d.functionName ? `(${d.functionName})` : '');
    inside.set(name, (inside.get(name) || 0) + e.dur);
  }
  const sampled = new Map();
  let count = 0;
  for (const [ts, id] of samples) {
    if (ts < task.ts || ts > task.ts + task.dur) continue;
    ++count;
    const seen = new Set();
    for (let n = nodes.get(id); n; n = n.parent ? nodes.get(n.parent) : null) {
      const name = label(n);
      if (skipped.has(name) || seen.has(name) || /^invoke_|^std::/.test(name)) continue;
      seen.add(name);
      sampled.set(name, (sampled.get(name) || 0) + 1);
    }
  }
  console.log(`${ms(task.ts).toFixed(0).padStart(6)} ms  ${(task.dur / 1000).toFixed(0).padStart(5)} ms  ` +
              top(inside, (us) => `${(us / 1000).toFixed(0)} ms`));
  // The frames nearly every sample passes through (the way in) say nothing.
  for (const [name, n] of sampled) if (n >= 0.9 * count) sampled.delete(name);
  if (count) console.log(`${' '.repeat(22)}samples: ${top(sampled, (n) => `${Math.round((100 * n) / count)} %`)}`);
}
console.log(`four times each, past 50 ms: ${blocking.toFixed(0)} ms (Lighthouse counts only those between ` +
            'its first contentful paint and its time to interactive)');
