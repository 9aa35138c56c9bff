// The web build in headless Chromium, one case a run: node webtest.mjs CASE
//   draws     the page loads and its first frames show the HUD over the level
//   touch     a drag and release launches the bird and a tap pecks, seen in the game's trace
//   saves     coins and level survive a reload of the page (the store in IndexedDB)
//   script    a short input script played headless in the page gives the native run's outcome
// Settings come from the environment: PECKISH_WEB_DIST (the build's dist folder) and
// PECKISH_NATIVE (the desktop program, for the script case). Exits 0 when the case passes, 1 when
// it fails, 77 when the web build is missing (ctest counts that as skipped).

import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {decodePng, launch, serve, sleep} from './browser.mjs';

const dist = process.env.PECKISH_WEB_DIST;
const testCase = process.argv[2];
if (!dist || !fs.existsSync(path.join(dist, 'peckish.wasm'))) {
  console.log(`no web build in ${dist}: scripts/build-web.sh makes it (./test does)`);
  process.exit(77);
}

const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}

// The trace's JSON lines among the console lines.
function traceOf(lines) {
  return lines.filter((l) => l.startsWith('{"frame":')).map((l) => JSON.parse(l));
}
// The trace's line of the player's state after frame n (the page is given --probe with n).
const isProbe = (n) => (l) => l.startsWith(`{"frame":${n},"event":"probe"`);
const isBall = (state) => (l) => l.startsWith('{"frame":') && l.includes(`"event":"ball","state":"${state}"`);

// A phone-sized page (360 x 640 CSS pixels at 1.5 pixels each: the desktop's 540 x 960 window).
const kScale = 1.5;
const css = (pixels) => pixels / kScale;
const cssFromBottom = (pixels) => (960 - pixels) / kScale;

// Press at (x, y), drag down by `pixels` over a few frames and release: a launch. Game pixels, y up.
async function dragAndRelease(page, x, y, pixels) {
  await page.touch('touchStart', css(x), cssFromBottom(y));
  for (let i = 1; i <= 4; ++i) {
    await sleep(120);
    await page.touch('touchMove', css(x), cssFromBottom(y - (pixels * i) / 4));
  }
  await sleep(150);
  await page.touch('touchEnd', 0, 0);
}

async function tap(page, x, y) {
  await page.touch('touchStart', css(x), cssFromBottom(y));
  await sleep(60);
  await page.touch('touchEnd', 0, 0);
}

const cases = {
  async draws(browser, url) {
    const page = await browser.newPage();
    await page.goto(url, {arguments: ['--trace', '/dev/stdout', '--probe', '40', '--verbose']});
    await page.waitForConsole((l) => l.includes('"name":"GAME_LEVEL_START","payload":[1]'));
    // The browser's own renderer name hides SwiftShader; the unmasked one shows it, and the quality
    // follows it as on the desktop.
    const renderer = page.console.find((l) => l.includes('OpenGL renderer'));
    check(/swiftshader/i.test(renderer || '') && /low quality/.test(renderer || ''),
          `the software renderer is named and drawn at the low quality (${renderer})`);
    // Past the start-up frames: the HUD's number animations and the first banner.
    await page.waitForConsole(isProbe(40), 120000);
    const shot = decodePng(await page.screenshot());
    fs.writeFileSync(path.join(os.tmpdir(), 'peckish-web-draws.png'), await page.screenshot());
    check(shot.width === 540 && shot.height === 960, `the canvas fills the phone's screen at its pixel ratio (${shot.width} x ${shot.height})`);
    const at = (x, y) => shot.pixel(x, y);
    const gold = (c) => c.r > 204 && c.g > 140 && c.b < 102;
    const bluish = (c) => c.b > c.r + 38 && c.b > 115;
    const wood = (c) => c.r > c.b + 40 && c.g > c.b && c.r > 120;
    check(gold(at(385, 40)), `the coin pill's coin at the top right is gold (${JSON.stringify(at(385, 40))})`);
    check(bluish(at(75, 110)), `the level badge at the top left is blue (${JSON.stringify(at(75, 110))})`);
    check(bluish(at(20, 20)), `the sky is behind the HUD (${JSON.stringify(at(20, 20))})`);
    check(wood(at(200, 450)), `the tower of wooden blocks stands in the middle (${JSON.stringify(at(200, 450))})`);
    const errors = page.console.filter((l) => /\[(Error|Exception)\]|uncaught|abort/i.test(l));
    check(errors.length === 0, `no error logged while starting (${errors.slice(0, 3).join(' | ')})`);
  },

  async touch(browser, url) {
    const page = await browser.newPage();
    await page.goto(url + '?device=phone-low', {arguments: ['--trace', '/dev/stdout', '--probe', '10']});
    await page.waitForConsole(isProbe(10), 120000);
    // A second finger that lands while the first is down is ignored.
    await page.touch('touchStart', css(270), cssFromBottom(480));
    await page.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [
      {x: css(270), y: cssFromBottom(480), id: 1}, {x: css(100), y: cssFromBottom(800), id: 2}]});
    for (let i = 1; i <= 4; ++i) {
      await sleep(120);
      await page.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [
        {x: css(270), y: cssFromBottom(480 - 35 * i), id: 1}, {x: css(100), y: cssFromBottom(800), id: 2}]});
    }
    await page.waitForConsole(isBall('BallState_AddForce'));
    await sleep(150);
    // The first finger lifts (the protocol's touchEnd names the points that end) while the second
    // stays down.
    await page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: [{x: css(270), y: cssFromBottom(340), id: 1}]});
    await page.waitForConsole(isBall('BallState_Run'));
    const inputs = traceOf(page.console).filter((l) => l.event === 'input');
    check(inputs.every((l) => l.x === 270), 'the second finger moved nothing: every pointer event is the first finger\'s');
    check(inputs.some((l) => l.type === 'release'), 'lifting the first finger released the pointer');
    await page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    check(true, 'the drag and release launched the bird (BallState_Run)');
    // In flight: a tap pecks the beak into the wood (the "hiton" sound and a score of the hit).
    await sleep(300);
    const from = page.console.length;
    await tap(page, 270, 600);
    const peck = await page.waitForConsole((l) => l.includes('"name":"hiton"') || l.includes('"name":"hit"') ||
                                                   l.includes('GAME_GET_SCORE'), 20000, from);
    check(Boolean(peck), `the tap pecked: ${peck}`);
    const screenshot = await page.screenshot();
    fs.writeFileSync(path.join(os.tmpdir(), 'peckish-web-touch.png'), screenshot);

    // The page hidden (another tab, the phone's home screen) pauses the game as a lost focus does,
    // and shown again resumes it.
    const visibility = (hidden) => page.evaluate(`
      Object.defineProperty(document, 'hidden', {value: ${hidden}, configurable: true});
      Object.defineProperty(document, 'visibilityState', {value: '${hidden ? 'hidden' : 'visible'}', configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
      true`);
    await visibility(true);
    const paused = await page.waitForConsole((l) => l.includes('"event":"focus","paused":true'), 20000);
    await visibility(false);
    const resumed = await page.waitForConsole((l) => l.includes('"event":"focus","paused":false'), 20000);
    check(JSON.parse(paused).frame <= JSON.parse(resumed).frame, `hiding the page paused the game and showing it resumed it (${paused} ${resumed})`);
  },

  async saves(browser, url) {
    // The first visit starts at level 3 (a seeded store) and earns coins in a flight; the back key
    // saves and closes the game.
    const page = await browser.newPage();
    const start = {arguments: ['--trace', '/dev/stdout', '--probe', '10'], files: {}};
    await page.goto(url + '?device=phone-low', {arguments: [...start.arguments, '--prefs', '/seed.json'],
                                                files: {'/seed.json': '{"unlockLevel": 3}'}});
    await page.waitForConsole((l) => l.includes('"name":"GAME_LEVEL_START","payload":[3]'), 120000);
    await page.waitForConsole(isProbe(10), 120000);
    await dragAndRelease(page, 270, 480, 140);
    await page.waitForConsole(isBall('BallState_Run'));
    await page.waitForConsole((l) => l.includes('"event":"coins"'), 30000);
    await sleep(1500);
    await page.key('Escape');
    await page.waitFor('!document.getElementById("closed").hidden');
    await page.waitFor('Module.storage.settled()');
    const coins = traceOf(page.console).filter((l) => l.event === 'coins');
    const balance = coins[coins.length - 1].balance;
    check(balance > 0, `the flight earned coins (${balance})`);

    // The second visit has no seed: the level and the coins come from the browser's storage.
    await page.send('Page.removeScriptToEvaluateOnNewDocument', {identifier: page.startScript.identifier});
    await page.send('Page.addScriptToEvaluateOnNewDocument',
                    {source: `window.peckishStart = ${JSON.stringify(start)};`});
    await page.reload();
    const level = await page.waitForConsole((l) => l.includes('"name":"GAME_LEVEL_START"'), 120000);
    check(level.includes('"payload":[3]'), `the level survived the reload: ${level}`);
    await page.waitForConsole(isProbe(10), 120000);
    await dragAndRelease(page, 270, 480, 140);
    const coin = JSON.parse(await page.waitForConsole((l) => l.includes('"event":"coins"'), 30000));
    check(coin.balance === balance + coin.change, `the coins survived the reload: ${balance} then ${coin.balance} after +${coin.change}`);
  },

  async script(browser, url) {
    // A launch, a peck and a second launch; played headless by the page and by the desktop program.
    const script = ['20 press 270 480', '22 move 270 440', '24 move 270 380', '26 move 270 340', '30 release 270 340',
                    '45 press 270 600', '46 release 270 600', '80 press 270 480', '84 move 270 300',
                    '90 release 270 300', '110 press 270 600', '111 release 270 600', ''].join('\n');
    const frames = 300;
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'peckish-web-script-'));
    fs.writeFileSync(path.join(dir, 'input.txt'), script);
    const args = ['--headless', '--frames', String(frames), '--script', '/input.txt', '--probe', `${frames}`];
    execFileSync(process.env.PECKISH_NATIVE, [...args.map((a) => a === '/input.txt' ? path.join(dir, 'input.txt') : a),
                                              '--trace', path.join(dir, 'native.jsonl')],
                 {stdio: 'ignore', env: {...process.env, SDL_VIDEODRIVER: 'offscreen', ALSOFT_DRIVERS: 'null'}});
    const native = fs.readFileSync(path.join(dir, 'native.jsonl'), 'utf8').trim().split('\n');
    fs.rmSync(dir, {recursive: true, force: true});

    const page = await browser.newPage();
    await page.goto(url, {arguments: [...args, '--trace', '/dev/stdout'], files: {'/input.txt': script}});
    await page.waitForConsole((l) => l.startsWith(`{"frame":${frames},"event":"probe"`), 120000);
    const web = page.console.filter((l) => l.startsWith('{"frame":'));
    const key = (l) => ['ball', 'bus', 'coins', 'sound', 'screen shown', 'screen closed'].includes(l.event);
    const outcome = (lines) => lines.map((l) => JSON.parse(l)).filter(key).map((l) => JSON.stringify(l));
    const a = outcome(native), b = outcome(web);
    const first = a.findIndex((l, i) => l !== b[i]);
    check(a.length > 20 && first === -1 && a.length === b.length,
          `states, grades, scores and coins as in the native run (${a.length} lines` +
          (first === -1 ? ')' : `; first difference at line ${first}: ${a[first]} against ${b[first]})`));
    // Every other line byte for byte. The player's probe after the last frame is compared with a
    // tolerance: the two C libraries' float functions may round a last bit differently (seen from
    // frame 11 of a charge), which moves nothing else in a short run.
    const plain = (lines) => lines.filter((l) => !l.includes('"event":"probe"'));
    const pa = plain(native), pb = plain(web);
    check(pa.length === pb.length && pa.every((l, i) => l === pb[i]), `every other trace line byte for byte (${pa.length} lines)`);
    const probe = (lines) => JSON.parse(lines.find((l) => l.includes('"event":"probe"')));
    const na = probe(native), wb = probe(web);
    const close = (x, y) => Array.isArray(x) ? x.every((v, i) => Math.abs(v - y[i]) <= 1e-4 * Math.max(1, Math.abs(v)))
                                             : typeof x === 'number' ? Math.abs(x - y) <= 1e-4 * Math.max(1, Math.abs(x)) : x === y;
    check(Object.keys(na).every((k) => close(na[k], wb[k])), `the player ends where the native run leaves it: ${JSON.stringify(wb)}`);
  },
};

if (!cases[testCase]) {
  console.log(`unknown case "${testCase}"; cases: ${Object.keys(cases).join(', ')}`);
  process.exit(2);
}
const server = await serve(dist);
const browser = await launch();
try {
  await cases[testCase](browser, server.url + 'index.html');
} catch (e) {
  failures.push(String(e.stack || e));
  console.log('FAIL', e.stack || e);
} finally {
  await browser.close();
  server.close();
}
console.log(failures.length ? `${failures.length} failed` : 'passed');
process.exit(failures.length ? 1 : 0);
