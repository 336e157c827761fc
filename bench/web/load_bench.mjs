// A first visit over a slow link, as a phone makes it: the web build served by
// the throttling server (throttle.mjs) to headless Chromium at a phone's
// shape with a fresh profile. For each link it gives the time to the
// loading picture, to the game's first frame and to the home scene, the
// bytes sent before the home scene and in all (once the service worker has
// kept everything and the link has been idle for 3 s after the home scene),
// and the requests per file.
//   node load_bench.mjs [MBIT/S:RTT_MS ...]   (default 9:60 1.6:150)
// A benchmark: it prints one JSON line per link and passes or fails nothing.
import { throttledServer } from './throttle.mjs';
import { launch, openPage, waitForLine, sceneLine } from './lib.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const links = (process.argv.slice(2).length ? process.argv.slice(2) : ['9:60', '1.6:150'])
  .map((s) => s.split(':').map(Number));

for (const [mbit, rtt] of links) {
  const server = await throttledServer(process.env.FIRECREW_WEB, { bitsPerSecond: mbit * 1e6, roundTripMs: rtt });
  const browser = await launch();
  try {
    const { page, log } = await openPage(browser, { width: 915, height: 412, scale: 2.625 });
    const url = `http://127.0.0.1:${server.address().port}/index.html?events=1`;
    const t0 = Date.now();
    await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
    const first = await waitForLine(log, /^web: first frame/, 180000);
    const home = await waitForLine(log, sceneLine('HomeScene'), 180000);
    const paint = await page.evaluate(() => {
      const p = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
      return p ? p.startTime : null;
    });
    const beforeHome = server.bytesBefore(home.at - server.started);
    // Everything else arrives in the background, the far packs only once
    // the home scene asks: wait for a link idle since after that.
    for (;;) {
      const last = server.sent.length ? server.sent[server.sent.length - 1][0] + server.started : 0;
      if (Date.now() - Math.max(last, home.at) > 3000) break;
      await sleep(250);
    }
    const total = server.bytesBefore(Infinity);
    const perFile = {};
    for (const r of server.requests) perFile[r] = (perFile[r] || 0) + 1;
    console.log(JSON.stringify({
      link: `${mbit} Mbit/s, ${rtt} ms`, loadingPictureMs: paint && Math.round(paint),
      firstFrameMs: first.at - t0, homeMs: home.at - t0,
      mbBeforeHome: +(beforeHome / 1e6).toFixed(2), mbTotal: +(total / 1e6).toFixed(2), requests: perFile,
    }));
  } finally {
    await browser.close();
    server.close();
  }
}
