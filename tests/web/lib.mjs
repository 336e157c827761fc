// Shared by the browser tests: a tiny static server over the web build, the
// system's Chromium through puppeteer-core, and helpers that wait on the
// game's console output.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.jpg': 'image/jpeg', '.txt': 'text/plain',
};

// Serves `root` on 127.0.0.1 (a free port). Stops with server.close().
// server.requests counts the requests for each path. `answer(rel, res)`, when
// given, may answer a request itself (a held back, damaged or missing file):
// it returns true when it did, or a promise of that.
export function serve(root, port = 0, { answer } = {}) {
  const requests = {};
  const server = http.createServer(async (req, res) => {
    let rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const key = rel.replace(/^\//, '');
    requests[key] = (requests[key] || 0) + 1;
    if (answer && (await answer(key, res))) return;
    const file = path.join(root, path.normalize(rel).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': contentType(file), 'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
  server.requests = requests;
  server.keepAliveTimeout = 100;
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

export function contentType(file) {
  return types[path.extname(file)] || 'application/octet-stream';
}

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of ['/usr/bin', ...(process.env.PATH || '').split(':')]) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('no Chromium found (apt-get install chromium, or set CHROMIUM)');
}

// `unpaced`: the browser draws as fast as it can instead of at the display's
// 60 a second. A watched script steps the game one fixed frame per drawn
// frame, so an unpaced page plays the very same frames, only sooner; a test
// that runs it must count frames, never wall time.
export async function launch(profile, { unpaced = false } = {}) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // Compositing in software costs less than SwiftShader's GL for the page's
  // one canvas, which counts once frames are no longer paced.
  if (unpaced) args.push('--disable-gpu-vsync', '--disable-frame-rate-limit', '--disable-gpu-compositing');
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args,
                            userDataDir: profile || fs.mkdtempSync(path.join(os.tmpdir(), 'firecrew-web-')) });
}

// A page that records every console line (with the time it arrived) and
// every page error. `mobile` and `landscape` emulate a phone (puppeteer's
// landscape is the screen turned to 90 degrees).
export async function openPage(browser, { width = 1280, height = 720, scale = 1, touch = true, mobile = false,
                                          landscape = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: touch, isMobile: mobile,
                           isLandscape: landscape });
  const log = [];
  const errors = [];
  page.on('console', (m) => {
    log.push({ text: m.text(), at: Date.now() });
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  return { page, log, errors };
}

// Waits for a console line matching `re` (a RegExp), after index `from`.
export async function waitForLine(log, re, timeoutMs = 20000, from = 0) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    for (let i = from; i < log.length; ++i) if (re.test(log[i].text)) return log[i];
    if (Date.now() > end) {
      throw new Error(`no console line matching ${re} within ${timeoutMs} ms; last lines:\n` +
                      log.slice(-15).map((l) => '  ' + l.text).join('\n'));
    }
    await new Promise((r) => setTimeout(r, 25));
  }
}

export function events(log) {
  return log.map((l) => l.text).filter((t) => t.startsWith('{"t":')).map((t) => JSON.parse(t));
}

export function sceneLine(name) {
  return new RegExp(`"event":"scene","name":"${name}"`);
}

// Runs the desktop program headless and returns its standard output.
export function desktop(args, timeoutMs = 120000, input = undefined) {
  const exe = process.env.FIRECREW_DESKTOP;
  if (!exe || !fs.existsSync(exe)) {
    throw new Error(`the desktop program (${exe}) is missing: build the release preset first`);
  }
  return execFileSync(exe, ['--headless', '--resources', process.env.FIRECREW_RESOURCES, ...args],
                      { encoding: 'utf8', timeout: timeoutMs, maxBuffer: 64 << 20, input,
                        stdio: [input === undefined ? 'ignore' : 'pipe', 'pipe', 'pipe'] });
}

export function tmpDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `firecrew-${name}-`));
}

// One test case: prints its name and a verdict, exits non-zero on failure.
export async function main(name, body) {
  const started = Date.now();
  try {
    await body();
    console.log(`ok: ${name} (${Date.now() - started} ms)`);
    process.exit(0);
  } catch (e) {
    console.error(`FAILED: ${name}: ${e && e.stack ? e.stack : e}`);
    process.exit(1);
  }
}

export function check(condition, message) {
  if (!condition) throw new Error(message);
}
