// Frames per second of a scripted play drawn every frame at the display's
// pace, measured over its last scene: from that scene's start to the end of
// the script (which ends with `dump -`, giving the game time reached); in the
// page also the median run of its frame callbacks over the last 600 frames.
//   node bench_fps.mjs web SCRIPT_URL SCENE [WxH]       the page (?watch=1), headless Chromium
//   node bench_fps.mjs desktop SCRIPT_FILE SCENE [WxH]  the desktop program in a window (run under Xvfb)
//   node bench_fps.mjs limit [WxH]                      the browser's own fill limit: frames per second of a
//        WebGL canvas made as the game's that clears and draws 0, 1, 2 and 4 full-screen pictures, opaque
//        or blended (linear filtering), and one opaque with 32 or 128 small draws, each for four seconds
// Prints one JSON line. A benchmark: nothing here passes or fails.
import { spawn } from 'node:child_process';
import readline from 'node:readline';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve, launch, openPage, waitForLine, sceneLine } from './lib.mjs';

const argv = process.argv.slice(2);
const [mode, script, scene, size = '1920x1080'] = argv[0] === 'limit' ? ['limit', '', '', argv[1] || '1920x1080'] : argv;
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
    // How long the page's own frame callbacks run (the game's step and its
    // WebGL calls, on the page's thread): the rest of a frame is the
    // browser's drawing and compositing.
    await page.evaluateOnNewDocument(() => {
      const own = window.requestAnimationFrame.bind(window);
      window.__callbackMs = [];
      window.requestAnimationFrame = (f) => own((t) => {
        const start = performance.now();
        f(t);
        window.__callbackMs.push(performance.now() - start);
        if (window.__callbackMs.length > 600) window.__callbackMs.shift();
      });
    });
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html?seed=3&watch=1&script=${script}`);
    await waitForLine(log, /^firecrew: finished with status/, 1200000);
    // What the page's WebGL context was made with: an alpha channel or
    // multisampling would cost the compositor or every pixel more.
    const context = await page.evaluate(() => {
      const c = document.querySelector('canvas');
      const gl = c && (c.getContext('webgl') || c.getContext('experimental-webgl'));
      return gl ? gl.getContextAttributes() : null;
    });
    const callbackMs = await page.evaluate(() => {
      const ms = [...window.__callbackMs].sort((a, b) => a - b);
      return ms.length ? +ms[Math.floor(ms.length / 2)].toFixed(2) : null;
    });
    console.log(JSON.stringify({ ...figures(log, /^window: /), medianCallbackMs: callbackMs, context }));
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
} else if (mode === 'limit') {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'firecrew-limit-'));
  fs.writeFileSync(path.join(dir, 'index.html'), limitPage(width, height));
  const server = await serve(dir);
  const browser = await launch();
  try {
    const { page } = await openPage(browser, { width, height });
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    const result = await page.evaluate(() => window.measure());
    console.log(JSON.stringify({ mode, size, ...result }));
  } finally {
    await browser.close();
    server.close();
  }
} else {
  console.error('usage: node bench_fps.mjs web|desktop SCRIPT SCENE [WxH] | limit [WxH]');
  process.exit(2);
}

// A page with one canvas filling the window, its WebGL context made as SDL
// makes the game's (no alpha, depth, stencil or multisampling), that times
// frames of k full-screen quads: an opaque picture at one texel a pixel, or
// a half-transparent one drawn blended from a smaller texture with linear
// filtering.
function limitPage(w, h) {
  return `<!doctype html><html><body style="margin:0;overflow:hidden;background:#000">
<canvas id="c" width="${w}" height="${h}" style="display:block"></canvas><script>
const gl = document.getElementById('c').getContext('webgl',
  { alpha: false, depth: false, stencil: false, antialias: false, premultipliedAlpha: false });
const vs = 'attribute vec2 p; varying vec2 t; void main(){ t = p * 0.5 + 0.5; gl_Position = vec4(p, 0, 1); }';
const fs = 'precision mediump float; varying vec2 t; uniform sampler2D s; void main(){ gl_FragColor = texture2D(s, t); }';
function shader(type, src) { const o = gl.createShader(type); gl.shaderSource(o, src); gl.compileShader(o); return o; }
const prog = gl.createProgram();
gl.attachShader(prog, shader(gl.VERTEX_SHADER, vs)); gl.attachShader(prog, shader(gl.FRAGMENT_SHADER, fs));
gl.linkProgram(prog); gl.useProgram(prog);
const buf = gl.createBuffer(); gl.bindBuffer(gl.ARRAY_BUFFER, buf);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1,
  -0.02, -0.02, 0.02, -0.02, -0.02, 0.02, 0.02, 0.02]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
function texture(tw, th, opaque, linear) {
  const px = new Uint8Array(tw * th * 4);
  for (let i = 0; i < tw * th; ++i) { px[i * 4] = i * 7; px[i * 4 + 1] = i * 5; px[i * 4 + 2] = 90; px[i * 4 + 3] = opaque ? 255 : 128 + i % 96; }
  const t = gl.createTexture(); gl.bindTexture(gl.TEXTURE_2D, t);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, tw, th, 0, gl.RGBA, gl.UNSIGNED_BYTE, px);
  const f = linear ? gl.LINEAR : gl.NEAREST;
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, f); gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, f);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE); gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return t;
}
const opaque = texture(${w}, ${h}, true, false);
const blended = texture(${Math.round(w * 8 / 15)}, ${Math.round(h * 8 / 15)}, false, true);
function run(tex, k, seconds, calls = 0) {
  return new Promise((done) => {
    let frames = 0, start = 0;
    function frame(now) {
      gl.disable(gl.BLEND); gl.clearColor(0, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT);
      if (tex === blended) { gl.enable(gl.BLEND); gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA); }
      if (tex) gl.bindTexture(gl.TEXTURE_2D, tex);
      for (let i = 0; i < k; ++i) gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      // Small draws that switch texture and blending each time, as a
      // scene's pieces do: what a call costs beyond its pixels.
      for (let i = 0; i < calls; ++i) {
        if (i % 2) gl.enable(gl.BLEND); else gl.disable(gl.BLEND);
        gl.bindTexture(gl.TEXTURE_2D, i % 2 ? blended : opaque);
        gl.drawArrays(gl.TRIANGLE_STRIP, 4, 4);
      }
      if (!start) start = now; else ++frames;
      if (now - start < seconds * 1000) requestAnimationFrame(frame); else done(+(frames * 1000 / (now - start)).toFixed(1));
    }
    requestAnimationFrame(frame);
  });
}
window.measure = async () => {
  await run(null, 0, 1);  // settle
  const fps = { clear: await run(null, 0, 4) };
  for (const k of [1, 2, 4]) fps['opaque' + k] = await run(opaque, k, 4);
  for (const k of [1, 2, 4]) fps['blended' + k] = await run(blended, k, 4);
  for (const calls of [32, 128]) fps['opaque1+calls' + calls] = await run(opaque, 1, 4, calls);
  return { fps, context: gl.getContextAttributes() };
};
</script></body></html>`;
}
