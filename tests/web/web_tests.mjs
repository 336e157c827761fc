// The web build in the system's Chromium, one case per run:
//   node web_tests.mjs page|script-car|script-plane|touch|back|hidden|settings|offline|turn
// Environment: FIRECREW_WEB (the build folder served), FIRECREW_DESKTOP (the
// desktop program, for the same moment or the same script on the desktop),
// FIRECREW_RESOURCES, FIRECREW_OUT (where screenshots and figures go).
import fs from 'node:fs';
import path from 'node:path';
import { serve, launch, openPage, waitForLine, events, sceneLine, desktop, tmpDir, main, check } from './lib.mjs';

const webRoot = process.env.FIRECREW_WEB;
const outDir = process.env.FIRECREW_OUT || tmpDir('web-out');
fs.mkdirSync(outDir, { recursive: true });
const W = 1280, H = 720;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function withPage(body, { profile } = {}) {
  const server = await serve(webRoot);
  const browser = await launch(profile);
  try {
    const opened = await openPage(browser, { width: W, height: H });
    const url = (query) => `http://127.0.0.1:${server.address().port}/index.html${query || ''}`;
    await body({ ...opened, browser, server, url });
    check(opened.errors.length === 0, `console errors:\n${opened.errors.join('\n')}`);
  } finally {
    await browser.close();
    server.close();
  }
}

// Where a node of the desktop's stage dump lands on a W x H page, in CSS pixels.
function onPage(dump, box) {
  const [vx, vy, vw, vh] = dump.visibleRect;
  const [fw, fh] = dump.frameSize;
  const wx = box[0] + box[2] / 2, wy = box[1] + box[3] / 2;
  return { x: (wx - vx) * fw / vw * (W / fw), y: (fh - (wy - vy) * fh / vh) * (H / fh) };
}

function findNode(node, test) {
  if (test(node)) return node;
  for (const c of node.children || []) {
    const hit = findNode(c, test);
    if (hit) return hit;
  }
  return null;
}

// The home scene's stage at W x H once its buttons have landed, from the desktop.
function desktopHomeDump() {
  const dir = tmpDir('web-dump');
  fs.writeFileSync(path.join(dir, 'home.txt'), 'wait 6.5\nexpect-scene HomeScene\ndump -\n');
  const text = desktop(['--seed', '3', '--frame-size', `${W}x${H}`, '--config-dir', path.join(dir, 'config'),
                        '--script', path.join(dir, 'home.txt')]);
  return JSON.parse(text);
}

function homeButton(dump, tag) {
  const node = findNode(dump.running, (n) => n.className === 'MenuItemImage' && n.tag === tag);
  check(node, `the desktop's home scene has no button #${tag}`);
  return onPage(dump, node.worldBox);
}

async function tap(page, at) {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
  await sleep(80);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Opens the page in play mode and waits for the home scene's buttons to land.
async function openHome(page, log, url) {
  await page.goto(url('?events=1'));
  const home = await waitForLine(log, sceneLine('HomeScene'), 30000);
  await sleep(3000);
  return home;
}

// The mean colour of each cell of a cols x rows grid over a PNG, decoded by
// the browser itself.
async function grid(page, file, cols = 32, rows = 18) {
  const data = 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
  return page.evaluate(async (src, cols, rows) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = cols;
    c.height = rows;
    const g = c.getContext('2d');
    g.imageSmoothingQuality = 'high';
    g.drawImage(img, 0, 0, cols, rows);
    return Array.from(g.getImageData(0, 0, cols, rows).data);
  }, data, cols, rows);
}

function distance(a, b, cols = 32) {
  let sum = 0, n = 0;
  for (let i = 0; i < a.length; i += 4) {
    const cell = i / 4, x = cell % cols, y = Math.floor(cell / cols);
    if (y < 2 && x >= cols - 2) continue;  // the page's full-screen button
    for (let k = 0; k < 3; ++k) sum += Math.abs(a[i + k] - b[i + k]);
    n += 3;
  }
  return sum / n;
}

function spread(a) {
  const v = [];
  for (let i = 0; i < a.length; i += 4) v.push((a[i] + a[i + 1] + a[i + 2]) / 3);
  const mean = v.reduce((s, x) => s + x, 0) / v.length;
  return Math.sqrt(v.reduce((s, x) => s + (x - mean) ** 2, 0) / v.length);
}

// Events that name memory addresses or this run's folders differ between
// any two runs; everything else must match.
function normalised(list, folders) {
  return list.map((e) => {
    let s = JSON.stringify(e).replace(/0x[0-9a-f]+/g, '0xADDR');
    for (const [from, to] of folders) s = s.split(from).join(to);
    return s;
  });
}

const cases = {
  // Loads with no console error, shows the splash, then the home scene, and
  // the home scene looks like the desktop's at the same moment.
  async page() {
    await withPage(async ({ page, log, url }) => {
      const t0 = Date.now();
      await page.goto(url('?events=1'));
      await waitForLine(log, sceneLine('LoadingScene'), 30000);
      const first = await waitForLine(log, /^web: first frame (\d+) ms/, 30000);
      const home = await waitForLine(log, sceneLine('HomeScene'), 30000);
      const homeT = JSON.parse(home.text).t;
      await sleep(3000);
      const shot = path.join(outDir, 'web-home.png');
      await page.screenshot({ path: shot });

      // The desktop's software picture of the same game moments.
      const dir = tmpDir('web-page');
      const at = (homeT + 3).toFixed(2);
      fs.writeFileSync(path.join(dir, 'shots.txt'),
                       `wait 0.5\nscreenshot ${dir}/splash.png\nwait ${at - 0.5}\nexpect-scene HomeScene\nscreenshot ${dir}/home.png\n`);
      desktop(['--seed', '3', '--frame-size', `${W}x${H}`, '--config-dir', path.join(dir, 'config'),
               '--script', path.join(dir, 'shots.txt')]);
      const web = await grid(page, shot);
      const deskHome = await grid(page, path.join(dir, 'home.png'));
      const deskSplash = await grid(page, path.join(dir, 'splash.png'));
      const dHome = distance(web, deskHome), dSplash = distance(web, deskSplash);
      const firstMs = Number(first.text.match(/first frame (\d+) ms/)[1]);
      const figures = { firstFrameMs: firstMs, homeMsAfterLoad: firstMs + (home.at - first.at),
                        homeVsDesktop: +dHome.toFixed(1), homeVsSplash: +dSplash.toFixed(1), spread: +spread(web).toFixed(1),
                        wallMs: Date.now() - t0 };
      fs.writeFileSync(path.join(outDir, 'page-figures.json'), JSON.stringify(figures, null, 1));
      console.log(JSON.stringify(figures));
      check(spread(web) > 20, `the page's picture is nearly one colour (spread ${spread(web).toFixed(1)}): blank?`);
      check(dHome < 14, `the page's home scene differs from the desktop's by ${dHome.toFixed(1)} a channel`);
      check(dHome < dSplash / 2, `the page looks as much like the splash (${dSplash.toFixed(1)}) as the home (${dHome.toFixed(1)})`);
    });
  },

  // The desktop's e2e scripts through the page's address, with the same
  // events as the desktop runner for the same seed.
  async 'script-car'() { await script('car', 3); },
  async 'script-plane'() { await script('plane', 1); },

  // Real touches: a tap on play brings the alarm; two fingers are two fingers.
  // The sound opens at that first touch, with the home scene's music.
  async touch() {
    const dump = desktopHomeDump();
    await withPage(async ({ page, log, url }) => {
      await openHome(page, log, url);
      const sound = () => page.evaluate(() => {
        const ctx = Module.SDL2 && Module.SDL2.audioContext;
        return { context: ctx ? ctx.state : 'none', music: Module._firecrew_web_mixer_plays_music() };
      });
      const untouched = await sound();
      check(untouched.context === 'none' && untouched.music === 0,
            `the sound opened before any touch: ${JSON.stringify(untouched)}`);
      const from = log.length;
      await tap(page, homeButton(dump, 10));
      await waitForLine(log, sceneLine('GameSelectLayer'), 10000, from);
      const touched = await sound();
      check(touched.context === 'running' && touched.music === 1,
            `the first touch did not start the sound and the music: ${JSON.stringify(touched)}`);

      const cdp = await page.createCDPSession();
      const fingers = () => page.evaluate(() => Module._firecrew_web_fingers_down());
      const until = async (n) => {
        for (let i = 0; i < 100 && (await fingers()) !== n; ++i) await sleep(20);
        return fingers();
      };
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
        touchPoints: [{ x: 300, y: 300, id: 1 }, { x: 900, y: 400, id: 2 }] });
      check(await until(2) === 2, `two fingers down reached the game as ${await fingers()}`);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove',
        touchPoints: [{ x: 320, y: 310, id: 1 }, { x: 880, y: 420, id: 2 }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ x: 880, y: 420, id: 2 }] });
      check(await until(1) === 1, `one finger lifted left ${await fingers()} down`);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      check(await until(0) === 0, `all fingers lifted left ${await fingers()} down`);
      await cdp.detach();
    });
  },

  // The browser's back button is the game's back key: the quit dialog opens
  // and the page stays; its yes starts the game again instead of closing.
  async back() {
    await withPage(async ({ page, log, url }) => {
      await openHome(page, log, url);
      // A key, like a touch, lets the page make sound: the device opens.
      await page.keyboard.press('Shift');
      const before = page.url();
      let from = log.length;
      await page.goBack();
      await waitForLine(log, /keyBackClicked/, 5000, from);
      await waitForLine(log, /"name":"Notify_Pause"/, 5000, from);
      await sleep(500);
      check(page.url() === before, `the page left for ${page.url()}`);
      check(await page.evaluate(() => typeof Module._firecrew_web_back === 'function'), 'the game is gone from the page');

      // The dialog's yes: the game cannot close a page, so it starts over.
      const dialogDump = JSON.parse(desktop(['--seed', '3', '--frame-size', `${W}x${H}`, '--config-dir',
        path.join(tmpDir('web-back'), 'config'), '--script', '-'], 60000, 'wait 6.5\nback\nwait 1\ndump -\n'));
      const button = findNode(dialogDump.running, (n) => n.file === 'UI/dialog_btn_pos.png');
      check(button, 'the desktop shows no dialog button after back');
      // The sound device closes on the way: a buffer event its node had
      // already queued must find no handler, or it would mix into the closed
      // device's freed memory once the new run has opened its own.
      const hadNode = await page.evaluate(() => {
        const audio = Module.SDL2 && Module.SDL2.audio;
        window.closedSoundNode = audio && audio.scriptProcessorNode;
        return !!window.closedSoundNode;
      });
      from = log.length;
      await tap(page, onPage(dialogDump, button.worldBox));
      await waitForLine(log, /"call":"endSession"/, 5000, from);
      await waitForLine(log, sceneLine('LoadingScene'), 10000, from);
      check(page.url() === before, `the page left for ${page.url()} after yes`);
      check(hadNode, 'a key press did not open the sound device');
      check(await page.evaluate(() => !window.closedSoundNode.onaudioprocess),
            'the closed sound device still answers its buffer events');
    });
  },

  // A hidden tab is the phone's trip to the background: the music pauses at
  // once (a hidden tab gets no display frames); shown again, it goes on.
  async hidden() {
    await withPage(async ({ page, log, url, browser }) => {
      await openHome(page, log, url);
      const from = log.length;
      const other = await browser.newPage();
      await other.bringToFront();
      check(await page.evaluate(() => document.hidden), "the game's tab did not become hidden");
      await waitForLine(log, /"event":"music","action":"pause"/, 5000, from);
      await page.bringToFront();
      await waitForLine(log, /"event":"music","action":"resume"/, 5000, from);
      await other.close();
    });
  },

  // The sound switch set off survives a reload of the page (IndexedDB).
  async settings() {
    const dump = desktopHomeDump();
    const profile = tmpDir('web-profile');
    await withPage(async ({ page, log, url }) => {
      await openHome(page, log, url);
      check(log.some((l) => /isSoundOn = 1/.test(l.text)), 'a fresh profile does not start with the sound on');
      const from = log.length;
      await tap(page, homeButton(dump, 11));
      await waitForLine(log, /"action":"(pause|stop)","path":"Sounds\/1_BGM.mp3"/, 5000, from);
      await sleep(1500);  // the store reaches IndexedDB between frames
      log.length = 0;
      await page.reload();
      await waitForLine(log, sceneLine('LoadingScene'), 30000);
      check(log.some((l) => /isSoundOn = 0/.test(l.text)),
            'after a reload the sound is on again: ' + log.filter((l) => /isSoundOn/.test(l.text)).map((l) => l.text));
    }, { profile });
  },

  // A phone held upright: the turn-me sign over the splash, the game holding;
  // turned (a real orientation change of the emulated device), the home
  // scene laid out for landscape, and a tap on play reaches the alarm.
  async turn() {
    await withPage(async ({ page, log, url }) => {
      // Puppeteer's viewport is the device-metrics emulation, the screen's
      // orientation turning with it (landscapePrimary at 90 degrees).
      const phone = (landscape) => page.setViewport({
        width: landscape ? 915 : 412, height: landscape ? 412 : 915, deviceScaleFactor: 2.625,
        isMobile: true, hasTouch: true, isLandscape: landscape });
      await phone(false);
      await page.goto(url('?events=1'));
      await waitForLine(log, /TurnDeviceLayer: held upright, asking to be turned/, 30000);
      await waitForLine(log, /^web: first frame/, 30000);
      await sleep(1500);
      const upright = path.join(outDir, 'web-turn-upright.png');
      await page.screenshot({ path: upright });
      // Mostly the sign's light sky, with the picture in the middle.
      const cells = await grid(page, upright, 9, 20);
      let sky = 0;
      for (let i = 0; i < cells.length; i += 4) {
        if (Math.abs(cells[i] - 191) + Math.abs(cells[i + 1] - 233) + Math.abs(cells[i + 2] - 251) < 30) ++sky;
      }
      check(sky > cells.length / 4 * 0.6, `only ${sky} of ${cells.length / 4} cells show the sign's colour`);
      check(cells.length / 4 - sky >= 2, 'the sign shows no picture, only its colour');
      check(!log.some((l) => sceneLine('HomeScene').test(l.text)), 'the splash went on while held upright');

      let from = log.length;
      await phone(true);
      await waitForLine(log, /TurnDeviceLayer: turned, going on/, 10000, from);
      const frame = await waitForLine(log, /Director: frame size (\d+) x (\d+)/, 10000, from);
      const [fw, fh] = frame.text.match(/frame size (\d+) x (\d+)/).slice(1).map(Number);
      check(fw > fh, `turned, the frame is ${fw} x ${fh}`);
      await waitForLine(log, sceneLine('HomeScene'), 30000, from);
      await sleep(3000);
      await page.screenshot({ path: path.join(outDir, 'web-turn-home.png') });

      // Play where a home scene started at that frame has it.
      const dir = tmpDir('web-turn');
      fs.writeFileSync(path.join(dir, 'home.txt'), 'wait 6.5\nexpect-scene HomeScene\ndump -\n');
      const dump = JSON.parse(desktop(['--seed', '3', '--frame-size', `${fw}x${fh}`, '--config-dir',
                                       path.join(dir, 'config'), '--script', path.join(dir, 'home.txt')]));
      const play = findNode(dump.running, (n) => n.className === 'MenuItemImage' && n.tag === 10);
      check(play, "the desktop's home scene has no play button");
      const [vx, vy, vw, vh] = dump.visibleRect;
      const wx = play.worldBox[0] + play.worldBox[2] / 2, wy = play.worldBox[1] + play.worldBox[3] / 2;
      const at = { x: (wx - vx) / vw * 915, y: (1 - (wy - vy) / vh) * 412 };
      from = log.length;
      await tap(page, at);
      await waitForLine(log, sceneLine('GameSelectLayer'), 10000, from);
      const angle = await page.evaluate(() => screen.orientation && screen.orientation.angle);
      check(angle === 90, `the emulated screen turned to ${angle} degrees`);
    });
  },

  // After one visit the service worker has the game: with the network cut
  // (and the server gone) a reload still starts it.
  async offline() {
    await withPage(async ({ page, log, url, server }) => {
      await page.goto(url('?events=1'));
      await waitForLine(log, sceneLine('LoadingScene'), 30000);
      await page.evaluate(async () => {
        const reg = await navigator.serviceWorker.ready;
        for (let i = 0; i < 200 && !navigator.serviceWorker.controller; ++i) await new Promise((r) => setTimeout(r, 25));
        return reg.active && reg.active.state;
      });
      check(await page.evaluate(() => !!navigator.serviceWorker.controller), 'no service worker controls the page');
      server.close();
      server.closeAllConnections && server.closeAllConnections();
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      log.length = 0;
      await page.reload();
      await waitForLine(log, sceneLine('LoadingScene'), 30000);
      await waitForLine(log, /^web: first frame/, 30000);
      await cdp.detach();
    });
  },
};

async function script(mission, seed) {
  const frame = '1024x768';
  const dir = tmpDir(`web-${mission}`);
  const source = fs.readFileSync(path.join(webRoot, 'tests/e2e/scripts', `${mission}.txt`), 'utf8');
  fs.writeFileSync(path.join(dir, 'script.txt'), source.split(`/shots/${mission}`).join(`${dir}/${mission}`));
  const deskEvents = desktop(['--seed', String(seed), '--frame-size', frame, '--config-dir', path.join(dir, 'config'),
                              '--storage', path.join(dir, 'storage'), '--script', path.join(dir, 'script.txt'),
                              '--events', '-'])
    .split('\n').filter((l) => l.startsWith('{"t":')).map((l) => JSON.parse(l));
  await withPage(async ({ page, log, url }) => {
    await page.goto(url(`?seed=${seed}&frame=${frame}&script=tests/e2e/scripts/${mission}.txt`));
    const done = await waitForLine(log, /^firecrew: finished with status (\d+)/, 240000);
    const status = Number(done.text.match(/status (\d+)/)[1]);
    check(status === 0, `the script failed in the browser (status ${status}):\n` +
          log.slice(-12).map((l) => '  ' + l.text).join('\n'));
    const web = normalised(events(log), [[`/shots/${mission}`, 'SHOTS'], ['/save', 'CONFIG'], ['/photos', 'STORAGE']]);
    const desk = normalised(deskEvents, [[`${dir}/${mission}`, 'SHOTS'], [path.join(dir, 'config'), 'CONFIG'],
                                          [path.join(dir, 'storage'), 'STORAGE']]);
    check(web.length > 20, `only ${web.length} events in the browser`);
    for (let i = 0; i < Math.max(web.length, desk.length); ++i) {
      check(web[i] === desk[i], `event ${i + 1} of ${desk.length} differs:\n  desktop: ${desk[i]}\n  browser: ${web[i]}`);
    }
    // The script's own screenshots, drawn inside the page, for a look.
    const shots = await page.evaluate(() => FS.readdir('/shots').filter((f) => f.endsWith('.png')));
    check(shots.length > 0, 'the script took no screenshots in the browser');
    for (const f of shots) {
      const bytes = await page.evaluate((f) => Array.from(FS.readFile('/shots/' + f)), f);
      fs.writeFileSync(path.join(outDir, `web-${f}`), Buffer.from(bytes));
    }
  });
}

const name = process.argv[2];
if (!cases[name]) {
  console.error(`usage: node web_tests.mjs ${Object.keys(cases).join('|')}`);
  process.exit(2);
}
await main(name, cases[name]);
