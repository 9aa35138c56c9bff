// Headless Chromium driven over the DevTools protocol, a static server for the web build, and a
// PNG reader for pixel checks: what the web tests and the web benchmark share.

import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import WebSocket from 'ws';

// ---- Static server ------------------------------------------------------------------------------

const kTypes = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png'};

// Serves `root` on 127.0.0.1 at a free port; resolves to {url, close}.
export function serve(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const file = path.join(root, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ''));
    const target = file.endsWith(path.sep) ? path.join(file, 'index.html') : file;
    if (!target.startsWith(path.resolve(root)) || !fs.existsSync(target) || fs.statSync(target).isDirectory()) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(200, {'Content-Type': kTypes[path.extname(target)] || 'application/octet-stream',
                        'Cache-Control': 'no-store'});
    fs.createReadStream(target).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()});
    });
  });
}

// ---- Browser -------------------------------------------------------------------------------------

export function findChromium() {
  if (process.env.PECKISH_CHROMIUM) return process.env.PECKISH_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {
      // not on PATH
    }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set PECKISH_CHROMIUM)');
}

// Starts headless Chromium with WebGL 2 on its software rasteriser; resolves to a Browser.
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'peckish-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-default-apps', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
                `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'];
  // Chromium refuses to start as root with its sandbox on; users are not root.
  if (process.getuid?.() === 0) args.unshift('--no-sandbox');
  const child = spawn(findChromium(), args, {stdio: ['ignore', 'ignore', 'pipe']});
  const endpoint = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('chromium did not start:\n' + text)), 30000);
    child.stderr.on('data', (chunk) => {
      text += chunk;
      const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    child.on('exit', (code) => reject(new Error(`chromium exited (${code}):\n${text}`)));
  });
  child.stderr.resume();
  const browser = new Browser(child, profile, await Connection.open(endpoint));
  return browser;
}

class Connection {
  static open(url) {
    return new Promise((resolve, reject) => {
      const ws = new WebSocket(url, {perMessageDeflate: false, maxPayload: 512 * 1024 * 1024});
      ws.on('open', () => resolve(new Connection(ws)));
      ws.on('error', reject);
    });
  }
  constructor(ws) {
    this.ws = ws;
    this.nextId = 1;
    this.calls = new Map();
    this.listeners = [];
    ws.on('message', (data) => {
      const msg = JSON.parse(data.toString());
      if (msg.id !== undefined) {
        const call = this.calls.get(msg.id);
        this.calls.delete(msg.id);
        if (msg.error) call.reject(new Error(`${call.method}: ${msg.error.message}`));
        else call.resolve(msg.result);
      } else {
        for (const l of this.listeners) l(msg);
      }
    });
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.calls.set(id, {resolve, reject, method});
      this.ws.send(JSON.stringify({id, method, params, sessionId}));
    });
  }
}

class Browser {
  constructor(child, profile, connection) {
    this.child = child;
    this.profile = profile;
    this.cdp = connection;
  }
  // A new tab the size of a phone in portrait (CSS pixels), with touch.
  async newPage({width = 360, height = 640, scale = 1.5} = {}) {
    const {targetId} = await this.cdp.send('Target.createTarget', {url: 'about:blank'});
    const {sessionId} = await this.cdp.send('Target.attachToTarget', {targetId, flatten: true});
    const page = new Page(this.cdp, sessionId, targetId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: scale, mobile: true});
    await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    page.scale = scale;
    return page;
  }
  async close() {
    try {
      await this.cdp.send('Browser.close');
    } catch {
      this.child.kill();
    }
    await new Promise((resolve) => {
      if (this.child.exitCode !== null) resolve();
      else this.child.on('exit', resolve);
    });
    fs.rmSync(this.profile, {recursive: true, force: true});
  }
}

class Page {
  constructor(cdp, sessionId, targetId) {
    this.cdp = cdp;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.console = [];  // every console line, in order
    this.waiters = [];
    cdp.listeners.push((msg) => {
      if (msg.sessionId !== this.sessionId) return;
      if (msg.method === 'Runtime.consoleAPICalled') {
        const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
        this.console.push(text);
        for (const w of [...this.waiters]) w();
      } else if (msg.method === 'Runtime.exceptionThrown') {
        this.console.push('uncaught: ' + (msg.params.exceptionDetails.exception?.description ?? msg.params.exceptionDetails.text));
        for (const w of [...this.waiters]) w();
      }
    });
  }
  send(method, params = {}) {
    return this.cdp.send(method, params, this.sessionId);
  }
  // Loads url; `start` becomes window.peckishStart (program arguments and files) before the page runs.
  async goto(url, start = undefined) {
    if (start !== undefined && !this.startScript) {
      this.startScript = await this.send('Page.addScriptToEvaluateOnNewDocument',
                                         {source: `window.peckishStart = ${JSON.stringify(start)};`});
    }
    await this.send('Page.navigate', {url});
  }
  async reload() {
    this.console = [];
    await this.send('Page.reload', {ignoreCache: true});
  }
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }
  // Resolves with the first console line (from index `from`) that test(line) accepts.
  waitForConsole(test, timeoutMs = 60000, from = 0) {
    return new Promise((resolve, reject) => {
      const check = () => {
        for (let i = from; i < this.console.length; ++i) {
          if (test(this.console[i])) {
            this.waiters = this.waiters.filter((w) => w !== check);
            clearTimeout(timer);
            resolve(this.console[i]);
            return true;
          }
        }
        return false;
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== check);
        reject(new Error('timed out waiting; the console said:\n' + this.console.slice(-30).join('\n')));
      }, timeoutMs);
      if (!check()) this.waiters.push(check);
    });
  }
  async waitFor(expression, timeoutMs = 60000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out waiting for ${expression}`);
      await sleep(50);
    }
  }
  // One finger at CSS pixel (x, y) from the top-left of the page.
  async touch(type, x, y) {
    await this.send('Input.dispatchTouchEvent', {type, touchPoints: type === 'touchEnd' ? [] : [{x, y, id: 1}]});
  }
  async key(key) {
    for (const type of ['keyDown', 'keyUp'])
      await this.send('Input.dispatchKeyEvent', {type, key, code: key, windowsVirtualKeyCode: key === 'Escape' ? 27 : 0});
  }
  async screenshot() {
    const {data} = await this.send('Page.captureScreenshot', {format: 'png'});
    return Buffer.from(data, 'base64');
  }
  async close() {
    await this.cdp.send('Target.closeTarget', {targetId: this.targetId});
  }
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// ---- PNG ------------------------------------------------------------------------------------------

// Decodes an 8-bit RGB or RGBA PNG (what Chromium writes) into {width, height, pixel(x, y)}, y from
// the top.
export function decodePng(buffer) {
  let pos = 8;
  let width = 0, height = 0, colorType = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('latin1', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8) throw new Error('only 8-bit PNG images are read');
      colorType = body[9];
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const channels = colorType === 6 ? 4 : colorType === 2 ? 3 : 0;
  if (!channels) throw new Error('only RGB and RGBA PNG images are read');
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? out[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + i] = v & 255;
    }
  }
  return {width, height, pixel: (x, y) => {
    const o = y * stride + x * channels;
    return {r: out[o], g: out[o + 1], b: out[o + 2]};
  }};
}
