// A static server for the web build that behaves like a slow link: every
// byte it sends shares one budget of `bitsPerSecond`, each new connection
// costs one round trip before its first answer and each request another
// (the request going up, the first byte coming down). It sends the build's
// pre-compressed copies (.br, .gz) as a real host would. The throttling is
// the server's own, so it reaches the service worker's downloads too, which
// the browser's own network throttling does not.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.txt': 'text/plain',
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Resolves `root` on 127.0.0.1. server.sent is a list of [ms since start,
// bytes] for every chunk written, server.requests the paths asked for.
export function throttledServer(root, { bitsPerSecond, roundTripMs }) {
  const bytesPerMs = bitsPerSecond / 8 / 1000;
  const started = Date.now();
  let nextFree = Date.now();  // when the link is next idle
  const sent = [];
  const requests = [];
  const chunk = 16 * 1024;

  // Waits for the link to carry `n` bytes, in turn with every other answer.
  async function carry(n) {
    const now = Date.now();
    nextFree = Math.max(nextFree, now) + n / bytesPerMs;
    const wait = nextFree - now;
    if (wait > 1) await sleep(wait);
  }

  const server = http.createServer(async (req, res) => {
    let rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '');
    if (rel === '' || rel.endsWith('/')) rel += 'index.html';
    requests.push(rel);
    const file = path.join(root, path.normalize(rel));
    if (!req.socket.firecrewOpened) {
      req.socket.firecrewOpened = true;
      await sleep(roundTripMs);  // the connection's handshake
    }
    await sleep(roundTripMs);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const accepts = req.headers['accept-encoding'] || '';
    let body = file, coding = null;
    for (const [name, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (accepts.includes(name) && fs.existsSync(file + suffix)) {
        body = file + suffix;
        coding = name;
        break;
      }
    }
    const bytes = fs.readFileSync(body);
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                      'Content-Length': bytes.length, 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
    if (coding) headers['Content-Encoding'] = coding;
    res.writeHead(200, headers);
    for (let at = 0; at < bytes.length; at += chunk) {
      const part = bytes.subarray(at, at + chunk);
      await carry(part.length);
      if (res.destroyed) return;
      res.write(part);
      sent.push([Date.now() - started, part.length]);
    }
    res.end();
  });
  server.sent = sent;
  server.requests = requests;
  server.started = started;
  server.bytesBefore = (ms) => sent.filter(([t]) => t <= ms).reduce((s, [, n]) => s + n, 0);
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
