// Frames per second of a scripted play drawn every frame at the display's
// pace, measured over its last scene: from that scene's start to the end of
// the script (which ends with `dump -`, giving the game time reached).
//   node bench_fps.mjs web SCRIPT_URL SCENE [WxH]       the page (?watch=1), headless Chromium
//   node bench_fps.mjs desktop SCRIPT_FILE SCENE [WxH]  the desktop program in a window (run under Xvfb)
// Prints one JSON line. A benchmark: nothing here passes or fails.
import { spawn } from 'node:child_process';
import readline from 'node:readline';
import { serve, launch, openPage, waitForLine, sceneLine } from './lib.mjs';

const [mode, script, scene, size = '1920x1080'] = process.argv.slice(2);
const [width, height] = size.split('x').map(Number);

function figures(lines, rendererRe) {
  const start = lines.find((l) => sceneLine(scene).test(l.text));
  const last = [...lines].reverse().find((l) => l.text.startsWith('{"t":'));
  if (!start || !last) throw new Error(`the play never reached ${scene}`);
  const gameSeconds = JSON.parse(last.text).t - JSON.parse(start.text).t;
  const wallSeconds = (last.at - start.at) / 1000;
  const renderer = (lines.find((l) => rendererRe.test(l.text)) || { text: '?' }).text;
  return { mode, scene, size, renderer, frames: Math.round(gameSeconds * 60), wallSeconds,
           fps: +(gameSeconds * 60 / wallSeconds).toFixed(1) };
}

if (mode === 'web') {
  const server = await serve(process.env.FIRECREW_WEB);
  const browser = await launch();
  try {
    const { page, log } = await openPage(browser, { width, height });
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html?seed=3&watch=1&script=${script}`);
    await waitForLine(log, /^firecrew: finished with status/, 1200000);
    console.log(JSON.stringify(figures(log, /^window: /)));
  } finally {
    await browser.close();
    server.close();
  }
} else if (mode === 'desktop') {
  const child = spawn(process.env.FIRECREW_DESKTOP, ['--seed', '3', '--frame-size', size, '--resources',
    process.env.FIRECREW_RESOURCES, '--config-dir', `/tmp/firecrew-bench-${process.pid}`, '--script', script,
    '--events', '-'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const lines = [];
  readline.createInterface({ input: child.stdout }).on('line', (text) => lines.push({ text, at: Date.now() }));
  await new Promise((resolve) => child.on('close', resolve));
  console.log(JSON.stringify(figures(lines, /"line":"window: /)));
} else {
  console.error('usage: node bench_fps.mjs web|desktop SCRIPT SCENE [WxH]');
  process.exit(2);
}
