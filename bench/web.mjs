// The web build's figures, in headless Chromium on its software rasteriser (see the README's
// performance section): the download (each file as it is, gzipped and brotli-compressed), the time
// from navigation to the first drawn frame against the bare WebGL 2 page built the same way
// (build-web/cmake/dist-bench), and the frame time while the bot plays.
// Usage: node bench/web.mjs [BUILD_WEB_DIR]   (the web tests' npm package must be installed:
// cd tests/web && npm ci)

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {launch, serve, sleep} from '../tests/web/browser.mjs';

const root = path.resolve(process.argv[2] || path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'build-web'));
const dist = path.join(root, 'dist');
const bare = path.join(root, 'cmake', 'dist-bench');
const kRuns = 5;

const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;

function sizes() {
  console.log('download (as served / gzip -9 / brotli -11):');
  let total = [0, 0, 0];
  for (const name of ['peckish.wasm', 'peckish.data', 'peckish.js', 'peckish-data.js', 'index.html']) {
    const bytes = fs.readFileSync(path.join(dist, name));
    const gz = zlib.gzipSync(bytes, {level: 9}).length;
    const br = zlib.brotliCompressSync(bytes, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11}}).length;
    total = [total[0] + bytes.length, total[1] + gz, total[2] + br];
    console.log(`  ${name.padEnd(16)} ${kb(bytes.length).padStart(9)} ${kb(gz).padStart(9)} ${kb(br).padStart(9)}`);
  }
  console.log(`  ${'all'.padEnd(16)} ${kb(total[0]).padStart(9)} ${kb(total[1]).padStart(9)} ${kb(total[2]).padStart(9)}`);
}

// Records every animation-frame callback's start and end and the first WebGL draw call.
const kFrameRecorder = `(() => {
  const raf = window.requestAnimationFrame.bind(window);
  window.__frames = [];
  window.requestAnimationFrame = (cb) => raf((t) => {
    const start = performance.now();
    cb(t);
    window.__frames.push([start, performance.now()]);
  });
  if (window.__recordDraws) {
    const proto = WebGL2RenderingContext.prototype;
    for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced']) {
      const f = proto[name];
      proto[name] = function(...args) {
        if (!window.__drawn) window.__drawn = performance.now();
        return f.apply(this, args);
      };
    }
  }
})();`;

// Navigation start to the end of the first animation frame that drew, in milliseconds.
async function firstFrame(browser, url) {
  const page = await browser.newPage();
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', {cacheDisabled: true});
  await page.send('Page.addScriptToEvaluateOnNewDocument', {source: 'window.__recordDraws = true;' + kFrameRecorder});
  await page.goto(url);
  const ms = await page.waitFor(`(() => {
    if (!window.__drawn) return 0;
    const f = window.__frames.find(([s, e]) => e >= window.__drawn);
    return f ? f[1] : 0;
  })()`, 120000);
  // When the last file had arrived.
  const loaded = await page.evaluate(`Math.max(...performance.getEntriesByType('resource').map((e) => e.responseEnd))`);
  await page.close();
  return {ms, loaded};
}

async function startup(browser, server, bareServer) {
  const game = [], plain = [], gameLoaded = [];
  await firstFrame(browser, bareServer.url + 'index.html');  // the browser's own first start
  for (let i = 0; i < kRuns; ++i) {
    plain.push((await firstFrame(browser, bareServer.url + 'index.html')).ms);
    const run = await firstFrame(browser, server.url + 'index.html');
    game.push(run.ms);
    gameLoaded.push(run.loaded);
  }
  console.log(`navigation to the first drawn frame, median of ${kRuns} (no HTTP cache):`);
  console.log(`  game ${median(game).toFixed(0)} ms (${game.map((x) => x.toFixed(0)).join(', ')})`);
  console.log(`  bare WebGL 2 page ${median(plain).toFixed(0)} ms (${plain.map((x) => x.toFixed(0)).join(', ')})`);
  console.log(`  ratio ${(median(game) / median(plain)).toFixed(1)}x; the game's files had all arrived at ${median(gameLoaded).toFixed(0)} ms`);
}

async function frameTime(browser, server, query) {
  const page = await browser.newPage();
  await page.send('Page.addScriptToEvaluateOnNewDocument', {source: kFrameRecorder});
  await page.goto(server.url + 'index.html' + query);
  await page.waitFor('window.__frames.length > 0', 120000);
  await sleep(5000);  // past start-up, the bot in play
  const from = await page.evaluate('window.__frames.length');
  await sleep(15000);
  const frames = (await page.evaluate('window.__frames')).slice(from);
  await page.close();
  const intervals = frames.slice(1).map((f, i) => f[0] - frames[i][0]);
  const busy = frames.map(([s, e]) => e - s);
  console.log(`  ${query.padEnd(26)} ${frames.length} frames in 15 s: ${mean(intervals).toFixed(1)} ms apart ` +
              `(${(1000 / mean(intervals)).toFixed(1)} a second), main thread ${mean(busy).toFixed(1)} ms a frame ` +
              `(median ${median(busy).toFixed(1)}, slowest ${Math.max(...busy).toFixed(1)})`);
}

sizes();
const server = await serve(dist);
const bareServer = await serve(bare);
const browser = await launch();
try {
  await startup(browser, server, bareServer);
  console.log('frame time while the bot plays (360 x 640 CSS pixels at 1.5, the canvas 540 x 960):');
  await frameTime(browser, server, '?bot');
  await frameTime(browser, server, '?bot&device=phone-low');
} finally {
  await browser.close();
  server.close();
  bareServer.close();
}
