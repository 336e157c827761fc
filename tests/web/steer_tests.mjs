// Steering the drive in the page, one case per run:
//   node steer_tests.mjs tilt|tilt-win|finger
// The page plays a watched script that only walks to the truck drive; from
// there the test steers through the page's real inputs: DevTools' virtual
// motion sensor on an emulated phone turned either way, or touches on the
// screen. It reads where the truck and the items are from the stage dump the
// page writes on request.
// The page draws unpaced (lib.mjs launch): the watched script and the drive
// step one fixed frame per drawn frame, so every wait here counts the page's
// frames, never milliseconds.
import fs from 'node:fs';
import path from 'node:path';
import { serve, launch, openPage, waitForLine, main, check, tmpDir } from './lib.mjs';

const webRoot = process.env.FIRECREW_WEB;
const outDir = process.env.FIRECREW_OUT || tmpDir('steer-out');
fs.mkdirSync(outDir, { recursive: true });
const shotsDir = process.env.FIRECREW_SHOTS || outDir;
const G = 9.80665;
// A phone in landscape (CSS pixels of a common one).
const PHONE = { width: 915, height: 412 };

function orientation(angle) {
  return { ...PHONE, deviceScaleFactor: 1, mobile: true,
           screenOrientation: { type: angle === 90 ? 'landscapePrimary' : 'landscapeSecondary', angle } };
}

// The emulated device: a touch phone held in landscape, its natural
// (portrait) top turned to the left (angle 90) or to the right (270). The
// page counts its frames and keeps the last motion reading it heard.
async function openDevice(browser, { angle, sensor }) {
  // Puppeteer's own idea of the page (for its screenshots), then the turn.
  const device = await openPage(browser, { ...PHONE, mobile: true, touch: true, landscape: true });
  const { page } = device;
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setDeviceMetricsOverride', orientation(angle));
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  // Chromium's motion events come from its accelerometer; `available: false`
  // is a device without one (the events then carry null readings).
  await cdp.send('Emulation.setSensorOverrideEnabled', {
    enabled: true, type: 'accelerometer', metadata: { available: sensor },
  });
  await page.evaluateOnNewDocument(() => {
    window.testFrames = 0;
    const count = () => {
      ++window.testFrames;
      requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
    window.testMotion = null;
    window.addEventListener('devicemotion', (e) => {
      const g = e.accelerationIncludingGravity;
      window.testMotion = g && g.x !== null ? { x: g.x, y: g.y, z: g.z } : null;
    });
    // What the test steers by, read from the stage dump inside the page: a
    // whole dump a frame through DevTools would cost more than the game.
    window.testLook = () => {
      if (!Module._firecrew_web_dump_stage || !Module._firecrew_web_dump_stage()) return null;
      const dump = JSON.parse(FS.readFile('/stage.json', { encoding: 'utf8' }));
      const look = { visibleRect: dump.visibleRect, truck: null, hint: false, over: false, items: [] };
      const walk = (n) => {
        if (n.className === 'FireTruck' && !look.truck) look.truck = { x: n.position[0], y: n.position[1] };
        if (n.className === 'ShakeDeviceHintLayer') look.hint = true;
        if (n.file === 'UI/gameover_bg.png') look.over = true;
        if (/Content\/DriveCar\/obs_\d\.png$/.test(n.file || '') && n.visible) {
          look.items.push({ x: n.position[0], y: n.position[1], mid: n.worldBox[1] + n.worldBox[3] / 2,
                            hazard: /obs_[12]\.png$/.test(n.file) });
        }
        for (const c of n.children || []) walk(c);
      };
      walk(dump.running);
      return look;
    };
  });
  return { ...device, cdp };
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

// Holds the phone so, and waits until the page has heard it and the game
// has stepped with it. The page's own motion handler hears the same events
// as the test's listener, one after the other.
async function hold(device, angle, pose) {
  const xyz = reading(angle, pose);
  await setReading(device.cdp, xyz);
  // Chromium rounds motion readings to a tenth of a m/s^2.
  await device.page.waitForFunction((want) => {
    const m = window.testMotion;
    return m && Math.abs(m.x - want.x) < 0.1 && Math.abs(m.y - want.y) < 0.1 && Math.abs(m.z - want.z) < 0.1;
  }, { polling: 'raf', timeout: 10000 }, xyz);
  await frames(device.page, 2);
}

// Waits until the page has drawn `n` more frames: the game has stepped n times.
async function frames(page, n) {
  await page.evaluate((n) => new Promise((resolve) => {
    const end = window.testFrames + n;
    const wait = () => (window.testFrames >= end ? resolve() : requestAnimationFrame(wait));
    requestAnimationFrame(wait);
  }), n);
}

// The truck, the items on the road, the hint and the time-out board, as
// the stage dump has them (world points); null before the game runs.
async function stage(page) {
  return page.evaluate(() => window.testLook());
}

async function truckAt(page) {
  const s = await stage(page);
  check(s && s.truck, 'no truck on the stage');
  return s.truck;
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
    const hint = s && s.hint;
    if (hint) hinted = true;
    if (hinted && s && !hint) return;
    await frames(page, 3);
  }
  throw new Error(hinted ? 'the hint never went away' : 'the drive showed no hint');
}

async function withBrowser(body) {
  const server = await serve(webRoot);
  const browser = await launch(undefined, { unpaced: true });
  try {
    await body({ browser, server });
  } finally {
    await browser.close();
    server.close();
  }
}

// Where the truck is on average over each of `windows` runs of `n` frames,
// looked at every frame: the tank truck rocks up and down by 20 points as it
// drives (42 frames a rock at the road's normal speed, fewer or more as a
// sideways lean speeds the road up or slows it down), so single looks would
// see the rocking, not the steering.
async function truckOver(page, n = 42, windows = 1) {
  return page.evaluate((n, windows) => new Promise((resolve, reject) => {
    const sums = [];
    let seen = 0;
    const look = () => {
      try {
        const now = window.testLook();
        if (!now || !now.truck) throw new Error('no truck on the stage');
        if (now.over) throw new Error('the time ran out in the middle of the looks');
        const w = Math.floor(seen / n);
        sums[w] = sums[w] || { x: 0, y: 0 };
        sums[w].x += now.truck.x / n;
        sums[w].y += now.truck.y / n;
        if (++seen === n * windows) resolve(sums);
        else requestAnimationFrame(look);
      } catch (e) {
        reject(e);
      }
    };
    requestAnimationFrame(look);
  }), n, windows);
}

// Holds a pose and measures where the truck goes: the move between two
// averaged runs of 42 frames, one after the other.
async function moveUnder(device, angle, pose) {
  await hold(device, angle, pose);
  const [a, b] = await truckOver(device.page, 42, 2);
  return { dx: b.x - a.x, dy: b.y - a.y };
}

const NEUTRAL = { back: 60, right: 0 };  // how a child holds it: the game's rest

// Every way of holding the phone moves the truck the way it leans, and the
// way it is turned in the hand changes nothing: the poses with the phone
// started turned to the right, then, in the same drive, turned round to the
// left (the page must read the screen's angle it starts with, and follow a
// turn).
async function tiltCase() {
  await withBrowser(async ({ browser, server }) => {
    const device = await openDevice(browser, { angle: 270, sensor: true });
    await setReading(device.cdp, reading(270, NEUTRAL));
    await toDrive(device, server);
    await hold(device, 270, NEUTRAL);
    check(device.log.some((l) => /tilt: using the device's motion sensor/.test(l.text)),
          "the game never said it uses the motion sensor");
    const from = await device.page.evaluate(() => window.testFrames);
    await poses(device, 270);
    await turnTo(device, 90);
    await recentre(device, 90);
    await poses(device, 90);
    // The drive's clock runs meanwhile: its time-out would stop the truck.
    const played = (await device.page.evaluate(() => window.testFrames)) - from;
    console.log(`both ways held in ${(played / 60).toFixed(1)} s of play`);
    check(device.errors.length === 0, `console errors:\n${device.errors.join('\n')}`);
  });
}

async function poses(device, angle) {
  // [pose, what the truck must do]; dx forward, dy up the road (away).
  // Each look starts once the game has the pose (hold), so at rest the
  // truck stands; a wrong rest moves it 3 points a frame, over 100 in the
  // frames measured.
  const still = (m) => Math.abs(m.dx) < 5 && Math.abs(m.dy) < 5;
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
}

// The phone turned round in the hand, from one landscape to the other: the
// same size, the screen's angle changes.
async function turnTo(device, angle) {
  await device.cdp.send('Emulation.setDeviceMetricsOverride', orientation(angle));
  await device.page.waitForFunction((angle) => screen.orientation.angle === angle, { timeout: 10000 }, angle);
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

// Back to the middle of the road by tilt alone, then held at rest.
async function recentre(device, angle) {
  for (let i = 0; i < 60; ++i) {
    const t = await truckAt(device.page);
    const ex = 300 - t.x, ey = 350 - t.y;
    if (Math.abs(ex) < 15 && Math.abs(ey) < 15) break;
    await setReading(device.cdp, reading(angle, steerPose(ex, ey)));
    await frames(device.page, 3);
  }
  await hold(device, angle, NEUTRAL);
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
  const startFrame = await page.evaluate(() => window.testFrames);
  let shot = false;
  for (;;) {
    if (log.some((l) => /"event":"scene","name":"CarRescueLayer"/.test(l.text))) break;
    check(!log.some((l) => /GameOverBoard|gameover_bg/.test(l.text)) && Date.now() - started < 150000,
          'the drive was not won by tilt');
    const s = await stage(page);
    if (!s) { await frames(page, 3); continue; }
    if (!s.truck) break;
    if (s.over) throw new Error(`the time ran out: the drive was lost (${counts(log)})`);
    const { x: tx, y: ty } = s.truck;
    const items = s.items.filter((it) => it.x > tx - 40).sort((a, b) => a.x - b.x);
    let targetY = 350;
    const next = items[0];
    if (next) targetY = next.hazard ? (next.y > 350 ? next.y - 90 : next.y + 90) : next.y;
    await setReading(cdp, reading(angle, steerPose(300 - tx, targetY - ty)));
    if (!shot && items.length && !next.hazard && Math.abs(next.y - ty) < 15) {
      shot = true;
      await page.screenshot({ path: path.join(shotsDir, `drive-by-tilt-${angle}.png`) });
    }
    await frames(page, 3);
  }
  const played = (await page.evaluate(() => window.testFrames)) - startFrame;
  console.log(`won by tilt in ${(played / 60).toFixed(0)} s of play, ${((Date.now() - started) / 1000).toFixed(0)} s ` +
              `here (${counts(log)})`);
}

function counts(log) {
  const n = (re) => log.filter((l) => re.test(l.text)).length;
  return `${n(/"effect".*"path":"Sounds\/44_water.mp3"/)} collected, ${n(/"effect".*"path":"Sounds\/33_carcrash.mp3"/)} hazards hit`;
}

// Where a world point of the stage is on the page, in CSS pixels.
function onPage(look, wx, wy, css) {
  const [vx, vy, vw, vh] = look.visibleRect;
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
    const [a, , b] = await truckOver(page, 42, 3);
    check(Math.abs(b.x - a.x) < 10 && Math.abs(b.y - a.y) < 10,
          `with no sensor and no finger the truck drifted by (${b.x - a.x}, ${b.y - a.y})`);
    console.log(`motion events with null readings: ${await page.evaluate(() => window.nullMotion)}`);

    const started = Date.now();
    const startFrame = await page.evaluate(() => window.testFrames);
    let touching = false, shot = false;
    for (;;) {
      if (log.some((l) => /"event":"scene","name":"CarRescueLayer"/.test(l.text))) break;
      check(Date.now() - started < 150000, 'the drive never ended');
      const s = await stage(page);
      if (!s) { await frames(page, 3); continue; }
      if (s.over) throw new Error(`the time ran out: the drive was lost by finger (${counts(log)})`);
      if (!s.truck) break;
      const tx = s.truck.x;
      const items = s.items.filter((it) => it.x > tx - 40).sort((p, q) => p.x - q.x);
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
      await frames(page, 3);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const played = (await page.evaluate(() => window.testFrames)) - startFrame;
    console.log(`won by finger in ${(played / 60).toFixed(0)} s of play, ${((Date.now() - started) / 1000).toFixed(0)} s ` +
                `here (${counts(log)})`);
    check(device.errors.length === 0, `console errors:\n${device.errors.join('\n')}`);
  });
}

const cases = {
  tilt: tiltCase,
  'tilt-win': () => winCase(270),
  finger: fingerCase,
};

const name = process.argv[2];
if (!cases[name]) {
  console.error(`usage: node steer_tests.mjs ${Object.keys(cases).join('|')}`);
  process.exit(2);
}
await main(name, cases[name]);
