// The web page's speed and size, in Debian's chromium (headless, as the page's test runs it):
//  - page load to the first picture on the canvas: goal under 1 s, on a first visit (a fresh
//    profile: the storage made and the demo pictures put on drive C:) and on a reload;
//  - a 1280x1024 256-colour GIF decoded and shown in the page (from the run's start to the
//    frame with the whole picture, less the time the program itself waited on the clock: its
//    beep and the retrace before the palette, which the headless run spends in virtual time)
//    against the native headless run of the same picture (the whole process): goal within
//    2.5x;
//  - pt.wasm and pt.js together: goal under 3 MB.
// Times are the best of RUNS, so that a busy machine disturbs both sides alike. Chromium
// missing: the benchmark says so and is skipped; a goal not measured fails it.
//
//   node --experimental-websocket bench_web.js SITE BIN [RUNS]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const root = path.join(__dirname, '..', '..');
const { launch, findChromium } = require(path.join(root, 'tests', 'web', 'cdp.js'));
const { serve } = require(path.join(root, 'scripts', 'web_serve.js'));

const site = path.resolve(process.argv[2] || path.join(root, 'build-web', 'site'));
const bin = path.resolve(process.argv[3] || path.join(root, 'build', 'bin'));
const runs = Number(process.argv[4] || 3);

if (!findChromium()) {
  console.log('bench_web: skipped: no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
  process.exit(0);
}
if (!fs.existsSync(path.join(site, 'pt.wasm'))) {
  console.log('bench_web: no web build in ' + site + ' (make web): not measured');
  process.exit(1);
}

let missed = 0;
function report(what, value, goal, ok) {
  console.log(what.padEnd(44) + value.padStart(12) + '   goal ' + goal + (ok ? '' : '   MISSED'));
  if (!ok) ++missed;
}
const ms = (x) => x.toFixed(0) + ' ms';

async function firstPicture(page, url) {
  await page.goto(url);
  return page.until(`(() => {
    const f = Module.pt.trace && Module.pt.trace.find((f) => f.width !== 720 && f.lit > 1000);
    return f ? f.t : 0;
  })()`, 'the first picture', 30000, 10);
}

async function main() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'pt-bench-web-'));
  const server = await serve(site, 0);
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  try {
    // Size.
    const bytes = fs.statSync(path.join(site, 'pt.wasm')).size + fs.statSync(path.join(site, 'pt.js')).size;
    report('pt.wasm + pt.js', (bytes / 1048576).toFixed(2) + ' MB', 'under 3 MB', bytes < 3 * 1048576);

    // Page load to the first picture: the navigation's start is the page's time origin.
    const load = base + '?trace&args=' + encodeURIComponent('C:\\PICTURES\\fractal.gif');
    let first = Infinity, again = Infinity;
    for (let i = 0; i < runs; ++i) {
      const browser = await launch();
      try {
        first = Math.min(first, await firstPicture(browser.page, load));
        again = Math.min(again, await firstPicture(browser.page, load));
      } finally {
        await browser.close();
      }
    }
    report('page load to first picture, first visit', ms(first), 'under 1000 ms', first < 1000);
    report('page load to first picture, reload', ms(again), 'under 1000 ms', again < 1000);

    // A 1280x1024 GIF: the native headless run against the page.
    const pics = path.join(scratch, 'pics');
    fs.mkdirSync(pics);
    execFileSync(path.join(bin, 'bench_screenshot'), ['--write', pics], { stdio: 'ignore' });
    const gif = fs.readdirSync(pics).find((n) => /\.gif$/i.test(n));
    if (!gif) throw new Error('bench_screenshot --write made no GIF');
    const script = path.join(scratch, 'empty.script');
    fs.writeFileSync(script, '\n');
    let native = Infinity;
    for (let i = 0; i < runs; ++i) {
      const t0 = process.hrtime.bigint();
      try {
        execFileSync(path.join(bin, 'pixoram'), ['--script=' + script, path.join(pics, gif)], { stdio: 'ignore' });
      } catch (e) {
        if (e.status !== 3) throw new Error('the native run failed (status ' + e.status + ')');
      }
      native = Math.min(native, Number(process.hrtime.bigint() - t0) / 1e6);
    }
    const bytesGif = fs.readFileSync(path.join(pics, gif)).toString('base64');
    let web = Infinity, waitsSeen = 0;
    const browser = await launch();
    try {
      const page = browser.page;
      await page.goto(base + '?trace&run=tam');
      await page.until('Module.pt.frames > 0', 'the page', 30000);
      await page.eval(`FS.writeFile('/store/drive-c/BIG.GIF', Uint8Array.from(atob(${JSON.stringify(bytesGif)}), (c) => c.charCodeAt(0)))`);
      for (let i = 0; i < runs; ++i) {
        // The run starts; the picture is whole when the program waits for a key.
        const before = await page.eval('Module.pt.runs || 0');
        await page.eval(`(() => {
          document.querySelector('input[value=pixoram]').click();
          document.getElementById('args').value = 'C:\\\\BIG.GIF';
          document.getElementById('run-form').requestSubmit();
        })()`);
        // The run in progress ends first; this one starts after it.
        await page.until('(Module.pt.runs || 0) > ' + before, 'the run to start', 30000, 5);
        const t = await page.until(`(() => {
          const pt = Module.pt;
          const f = pt.trace.filter((f) => f.t >= pt.runStartedAt && f.width === 1280 && f.height === 1024);
          if (!f.length || performance.now() - f[f.length - 1].t < 400) return 0;
          const whole = f[f.length - 1].hash;
          const at = f.find((x) => x.hash === whole).t;
          let slept = 0;
          for (const [a, b] of pt.sleeps) slept += Math.max(0, Math.min(b, at) - Math.max(a, pt.runStartedAt));
          return { ms: at - pt.runStartedAt, slept };
        })()`, 'the picture to be whole', 60000, 20);
        // The real-time waits of the program itself (its beep, the retrace before the palette)
        // are left out: the headless run makes them in virtual time.
        web = Math.min(web, t.ms - t.slept);
        waitsSeen = Math.max(waitsSeen, t.slept);
      }
    } finally {
      await browser.close();
    }
    report('1280x1024 GIF, native headless run', ms(native), '(reference)', true);
    report('1280x1024 GIF, decoded and shown in the page', ms(web), 'within 2.5x', web <= 2.5 * native);
    console.log('  (the program\'s own real-time waits, up to ' + ms(waitsSeen) + ', left out of the page\'s time)');
    console.log('ratio'.padEnd(44) + (web / native).toFixed(2).padStart(11) + 'x');
  } finally {
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  process.exit(missed ? 1 : 0);
}

main().catch((e) => {
  console.log('bench_web: not measured: ' + e.message);
  process.exit(1);
});
