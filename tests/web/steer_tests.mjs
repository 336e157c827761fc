// Steering the drive in the page, one case per run:
//   node steer_tests.mjs tilt-left|tilt-right|tilt-win|finger|no-sensor
// The page plays a watched script that only walks to the truck drive; from
// there the test steers through the page's real inputs: DevTools' virtual
// motion sensor on an emulated phone turned either way, or touches on the
// screen. It reads where the truck and the items are from the stage dump the
// page writes on request.
import fs from 'node:fs';
import path from 'node:path';
import { serve, launch, waitForLine, main, check, tmpDir } from './lib.mjs';

const webRoot = process.env.FIRECREW_WEB;
const outDir = process.env.FIRECREW_OUT || tmpDir('steer-out');
fs.mkdirSync(outDir, { recursive: true });
const shotsDir = process.env.FIRECREW_SHOTS || outDir;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const G = 9.80665;
// A phone in landscape (CSS pixels of a common one).
const PHONE = { width: 915, height: 412 };

// The emulated device: a touch phone held in landscape, its natural
// (portrait) top turned to the left (angle 90) or to the right (270); or a
// desktop browser (angle null).
async function openDevice(browser, { angle, sensor }) {
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  const log = [];
  const errors = [];
  page.on('console', (m) => {
    log.push({ text: m.text(), at: Date.now() });
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  if (angle === null) {
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  } else {
    // Puppeteer's own idea of the page (for its screenshots), then the turn.
    await page.setViewport({ ...PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true });
    await cdp.send('Emulation.setDeviceMetricsOverride', {
      ...PHONE, deviceScaleFactor: 1, mobile: true,
      screenOrientation: { type: angle === 90 ? 'landscapePrimary' : 'landscapeSecondary', angle },
    });
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }
  // Chromium's motion events come from its accelerometer; `available: false`
  // is a device without one (the events then carry null readings).
  if (sensor !== undefined) {
    await cdp.send('Emulation.setSensorOverrideEnabled', {
      enabled: true, type: 'accelerometer', metadata: { available: sensor },
    });
  }
  return { page, cdp, log, errors };
}

// What the motion sensor reads (m/s^2, the device's own axes, the push that
// holds the phone up) for a phone held in landscape with its natural top to
// the left (90) or right (270), its screen facing the child: `back` is how
// far the screen leans back from upright toward flat (0..90 degrees), `right`
// how far its right-hand edge (as the child sees it) dips (degrees).
function reading(angle, { back, right }) {
  const b = back * Math.PI / 180, r = right * Math.PI / 180;
  // Along the screen's own axes, as the child sees them.
  const up = G * Math.cos(b) * Math.cos(r);   // the push along the screen's up
  const side = -G * Math.sin(r);              // along its right: the push points away from the dipping edge
  const out = G * Math.sin(b) * Math.cos(r);  // out of the screen
  // Turned 90 degrees to the left, the device's own x points to the screen's
  // up and its y to the screen's left; turned to the right, the opposite.
  const s = angle === 90 ? 1 : -1;
  return { x: s * up, y: -s * side, z: out };
}

async function setReading(cdp, xyz) {
  await cdp.send('Emulation.setSensorOverrideReadings', { type: 'accelerometer', reading: { xyz } });
}

async function stage(page) {
  return page.evaluate(() => {
    if (!Module._firecrew_web_dump_stage || !Module._firecrew_web_dump_stage()) return null;
    return JSON.parse(FS.readFile('/stage.json', { encoding: 'utf8' }));
  });
}

function find(node, test, out = []) {
  if (test(node)) out.push(node);
  for (const c of node.children || []) find(c, test, out);
  return out;
}

async function truckAt(page) {
  const s = await stage(page);
  const truck = s && find(s.running, (n) => n.className === 'FireTruck')[0];
  check(truck, 'no truck on the stage');
  return { x: truck.position[0], y: truck.position[1], stage: s };
}

function driveUrl(server, extra = '') {
  return `http://127.0.0.1:${server.address().port}/index.html?seed=11&watch=1&script=tests/web/drive-car.txt${extra}`;
}

// Opens the drive and waits until the truck steers: the hint has shown and
// gone (the truck drives in under it).
async function toDrive(device, server) {
  const { page, log } = device;
  await page.goto(driveUrl(server));
  await waitForLine(log, /"event":"scene","name":"DriveCarLayer"/, 150000);
  let hinted = false;
  for (let i = 0; i < 600; ++i) {
    const s = await stage(page);
    const hint = s && find(s.running, (n) => n.className === 'ShakeDeviceHintLayer').length > 0;
    if (hint) hinted = true;
    if (hinted && s && !hint) return;
    await sleep(50);
  }
  throw new Error(hinted ? 'the hint never went away' : 'the drive showed no hint');
}

async function withBrowser(body) {
  const server = await serve(webRoot);
  const browser = await launch();
  try {
    await body({ browser, server });
  } finally {
    await browser.close();
    server.close();
  }
}

// Where the truck is on average over `ms`: the tank truck rocks up and down
// by 20 points as it drives (0.7 s a rock at the road's normal speed), so
// single looks would see the rocking, not the steering.
async function truckOver(page, ms = 700) {
  const end = Date.now() + ms;
  let n = 0, x = 0, y = 0;
  do {
    const t = await truckAt(page);
    x += t.x; y += t.y; ++n;
    await sleep(30);
  } while (Date.now() < end);
  return { x: x / n, y: y / n };
}

// Holds a pose and measures where the truck goes: the move between two
// averaged looks, 0.7 s apart.
async function moveUnder(device, angle, pose) {
  await setReading(device.cdp, reading(angle, pose));
  await sleep(150);  // the reading reaches the game
  const a = await truckOver(device.page);
  const b = await truckOver(device.page);
  return { dx: b.x - a.x, dy: b.y - a.y };
}

const NEUTRAL = { back: 60, right: 0 };  // how a child holds it: the game's rest

// Every way of holding the phone moves the truck the way it leans, and the
// way it is turned in the hand changes nothing.
async function tiltCase(angle) {
  await withBrowser(async ({ browser, server }) => {
    const device = await openDevice(browser, { angle, sensor: true });
    await setReading(device.cdp, reading(angle, NEUTRAL));
    await toDrive(device, server);
    await settle(device);
    check(device.log.some((l) => /tilt: using the device's motion sensor/.test(l.text)),
          "the game never said it uses the motion sensor");
    // [pose, what the truck must do]; dx forward, dy up the road (away).
    // At rest some points of lag from the last lean may show on a loaded
    // machine (the browser's sensor readings trail the override); a wrong
    // rest moves the truck 3 points a frame, over 100 in the time measured.
    const still = (m) => Math.abs(m.dx) < 25 && Math.abs(m.dy) < 25;
    const poses = [
      ['held as at rest', NEUTRAL, still],
      // A sideways lean also tips the screen's up a little toward level.
      ['right edge down', { back: 60, right: 20 }, (m) => m.dx > 20 && Math.abs(m.dy) < m.dx / 4],
      ['left edge down', { back: 60, right: -20 }, (m) => m.dx < -20 && Math.abs(m.dy) < -m.dx / 4],
      ['leaned back, away from the child', { back: 85, right: 0 }, (m) => m.dy > 20 && Math.abs(m.dx) < Math.abs(m.dy) / 4],
      ['raised upright, toward the child', { back: 20, right: 0 }, (m) => m.dy < -20 && Math.abs(m.dx) < Math.abs(m.dy) / 4],
      ['flat on a table', { back: 90, right: 0 }, (m) => m.dy > 20 && Math.abs(m.dx) < Math.abs(m.dy) / 4],
      ['back at rest', NEUTRAL, still],
    ];
    const seen = [];
    for (const [how, pose, ok] of poses) {
      // From the middle of the road each time, so no edge stops it.
      const m = await moveUnder(device, angle, pose);
      seen.push(`${how}: moved (${m.dx.toFixed(0)}, ${m.dy.toFixed(0)})`);
      check(ok(m), `turned ${angle}, ${how}: the truck moved (${m.dx.toFixed(1)}, ${m.dy.toFixed(1)})\n  ` + seen.join('\n  '));
      await recentre(device, angle);
    }
    console.log(`turned ${angle}:\n  ` + seen.join('\n  '));
    check(device.errors.length === 0, `console errors:\n${device.errors.join('\n')}`);
  });
}

async function winCase(angle) {
  await withBrowser(async ({ browser, server }) => {
    const device = await openDevice(browser, { angle, sensor: true });
    await setReading(device.cdp, reading(angle, NEUTRAL));
    await toDrive(device, server);
    await winByTilt(device, angle);
    check(device.errors.length === 0, `console errors:\n${device.errors.join('\n')}`);
  });
}

// Back to the middle of the road by tilt alone.
async function recentre(device, angle) {
  for (let i = 0; i < 60; ++i) {
    const t = await truckAt(device.page);
    const ex = 300 - t.x, ey = 350 - t.y;
    if (Math.abs(ex) < 15 && Math.abs(ey) < 15) break;
    await setReading(device.cdp, reading(angle, steerPose(ex, ey)));
    await sleep(60);
  }
  await setReading(device.cdp, reading(angle, NEUTRAL));
  await settle(device);
}

// Waits until the truck stands still on average: the latest reading has
// reached the game (a loaded machine may take a few frames).
async function settle(device) {
  let last = await truckOver(device.page, 400);
  for (let i = 0; i < 10; ++i) {
    const now = await truckOver(device.page, 400);
    if (Math.abs(now.x - last.x) < 2 && Math.abs(now.y - last.y) < 2) return;
    last = now;
  }
}

// A lean that heads the truck by (ex, ey) points, no steeper than 30 degrees.
function steerPose(ex, ey) {
  const lim = (v) => Math.max(-30, Math.min(30, v));
  return { back: 60 + lim(ey * 0.6), right: lim(ex * 0.6) };
}

// The drive played by tilt alone: head for what to collect, away from what
// to dodge, until the board is full and the rescue follows.
async function winByTilt(device, angle) {
  const { page, cdp, log } = device;
  const started = Date.now();
  let shot = false;
  for (;;) {
    if (log.some((l) => /"event":"scene","name":"CarRescueLayer"/.test(l.text))) break;
    check(!log.some((l) => /GameOverBoard|gameover_bg/.test(l.text)) && Date.now() - started < 150000,
          'the drive was not won by tilt');
    const s = await stage(page);
    if (!s) { await sleep(50); continue; }
    const truck = find(s.running, (n) => n.className === 'FireTruck')[0];
    if (!truck) break;
    if (find(s.running, (n) => n.file === 'UI/gameover_bg.png').length) {
      throw new Error(`the time ran out: the drive was lost (${counts(log)})`);
    }
    const [tx, ty] = truck.position;
    const items = find(s.running, (n) => /Content\/DriveCar\/obs_\d\.png$/.test(n.file || '') && n.visible)
      .map((n) => ({ x: n.position[0], y: n.position[1], hazard: /obs_[12]\.png$/.test(n.file) }))
      .filter((it) => it.x > tx - 40)
      .sort((a, b) => a.x - b.x);
    let targetY = 350;
    const next = items[0];
    if (next) targetY = next.hazard ? (next.y > 350 ? next.y - 90 : next.y + 90) : next.y;
    await setReading(cdp, reading(angle, steerPose(300 - tx, targetY - ty)));
    if (!shot && items.length && !next.hazard && Math.abs(next.y - ty) < 15) {
      shot = true;
      await page.screenshot({ path: path.join(shotsDir, `drive-by-tilt-${angle}.png`) });
    }
    await sleep(60);
  }
  console.log(`won by tilt in ${((Date.now() - started) / 1000).toFixed(0)} s (${counts(log)})`);
}

function counts(log) {
  const n = (re) => log.filter((l) => re.test(l.text)).length;
  return `${n(/"effect".*"path":"Sounds\/44_water.mp3"/)} collected, ${n(/"effect".*"path":"Sounds\/33_carcrash.mp3"/)} hazards hit`;
}

// Where a world point of the stage is on the page, in CSS pixels.
function onPage(stageDump, wx, wy, css) {
  const [vx, vy, vw, vh] = stageDump.visibleRect;
  return { x: (wx - vx) * css.width / vw, y: (vy + vh - wy) * css.height / vh };
}

// A phone without a motion sensor (Chromium then sends motion events with
// null readings): the game must take that as no tilt at all, never as a
// tilt of zero, and a real finger on the screen steers and wins the drive.
async function fingerCase() {
  await withBrowser(async ({ browser, server }) => {
    const device = await openDevice(browser, { angle: 90, sensor: false });
    const { page, cdp, log } = device;
    await page.evaluateOnNewDocument(() => {
      window.nullMotion = 0;
      window.addEventListener('devicemotion', (e) => {
        const g = e.accelerationIncludingGravity;
        if (!g || g.x === null) ++window.nullMotion;
      });
    });
    await toDrive(device, server);
    check(!log.some((l) => /using the device's motion sensor/.test(l.text)),
          'the game took null motion readings for a sensor');
    check(log.some((l) => /tilt: steering by none \(a finger steers\)/.test(l.text)),
          'the game never said that a finger steers');
    // Untouched, the truck stays where it is (it only rocks on its wheels):
    // a made-up zero tilt would carry it 3 points a frame up the road.
    const a = await truckOver(page);
    await sleep(300);
    const b = await truckOver(page);
    check(Math.abs(b.x - a.x) < 10 && Math.abs(b.y - a.y) < 10,
          `with no sensor and no finger the truck drifted by (${b.x - a.x}, ${b.y - a.y})`);
    console.log(`motion events with null readings: ${await page.evaluate(() => window.nullMotion)}`);

    const started = Date.now();
    let touching = false, shot = false;
    for (;;) {
      if (log.some((l) => /"event":"scene","name":"CarRescueLayer"/.test(l.text))) break;
      check(Date.now() - started < 150000, 'the drive never ended');
      const s = await stage(page);
      if (!s) { await sleep(50); continue; }
      if (find(s.running, (n) => n.file === 'UI/gameover_bg.png').length) {
        throw new Error(`the time ran out: the drive was lost by finger (${counts(log)})`);
      }
      const truck = find(s.running, (n) => n.className === 'FireTruck')[0];
      if (!truck) break;
      const tx = truck.position[0];
      const items = find(s.running, (n) => /Content\/DriveCar\/obs_\d\.png$/.test(n.file || '') && n.visible)
        .map((n) => ({ x: n.position[0], y: n.position[1], mid: n.worldBox[1] + n.worldBox[3] / 2,
                       hazard: /obs_[12]\.png$/.test(n.file) }))
        .filter((it) => it.x > tx - 40)
        .sort((p, q) => p.x - q.x);
      // A child points at what to collect; away from what to dodge.
      let aim = 380;
      const next = items[0];
      if (next) aim = next.hazard ? (next.y > 350 ? next.mid - 110 : next.mid + 110) : next.mid;
      const at = onPage(s, 700, aim, PHONE);
      await cdp.send('Input.dispatchTouchEvent', { type: touching ? 'touchMove' : 'touchStart',
                                                    touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
      touching = true;
      if (!shot && next && !next.hazard && Math.abs(next.x - tx) < 260) {
        shot = true;
        await page.screenshot({ path: path.join(shotsDir, 'drive-by-finger.png') });
      }
      await sleep(60);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    console.log(`won by finger in ${((Date.now() - started) / 1000).toFixed(0)} s (${counts(log)})`);
    check(device.errors.length === 0, `console errors:\n${device.errors.join('\n')}`);
  });
}

const cases = {
  'tilt-left': () => tiltCase(90),
  'tilt-right': () => tiltCase(270),
  'tilt-win': () => winCase(270),
  finger: fingerCase,
};

const name = process.argv[2];
if (!cases[name]) {
  console.error(`usage: node steer_tests.mjs ${Object.keys(cases).join('|')}`);
  process.exit(2);
}
await main(name, cases[name]);
