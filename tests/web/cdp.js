// A small driver for Debian's chromium over the DevTools protocol: plain CDP over Node's own
// WebSocket (node --experimental-websocket), no package from the network.
//
// launch() starts a headless chromium with a fresh profile and opens one page; the page
// object sends commands, waits for events, and keeps every console message and exception
// the page gave. Chromium is looked for as $CHROMIUM, then chromium and chromium-browser on
// PATH; --no-sandbox is passed only when running as root (the sandbox cannot start there).
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

function findChromium() {
  const env = process.env.CHROMIUM;
  if (env) return fs.existsSync(env) ? env : null;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      const p = execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
      if (p) return p;
    } catch (e) { /* not this one */ }
  }
  return null;
}

function withTimeout(promise, ms, what) {
  let timer;
  return Promise.race([
    promise.finally(() => clearTimeout(timer)),
    new Promise((_, reject) => { timer = setTimeout(() => reject(new Error('timed out after ' + ms + ' ms: ' + what)), ms); }),
  ]);
}

class Page {
  constructor(ws) {
    this.ws = ws;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.console = [];     // { type, text }
    this.exceptions = [];  // text
    ws.addEventListener('message', (ev) => this.onMessage(JSON.parse(ev.data)));
  }
  onMessage(msg) {
    if (msg.id && this.pending.has(msg.id)) {
      const { resolve, reject, method } = this.pending.get(msg.id);
      this.pending.delete(msg.id);
      if (msg.error) reject(new Error(method + ': ' + msg.error.message));
      else resolve(msg.result);
      return;
    }
    if (msg.method === 'Runtime.consoleAPICalled') {
      const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
      this.console.push({ type: msg.params.type, text });
    } else if (msg.method === 'Runtime.exceptionThrown') {
      const d = msg.params.exceptionDetails;
      this.exceptions.push((d.exception && d.exception.description) || d.text);
    } else if (msg.method === 'Log.entryAdded') {
      const e = msg.params.entry;
      this.console.push({ type: e.level, text: e.text + (e.url ? ' (' + e.url + ')' : '') });
    }
    for (const l of this.listeners.slice()) l(msg);
  }
  send(method, params = {}, ms = 30000) {
    const id = this.nextId++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return withTimeout(new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method })), ms, method);
  }
  waitEvent(method, ms = 30000) {
    return withTimeout(new Promise((resolve) => {
      const l = (msg) => {
        if (msg.method !== method) return;
        this.listeners.splice(this.listeners.indexOf(l), 1);
        resolve(msg.params);
      };
      this.listeners.push(l);
    }), ms, 'the event ' + method);
  }
  // Runs an expression (it may be a promise) in the page and gives back its value.
  async eval(expression, ms = 30000) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true }, ms);
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error('in the page: ' + ((d.exception && d.exception.description) || d.text));
    }
    return r.result.value;
  }
  // Polls the expression until it is truthy; its value.
  async until(expression, what, ms = 30000, every = 50) {
    const end = Date.now() + ms;
    for (;;) {
      const v = await this.eval(expression);
      if (v) return v;
      if (Date.now() > end) throw new Error('timed out after ' + ms + ' ms waiting for ' + what);
      await new Promise((r) => setTimeout(r, every));
    }
  }
  async goto(url, ms = 30000) {
    const loaded = this.waitEvent('Page.loadEventFired', ms);
    await this.send('Page.navigate', { url });
    await loaded;
  }
  async reload(ms = 30000) {
    const loaded = this.waitEvent('Page.loadEventFired', ms);
    await this.send('Page.reload', { ignoreCache: true });
    await loaded;
  }
  // A key as a person presses it on a US keyboard: down, then up.
  // key: { code, key, text?, keyCode, modifiers? } (modifiers: 1 Alt, 2 Ctrl, 4 Meta, 8 Shift)
  async press(k) {
    const base = { code: k.code, key: k.key, windowsVirtualKeyCode: k.keyCode, modifiers: k.modifiers || 0 };
    await this.send('Input.dispatchKeyEvent', Object.assign({ type: k.text ? 'keyDown' : 'rawKeyDown', text: k.text }, base));
    await this.send('Input.dispatchKeyEvent', Object.assign({ type: 'keyUp' }, base));
  }
  async click(x, y, button = 'left') {
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button, buttons: button === 'left' ? 1 : 2, clickCount: 1 });
    await new Promise((r) => setTimeout(r, 60));
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button, buttons: 0, clickCount: 1 });
  }
  close() { try { this.ws.close(); } catch (e) { /* gone */ } }
}

// The named keys the tests press, as CDP wants them.
const KEYS = {
  Enter: { code: 'Enter', key: 'Enter', keyCode: 13, text: '\r' },
  Tab: { code: 'Tab', key: 'Tab', keyCode: 9 },
  Esc: { code: 'Escape', key: 'Escape', keyCode: 27 },
  Ins: { code: 'Insert', key: 'Insert', keyCode: 45 },
  Down: { code: 'ArrowDown', key: 'ArrowDown', keyCode: 40 },
  Up: { code: 'ArrowUp', key: 'ArrowUp', keyCode: 38 },
  Right: { code: 'ArrowRight', key: 'ArrowRight', keyCode: 39 },
  Left: { code: 'ArrowLeft', key: 'ArrowLeft', keyCode: 37 },
  Home: { code: 'Home', key: 'Home', keyCode: 36 },
  End: { code: 'End', key: 'End', keyCode: 35 },
};
function charKey(c) {
  const lower = c.toLowerCase();
  if (/[a-z]/.test(lower)) {
    const up = c !== lower;
    return { code: 'Key' + lower.toUpperCase(), key: c, keyCode: lower.toUpperCase().charCodeAt(0), text: c, modifiers: up ? 8 : 0 };
  }
  if (/[0-9]/.test(c)) return { code: 'Digit' + c, key: c, keyCode: c.charCodeAt(0), text: c };
  const punct = { '.': ['Period', 190], '\\': ['Backslash', 220], ' ': ['Space', 32], '-': ['Minus', 189], '/': ['Slash', 191], ':': ['Semicolon', 186, 8], '*': ['Digit8', 56, 8] };
  const p = punct[c];
  if (!p) throw new Error('no key for ' + JSON.stringify(c));
  return { code: p[0], key: c, keyCode: p[1], text: c, modifiers: p[2] || 0 };
}

async function launch(options = {}) {
  const exe = findChromium();
  if (!exe) throw new Error('no chromium found (set CHROMIUM to its path)');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pt-web-chromium-'));
  const args = [
    '--headless=new', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-extensions', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    '--autoplay-policy=no-user-gesture-required', '--mute-audio',
    '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1',
    '--user-data-dir=' + profile, '--window-size=' + (options.windowSize || '1400,1000'),
  ];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  args.push('about:blank');
  // Its own process group: Debian's chromium is a wrapper script, and the browser it starts
  // must end with it.
  const proc = spawn(exe, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  let stderr = '';
  const wsUrl = await withTimeout(new Promise((resolve, reject) => {
    proc.stderr.on('data', (d) => {
      stderr += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(stderr);
      if (m) resolve(m[1]);
    });
    proc.on('exit', (code) => reject(new Error('chromium ended (status ' + code + ') before it listened:\n' + stderr.slice(-2000))));
  }), 60000, 'chromium to start');
  const port = new URL(wsUrl).port;
  const targets = await (await fetch('http://127.0.0.1:' + port + '/json/list')).json();
  const target = targets.find((t) => t.type === 'page');
  const ws = new WebSocket(target.webSocketDebuggerUrl);
  await withTimeout(new Promise((resolve, reject) => {
    ws.addEventListener('open', resolve);
    ws.addEventListener('error', () => reject(new Error('cannot connect to chromium')));
  }), 30000, 'the DevTools connection');
  const page = new Page(ws);
  await page.send('Page.enable');
  await page.send('Runtime.enable');
  await page.send('Log.enable');
  const browser = {
    page,
    async close() {
      page.close();
      const group = (sig) => { try { process.kill(-proc.pid, sig); } catch (e) { /* gone */ } };
      const ended = new Promise((r) => (proc.exitCode !== null ? r() : proc.on('exit', r)));
      group('SIGTERM');
      await withTimeout(ended, 10000, 'chromium to end').catch(() => group('SIGKILL'));
      // The browser's helpers may outlive the wrapper by a moment.
      for (let i = 0; i < 50; ++i) {
        try { process.kill(-proc.pid, 0); } catch (e) { break; }
        await new Promise((r) => setTimeout(r, 100));
      }
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    },
  };
  return browser;
}

module.exports = { launch, findChromium, KEYS, charKey, withTimeout };
