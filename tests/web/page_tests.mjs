// The page around the game in the system's Chromium, one case per run:
//   node page_tests.mjs loading|failure|once|update|address|fullscreen|backs|packed|ahead
// How the game arrives (the loading picture, the failure page and its
// button, the service worker's one download of each file and what it keeps),
// what the page says of a bad address, and where its own button sits.
// Environment: FIRECREW_WEB (the build folder served), FIRECREW_DESKTOP (the
// desktop program, for the play-throughs' dumps), FIRECREW_RESOURCES,
// FIRECREW_SOURCE (the checkout, for the sweep's scripts), FIRECREW_OUT
// (where screenshots and figures go).
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { serve, launch, openPage, waitForLine, desktop, tmpDir, main, check, contentType } from './lib.mjs';

const webRoot = process.env.FIRECREW_WEB;
const outDir = process.env.FIRECREW_OUT || tmpDir('web-out');
fs.mkdirSync(outDir, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const firstFrame = /^web: first frame/;

async function withPage(body, { profile, answer, view, allowErrors } = {}) {
  const server = await serve(webRoot, 0, { answer });
  const browser = await launch(profile);
  try {
    const opened = await openPage(browser, view || { width: 1280, height: 720 });
    const url = (query) => `http://127.0.0.1:${server.address().port}/index.html${query || ''}`;
    await body({ ...opened, browser, server, url });
    const errors = opened.errors.filter((e) => !(allowErrors && allowErrors.test(e)));
    check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
  } finally {
    await browser.close();
    server.close();
  }
}

async function tap(page, at) {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
  await sleep(80);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Is the page's element with this id on screen?
async function shown(page, id) {
  return page.evaluate((id) => {
    const el = document.getElementById(id);
    if (!el || el.hidden) return false;
    const r = el.getBoundingClientRect();
    const style = getComputedStyle(el);
    return style.display !== 'none' && Number(style.opacity) > 0.5 && r.width > 0 && r.height > 0;
  }, id);
}

async function waitShown(page, id, what, timeout = 30000) {
  try {
    await page.waitForFunction((id) => {
      const el = document.getElementById(id);
      return el && !el.hidden && el.getBoundingClientRect().width > 0;
    }, { timeout }, id);
  } catch (e) {
    throw new Error(`${what}: #${id} did not show within ${timeout} ms (${e.message})`);
  }
}

function buildList() {
  return JSON.parse(fs.readFileSync(path.join(webRoot, 'build.json'), 'utf8'));
}

// What the worker keeps of a file: its size, or null when it has no copy.
async function keptSize(page, rel) {
  return page.evaluate(async (rel) => {
    for (const name of await caches.keys()) {
      const hit = await (await caches.open(name)).match('./' + rel);
      if (hit) return (await hit.arrayBuffer()).byteLength;
    }
    return null;
  }, rel);
}

async function waitKept(page, rel, size) {
  for (let i = 0; i < 100 && (await keptSize(page, rel)) !== size; ++i) await sleep(50);
  return keptSize(page, rel);
}

// The grey levels of a 32 x 18 grid over a screenshot, decoded by the browser.
async function levels(page, file) {
  const data = 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
  const rgba = await page.evaluate(async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = 32;
    c.height = 18;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0, 32, 18);
    return Array.from(g.getImageData(0, 0, 32, 18).data);
  }, data);
  const v = [];
  for (let i = 0; i < rgba.length; i += 4) v.push((rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3);
  const mean = v.reduce((s, x) => s + x, 0) / v.length;
  return { mean, spread: Math.sqrt(v.reduce((s, x) => s + (x - mean) ** 2, 0) / v.length) };
}

// Every touchable node's box, in CSS pixels of a cssW x cssH page, in every
// dump the layout sweep's play-throughs write at the page's drawable size.
function touchableBoxes(cssW, cssH, scale) {
  const frame = `${Math.round(cssW * scale)}x${Math.round(cssH * scale)}`;
  const boxes = [];
  for (const [mission, seed] of [['car', 3], ['plane', 1]]) {
    const dir = tmpDir(`web-sweep-${mission}`);
    const source = fs.readFileSync(path.join(process.env.FIRECREW_SOURCE, 'tests/e2e/scripts', `sweep-${mission}.txt`), 'utf8');
    fs.writeFileSync(path.join(dir, 'sweep.txt'), source.split('@OUT@').join(path.join(dir, 'dump')));
    desktop(['--seed', String(seed), '--frame-size', frame, '--config-dir', path.join(dir, 'config'),
             '--storage', path.join(dir, 'storage'), '--script', path.join(dir, 'sweep.txt')], 300000);
    for (const f of fs.readdirSync(dir).filter((f) => f.endsWith('.json'))) {
      const dump = JSON.parse(fs.readFileSync(path.join(dir, f), 'utf8'));
      const [vx, vy, vw, vh] = dump.visibleRect;
      const walk = (node) => {
        if (node.visible === false) return;
        if (node.touchable && node.worldBox && node.worldBox[2] > 0) {
          const [x, y, w, h] = node.worldBox;
          boxes.push({ where: `${f} ${node.className}${node.file ? '[' + node.file + ']' : ''}`,
                       left: (x - vx) / vw * cssW, right: (x + w - vx) / vw * cssW,
                       top: (1 - (y + h - vy) / vh) * cssH, bottom: (1 - (y - vy) / vh) * cssH });
        }
        for (const c of node.children || []) walk(c);
      };
      walk(dump.running);
    }
  }
  return boxes;
}

// Where the home scene's play button is on a 1280 x 720 page, from the
// desktop's dump of the same moment.
function homePlayButton() {
  const dump = JSON.parse(desktop(['--seed', '3', '--frame-size', '1280x720', '--config-dir',
                                   path.join(tmpDir('web-home'), 'config'), '--script', '-'], 60000, 'wait 6.5\ndump -\n'));
  const find = (n) => (n.className === 'MenuItemImage' && n.tag === 10 ? n
                                                                          : (n.children || []).map(find).find(Boolean));
  const node = find(dump.running);
  check(node, "the desktop's home scene has no play button");
  const [vx, vy, vw, vh] = dump.visibleRect;
  const [x, y, w, h] = node.worldBox;
  return { x: (x + w / 2 - vx) / vw * 1280, y: (1 - (y + h / 2 - vy) / vh) * 720 };
}

const cases = {
  // The first paint is the loading picture, never a black page, and its bar
  // moves with the bytes while the game's code is still on its way (the
  // server holds it back); the game's first frame then replaces it.
  async loading() {
    let release;
    const held = new Promise((r) => { release = r; });
    const answer = async (rel) => {
      if (rel === 'index.wasm') await held;
      return false;
    };
    const files = buildList().files;
    const dataShare = files['index.data'].size / (files['index.data'].size + files['index.wasm'].size);
    await withPage(async ({ page, log, url }) => {
      await page.goto(url('?events=1'), { waitUntil: 'domcontentloaded' });
      const paint = await page.evaluate(() => new Promise((resolve) => {
        const entry = () => performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
        const poll = () => (entry() ? resolve({ at: entry().startTime, loading: !document.getElementById('loading').hidden })
                                    : setTimeout(poll, 20));
        poll();
      }));
      check(paint.loading, 'the loading picture is not there at the first paint');
      await page.waitForFunction((share) => parseFloat(document.getElementById('bar-fill').style.width) >= share * 100 - 1,
                                 { timeout: 30000 }, dataShare);
      const shot = path.join(outDir, 'web-loading.png');
      await page.screenshot({ path: shot });
      const look = await levels(page, shot);
      check(look.mean > 60 && look.spread > 15,
            `the loading page looks blank or black (mean ${look.mean.toFixed(0)}, spread ${look.spread.toFixed(1)})`);
      check(await shown(page, 'loading'), 'the loading picture is gone while the code is held back');
      check(!log.some((l) => firstFrame.test(l.text)), 'a frame was drawn without the code');
      console.log(JSON.stringify({ firstContentfulPaintMs: Math.round(paint.at) }));
      release();
      await waitForLine(log, firstFrame, 30000);
      await page.waitForFunction(() => document.getElementById('loading').hidden, { timeout: 5000 });
    }, { answer });
  },

  // A data file that is missing, or arrives cut short, shows the friendly
  // page and is never kept, reload after reload; once the server has the
  // right file, the page's button brings the game without clearing anything.
  // A pack fetched while the game runs shows it when the game waits for it
  // (here the splash, for the home scene's). A kept copy damaged later is
  // dropped and fetched again.
  async failure() {
    const data = fs.readFileSync(path.join(webRoot, 'index.data'));
    const cases = [
      { file: 'index.data', kind: 'missing', mended: firstFrame },
      { file: 'index.data', kind: 'cut short', mended: firstFrame },
      { file: 'home.data', kind: 'missing', mended: /"name":"HomeScene"/ },
    ];
    for (const { file, kind: how, mended } of cases) {
      const kind = `${file} ${how}`;
      const whole = fs.readFileSync(path.join(webRoot, file));
      let broken = true;
      const answer = (rel, res) => {
        if (rel !== file || !broken) return false;
        if (how === 'missing') {
          res.writeHead(404);
          res.end('not found');
        } else {
          res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Cache-Control': 'no-cache' });
          res.end(whole.subarray(0, Math.floor(whole.length / 2)));
        }
        return true;
      };
      await withPage(async ({ page, log, url }) => {
        await page.goto(url('?events=1'));
        await waitShown(page, 'failed', kind);
        check(await shown(page, 'retry'), `${kind}: no try-again button`);
        const words = await page.$eval('#failed-words', (e) => e.textContent);
        check(!/--|resources|option/i.test(words), `${kind}: the page speaks of options: ${words}`);
        await page.screenshot({ path: path.join(outDir, `web-failed-${kind.replace(/ /g, '-')}.png`) });
        check(!log.some((l) => mended.test(l.text)), `${kind}: the game went on anyway`);
        check(await keptSize(page, file) === null, `${kind}: the broken file was kept`);

        await page.reload();
        await waitShown(page, 'failed', `${kind}, reloaded`);
        check(await keptSize(page, file) === null, `${kind}: the broken file was kept on the second try`);

        broken = false;
        const from = log.length;
        await page.click('#retry');
        await waitForLine(log, mended, 30000, from);
        check(await waitKept(page, file, whole.length) === whole.length, `${kind}: the right file was not kept`);
      }, { answer, allowErrors: /status of 404/ });
    }

    await withPage(async ({ page, log, url, server }) => {
      await page.goto(url('?events=1'));
      await waitForLine(log, firstFrame, 30000);
      await waitKept(page, 'index.data', data.length);
      await page.evaluate(async () => {
        const name = (await caches.keys()).find((k) => k.startsWith('firecrew-'));
        await (await caches.open(name)).put('./index.data', new Response(new Uint8Array(1000)));
      });
      const before = server.requests['index.data'];
      const from = log.length;
      await page.reload();
      await waitForLine(log, firstFrame, 30000, from);
      check(server.requests['index.data'] === before + 1, 'the damaged copy was not fetched again');
      check(await waitKept(page, 'index.data', data.length) === data.length, 'the damaged copy is still kept');
    });
  },

  // A first visit downloads each file once (the page waits for the worker,
  // which keeps what passes through); the next visit downloads none of the
  // game's files.
  async once() {
    const files = buildList().files;
    await withPage(async ({ page, log, url, server }) => {
      await page.goto(url('?events=1'));
      await waitForLine(log, firstFrame, 30000);
      await waitKept(page, 'index.data', files['index.data'].size);
      const first = { ...server.requests };
      console.log(JSON.stringify({ firstVisit: first }));
      // The icons are the browser's own business (its tab icon, its install
      // check), outside the page's and the worker's hands.
      for (const rel of ['index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest']) {
        check(first[rel] === 1, `${rel} was asked for ${first[rel] || 0} times on the first visit`);
      }
      const from = log.length;
      await page.reload();
      await waitForLine(log, firstFrame, 30000, from);
      for (const rel of ['index.js', 'index.wasm', 'index.data']) {
        check(server.requests[rel] === 1, `${rel} was downloaded again on the second visit`);
      }
    });
  },

  // A new build on the server while a parent keeps the old one: the next
  // visit opens the kept page, the new build's worker takes it over while it
  // plays, and that page still gets its later packs (music, games) as its
  // own build made them. The visit after plays the new build.
  async update() {
    const list = buildList();
    const next = JSON.parse(JSON.stringify(list));
    next.build = 'b' + list.build.slice(1);
    const newer = {};
    for (const rel of ['music.data', 'games.data']) {
      newer[rel] = Buffer.concat([fs.readFileSync(path.join(webRoot, rel)), Buffer.from('next')]);
      next.files[rel] = { size: newer[rel].length, sha256: crypto.createHash('sha256').update(newer[rel]).digest('hex') };
    }
    newer['build.json'] = Buffer.from(JSON.stringify(next));
    newer['sw.js'] = Buffer.from(fs.readFileSync(path.join(webRoot, 'sw.js'), 'utf8')
      .replace(/^const BUILD = .*;$/m, () => `const BUILD = ${JSON.stringify(next)};`));
    let onServer = false;
    let playing;
    const oldPagePlays = new Promise((r) => { playing = r; });
    const answer = async (rel, res) => {
      if (!onServer || !newer[rel]) return false;
      // Found while the kept page plays (before its first frame the page
      // would start again with the new build, which is the easy case).
      if (rel === 'sw.js') await oldPagePlays;
      res.writeHead(200, { 'Content-Type': contentType(rel), 'Cache-Control': 'no-cache' });
      res.end(newer[rel]);
      return true;
    };
    const workerBuild = (page) => page.evaluate(async () => (await (await fetch('build.json')).json()).build);
    const arrived = /web: the (music|games) pack has arrived/;
    const lost = /did not arrive/;
    await withPage(async ({ page, log, url }) => {
      await page.goto(url('?events=1'));
      await waitForLine(log, /web: the games pack has arrived/, 60000);
      await waitKept(page, 'games.data', list.files['games.data'].size);

      onServer = true;
      let from = log.length;
      await page.reload();
      await waitForLine(log, firstFrame, 30000, from);
      playing();
      // Waited for without fetching: a worker still answering requests
      // holds back the one that replaces it.
      await page.waitForFunction(async (build) => {
        const r = await navigator.serviceWorker.getRegistration();
        return r && r.active && !r.waiting && !r.installing && (await caches.has('firecrew-' + build));
      }, { timeout: 20000, polling: 200 }, next.build);
      check(await workerBuild(page) === next.build, 'the new build\'s worker did not take the page over');
      const beforeTakeover = log.slice(from).filter((l) => arrived.test(l.text)).length;
      check(beforeTakeover === 0, 'the far packs came before the new worker took over: nothing was tested');
      await waitForLine(log, /web: the games pack has arrived/, 30000, from);
      await waitForLine(log, /web: the music pack has arrived/, 30000, from);
      const failures = log.slice(from).filter((l) => lost.test(l.text)).map((l) => l.text);
      check(failures.length === 0, `the kept page lost its packs under the new worker:\n${failures.join('\n')}`);

      from = log.length;
      await page.reload();
      await waitForLine(log, /web: the games pack has arrived/, 60000, from);
      const keptNew = () => page.evaluate(async (build) => {
        const hit = await (await caches.open('firecrew-' + build)).match('./games.data');
        return hit ? (await hit.arrayBuffer()).byteLength : null;
      }, next.build);
      for (let i = 0; i < 100 && (await keptNew()) !== next.files['games.data'].size; ++i) await sleep(50);
      check(await keptNew() === next.files['games.data'].size, 'the visit after the update did not play the new build');
      check(!log.slice(from).some((l) => lost.test(l.text)), 'the new build lost a pack');
    }, { answer });
  },

  // Options in the address the game cannot take are said in the page, in
  // the address's own words, with a way to play without them.
  async address() {
    await withPage(async ({ page, log, url }) => {
      for (const [query, name] of [['?seed=abc', 'seed=abc'], ['?frame=0x0', 'frame=0x0'],
                                   ['?max-seconds=-4', 'max-seconds=-4']]) {
        await page.goto(url(query));
        await waitShown(page, 'address', query);
        const words = await page.$eval('#address-words', (e) => e.textContent);
        check(words.includes(name), `${query}: the page says "${words}"`);
        check(!words.includes('--'), `${query}: the page speaks in command-line options: "${words}"`);
      }
      await page.screenshot({ path: path.join(outDir, 'web-bad-address.png') });
      await page.click('#address-play');
      await waitForLine(log, firstFrame, 30000);
    });
  },

  // The page's full-screen button never lies over anything of the game a
  // child can touch at the phone's shape; on a touch screen there is no
  // button at all and the first tap asks for full screen itself.
  async fullscreen() {
    const cssW = 915, cssH = 412, scale = 2.625;
    const boxes = touchableBoxes(cssW, cssH, scale);
    check(boxes.length > 50, `only ${boxes.length} touchable nodes in the dumps`);
    await withPage(async ({ page, log, url }) => {
      await page.goto(url());
      await waitForLine(log, firstFrame, 30000);
      const b = await page.$eval('#fullscreen', (e) => {
        const r = e.getBoundingClientRect();
        return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, shown: getComputedStyle(e).display !== 'none' };
      });
      check(b.shown, 'no full-screen button with a mouse');
      const over = boxes.filter((n) => n.left < b.right && n.right > b.left && n.top < b.bottom && n.bottom > b.top);
      check(over.length === 0, `the full-screen button (${JSON.stringify(b)}) covers:\n` +
            over.slice(0, 10).map((n) => `  ${n.where} ${n.left.toFixed(0)}-${n.right.toFixed(0)} x ` +
                                         `${n.top.toFixed(0)}-${n.bottom.toFixed(0)}`).join('\n'));
    }, { view: { width: cssW, height: cssH, scale, touch: false } });

    await withPage(async ({ page, log, url }) => {
      await page.goto(url());
      await waitForLine(log, firstFrame, 30000);
      check(!(await shown(page, 'fullscreen')), 'the full-screen button shows on a touch screen');
      await tap(page, { x: 400, y: 200 });
      await page.waitForFunction(() => !!document.fullscreenElement, { timeout: 5000 });
    }, { view: { width: cssW, height: cssH, scale, touch: true } });
  },

  // Several backs queued in one task (a frantic back button, a gesture
  // that repeats) leave the page where it is, and the game hears them.
  async backs() {
    await withPage(async ({ page, log, url }) => {
      await page.goto(url('?events=1'));
      await waitForLine(log, /"name":"HomeScene"/, 30000);
      const before = page.url();
      for (const count of [2, 3, 2]) {
        const from = log.length;
        await page.evaluate((n) => { for (let i = 0; i < n; ++i) history.back(); }, count);
        await waitForLine(log, /keyBackClicked/, 5000, from);
        await sleep(700);
        check(page.url() === before, `${count} backs in one task left the page for ${page.url()}`);
        check(await page.evaluate(() => typeof Module._firecrew_web_back === 'function'), 'the game is gone from the page');
      }
    });
  },

  // The packed resources are exactly the resource folder: the first pack
  // (in the page's data file) and the later ones (packs.json), each file
  // once, each pack as large as its list says; each scene's pictures in the
  // pack the game waits for before it.
  async packed() {
    const js = fs.readFileSync(path.join(webRoot, 'index.js'), 'utf8');
    const inPack = { splash: [...js.matchAll(/"filename":\s*"\/assets\/([^"]+)"/g)].map((m) => m[1]) };
    const { packs } = JSON.parse(fs.readFileSync(path.join(webRoot, 'packs.json'), 'utf8'));
    check(packs.map((p) => p.name + (p.asked ? ' asked' : '')).join(', ') === 'home, menus, music asked, games asked',
          `the packs are ${packs.map((p) => p.name).join(', ')}`);
    for (const pack of packs) {
      const size = pack.parts.reduce((s, p) => s + p.size, 0);
      const onDisk = fs.statSync(path.join(webRoot, pack.file)).size;
      check(size === onDisk, `${pack.file} is ${onDisk} bytes, its list says ${size}`);
      inPack[pack.name] = pack.parts.map((p) => p.path);
    }
    const packed = Object.values(inPack).flat().sort();
    const walk = (dir, rel = '') => fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
      e.isDirectory() ? walk(path.join(dir, e.name), rel + e.name + '/') : [rel + e.name]);
    const folder = walk(process.env.FIRECREW_RESOURCES).sort();
    const missing = folder.filter((f) => !packed.includes(f));
    const extra = packed.filter((f) => !folder.includes(f));
    const twice = packed.filter((f, i) => packed[i + 1] === f);
    check(folder.length > 100, `only ${folder.length} files in the resource folder`);
    check(missing.length === 0 && extra.length === 0 && twice.length === 0,
          `the packed files and the resource folder differ: missing ${missing.slice(0, 10)}; ` +
          `extra ${extra.slice(0, 10)}; packed twice ${twice.slice(0, 10)}`);
    for (const [pack, file] of [
      ['splash', 'UI/loadingbg.png'], ['splash', 'UI/dialog_btn_pos.png'], ['splash', 'picture-sizes.txt'],
      ['home', 'Content/HomePage/play.png'], ['home', 'Content/HomePage/startpage.jpg'],
      ['menus', 'Content/GameSelect/bell.png'], ['menus', 'Content/VehicleSelect/bg.png'], ['menus', 'UI/home.png'],
      ['music', 'Sounds/1_BGM.mp3'], ['games', 'Content/DriveCar/bg.jpg'], ['games', 'Content/Dress/bg.jpg']]) {
      const where = Object.keys(inPack).find((name) => inPack[name].includes(file));
      check(where === pack, `${file} is in the ${where} pack, not the ${pack} pack`);
    }
  },

  // A child who taps play before the alarm's pack is in waits on the splash
  // picture (the server holds that pack back), never sees a missing picture,
  // and goes on once it is in. The far packs (the music's too) are asked for
  // only once the home scene is on.
  async ahead() {
    let release;
    const held = new Promise((r) => { release = r; });
    const askedAt = {};
    const answer = async (rel) => {
      if (!(rel in askedAt)) askedAt[rel] = Date.now();
      if (rel === 'menus.data') await held;
      return false;
    };
    await withPage(async ({ page, log, url }) => {
      await page.goto(url('?events=1'));
      const play = homePlayButton();
      const home = await waitForLine(log, /"name":"HomeScene"/, 30000);
      await sleep(3500);  // the buttons land
      const from = log.length;
      await tap(page, play);
      await waitForLine(log, /"name":"WaitingScene"/, 10000, from);
      await sleep(1500);
      check(!log.slice(from).some((l) => /"name":"GameSelectLayer"/.test(l.text)), 'the alarm came before its pictures');
      release();
      await waitForLine(log, /web: the menus pack has arrived/, 20000, from);
      await waitForLine(log, /"name":"GameSelectLayer"/, 10000, from);
      // The far packs follow the ones the splash fetched.
      await waitForLine(log, /"event":"music","action":"loop","path":"Sounds\/1_BGM.mp3"/, 15000, from);
      await waitForLine(log, /web: the games pack has arrived/, 20000, from);
      for (const far of ['music.data', 'games.data']) {
        check(askedAt[far] >= home.at - 100, `${far} was asked for before the home scene`);
      }
      const missing = log.filter((l) => /picture '.*' is missing/.test(l.text)).map((l) => l.text);
      check(missing.length === 0, `pictures were missing:\n${missing.join('\n')}`);
    }, { answer });
  },
};

const name = process.argv[2];
if (!cases[name]) {
  console.error(`usage: node page_tests.mjs ${Object.keys(cases).join('|')}`);
  process.exit(2);
}
await main(name, cases[name]);
