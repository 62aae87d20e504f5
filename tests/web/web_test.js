// The web page in a real browser: Debian's chromium, headless, driven over the DevTools
// protocol against the page served on 127.0.0.1.
//
//   node --experimental-websocket tests/web/web_test.js SITE BIN
//     SITE  the web build's folder (build-web/site)
//     BIN   the native build's bin folder: pixoram makes the reference pictures headless
//
// Checks, in one browser with a fresh profile:
//  - the demo slide show's first picture on the canvas equals the headless PNG of the same
//    picture pixel for pixel, and its 64-frame fade-in takes 0.85-1.0 s;
//  - keys typed into tam open the pictures' folder, select, Add to, Save Batch: the batch
//    file is in the Files panel and still there after a reload;
//  - a picture given to the file picker is shown by pixoram as the headless run shows it;
//  - the console shows no error.
// Status 77 (skipped) when there is no chromium or no web build.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { launch, findChromium, KEYS, charKey } = require('./cdp.js');
const { serve } = require('../../scripts/web_serve.js');

const SKIP = 77;
const site = process.argv[2] && path.resolve(process.argv[2]);
const bin = process.argv[3] && path.resolve(process.argv[3]);

function skip(why) {
  // The form the test summary reads: a line ending in ": Skipped", the reason below it.
  console.log('web_test: Skipped\n' + why);
  process.exit(SKIP);
}
if (typeof WebSocket === 'undefined') skip('this node has no WebSocket (run it with --experimental-websocket)');
if (!site || !fs.existsSync(path.join(site, 'pt.wasm'))) skip('no web build in ' + site + ' (make web)');
if (!findChromium()) skip('no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
if (!bin || !fs.existsSync(path.join(bin, 'pixoram'))) skip('no native pixoram in ' + bin);

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'pt-web-test-'));
const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

// The demo pictures the web build holds, in a folder of their own as drive C:\PICTURES.
function demoDrive() {
  const pictures = path.join(site, '..', 'fs', 'demo');
  const c = path.join(scratch, 'c');
  fs.mkdirSync(path.join(c, 'pictures'), { recursive: true });
  for (const n of fs.readdirSync(pictures)) fs.copyFileSync(path.join(pictures, n), path.join(c, 'pictures', n));
  return c;
}

// A PNG of the screen the headless viewer shows at its first wait.
function headlessShot(args, name, cwd) {
  const script = path.join(scratch, name + '.script');
  const png = path.join(scratch, name + '.png');
  fs.writeFileSync(script, 'shot ' + png + '\n');
  try {
    execFileSync(path.join(bin, 'pixoram'), ['--script=' + script].concat(args), { cwd, stdio: ['ignore', 'ignore', 'pipe'], timeout: 60000 });
  } catch (e) {
    // The used-up script ends the run with status 3; the shot was taken before.
    if (!fs.existsSync(png)) throw new Error('the headless run made no ' + png + ': ' + e.stderr);
  }
  return fs.readFileSync(png).toString('base64');
}

// In the page: how many pixels of the canvas differ from the PNG (-1: other sizes).
const COMPARE = `(async (b64) => {
  const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
  const img = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
  const c = document.getElementById('screen');
  if (img.width !== c.width || img.height !== c.height) return { diff: -1, want: img.width + 'x' + img.height, got: c.width + 'x' + c.height };
  const ref = new OffscreenCanvas(img.width, img.height).getContext('2d');
  ref.drawImage(img, 0, 0);
  const a = ref.getImageData(0, 0, img.width, img.height).data;
  const b = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let diff = 0;
  for (let i = 0; i < a.length; i += 4) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++diff;
  return { diff, size: c.width + 'x' + c.height };
})`;

async function waitForPicture(page, png, what, ms) {
  const end = Date.now() + ms;
  let last;
  for (;;) {
    last = await page.eval(COMPARE + '(' + JSON.stringify(png) + ')');
    if (last.diff === 0) return last;
    if (Date.now() > end) throw new Error(what + ': the canvas never equalled the headless PNG (last look: ' + JSON.stringify(last) + ')');
    await new Promise((r) => setTimeout(r, 40));
  }
}

async function typeKeys(page, keys) {
  for (const k of keys) {
    await page.press(typeof k === 'string' && KEYS[k] ? KEYS[k] : k);
    // A person's pace: tam reads each key and flushes the buffer after it.
    await new Promise((r) => setTimeout(r, 70));
  }
}
function text(s) { return Array.from(s).map(charKey); }

// The Files panel opened (it follows the changes while open) and the paths it lists.
const FILES_PANEL = `() => {
  if (document.getElementById('files').hidden) document.getElementById('files-button').click();
  return Array.from(document.querySelectorAll('#file-list tr')).map((r) => r.dataset.path || '');
}`;
function filesPanel(page) { return page.eval('(' + FILES_PANEL + ')()'); }

async function main() {
  const server = await serve(site, 0);
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  const browser = await launch();
  const page = browser.page;
  try {
    // 1. The demo show: its first picture, and how long its fade-in takes.
    const c = demoDrive();
    const first = headlessShot(['--drive', 'C=' + c, 'C:\\PICTURES\\*.*', '/t3', '/u', '/f', '/c'], 'demo-first', scratch);
    await page.goto(base);
    const shown = await waitForPicture(page, first, 'the demo show', 60000);
    check(true, 'the demo show\'s first picture on the canvas (' + shown.size + ') equals the headless PNG');

    // A 256-colour fade at 70 Hz: 64 steps, a retrace each, 63 frames from first to last.
    await page.goto(base + '?trace&run=pixoram&args=' + encodeURIComponent('C:\\PICTURES\\fractal.gif /u'));
    await page.until('Module.pt.waits.length > 100 && performance.now() - Module.pt.waits[Module.pt.waits.length - 1] > 500', 'the fade to end', 30000);
    const fade = await page.eval(`(() => {
      // The longest run of the clock's waits a frame or two apart: the fade's steps.
      const w = Module.pt.waits;
      let best = null;
      for (let s = 0, i = 1; i <= w.length; ++i) {
        if (i < w.length && w[i] - w[i - 1] <= 40) continue;
        if (!best || i - s > best.waits) best = { waits: i - s, ms: w[i - 1] - w[s], from: w[s], to: w[i - 1] };
        s = i;
      }
      // The canvas changed all along it.
      if (best) best.frames = Module.pt.trace.filter((f) => f.t >= best.from && f.t <= best.to + 20).length;
      return best;
    })()`);
    check(fade && fade.ms >= 850 && fade.ms <= 1000 && fade.frames >= 20,
          'a 64-frame fade takes 0.85-1.0 s (' + (fade ? Math.round(fade.ms) + ' ms, ' + fade.waits + ' retrace waits, ' + fade.frames + ' frames shown' : 'no fade seen') + ')');

    // 2. tam, by keys: into PICTURES, every picture selected and added to the batch, the
    // batch selected and saved as SHOW.BAT.
    await page.goto(base + '?run=tam');
    await page.until(`Module.pt.canvas.width >= 640 && Module.pt.frames > 0 && document.title === 'tam'`, 'tam\'s screen', 30000);
    await new Promise((r) => setTimeout(r, 500));
    await page.send('Runtime.evaluate', { expression: "document.getElementById('screen').focus()" });
    await typeKeys(page, ['Down', 'Enter',                                   // into PICTURES
      'Up', 'Right', 'Down', 'Down', 'Down', 'Enter', 'Enter', 'Enter',      // Select, All
      'Up', 'Up', 'Up', 'Enter',                                             // Add to
      'Right', 'Down', 'Down', 'Down', 'Enter', 'Enter', 'Enter',            // right box: All
      'Up', 'Up', 'Enter', 'Del', 'Del', 'Del', 'Del', 'Del']                // Save Batch
      .map((k) => (k === 'Del' ? { code: 'Delete', key: 'Delete', keyCode: 46 } : k)));
    await typeKeys(page, text('SHOW.BAT').concat(['Enter', charKey('y')]));
    const saved = 'C:\\pictures\\SHOW.BAT';
    await page.until(`(${FILES_PANEL})().some((p) => p.toUpperCase() === ${JSON.stringify(saved.toUpperCase())})`,
      'SHOW.BAT in the Files panel', 20000);
    check(true, 'tam saved SHOW.BAT and the Files panel lists it');
    // Kept in the browser's storage: a reload finds it again.
    await page.until('!Module.pt.changed', 'the files to be kept', 10000);
    await page.reload();
    await page.until('Module.pt.frames > 0', 'the page after the reload', 30000);
    const after = await filesPanel(page);
    check(after.some((p) => p.toUpperCase() === saved.toUpperCase()), 'SHOW.BAT is still there after a reload (' + after.length + ' files listed)');
    const batch = await page.eval(`(() => {
      const name = FS.readdir('/store/drive-c/pictures').find((n) => n.toUpperCase() === 'SHOW.BAT');
      return new TextDecoder().decode(FS.readFile('/store/drive-c/pictures/' + name));
    })()`);
    check(/^PIXORAM C:\\PICTURES\\colours\.pcx/m.test(batch), 'the batch file names the pictures (' + JSON.stringify(batch.slice(0, 40)) + ')');

    // 3. A picture given to the file picker, under a long name, is shown by pixoram.
    const picked = path.join(scratch, 'picked-up-rings.gif');
    fs.copyFileSync(path.join(c, 'pictures', 'rings.gif'), picked);
    const ref = headlessShot([picked], 'picked', scratch);
    // A key (Shift alone: nothing for tam) lets the page start its sound, as a person's
    // first key would.
    await page.send('Runtime.evaluate', { expression: "document.getElementById('screen').focus()" });
    await page.press({ code: 'ShiftLeft', key: 'Shift', keyCode: 16 });
    // With pixoram chosen on the page, a picture added is shown at once.
    await page.eval("document.querySelector('input[value=pixoram]').click()");
    const doc = await page.send('DOM.getDocument');
    const input = await page.send('DOM.querySelector', { nodeId: doc.root.nodeId, selector: '#picker' });
    await page.send('DOM.setFileInputFiles', { nodeId: input.nodeId, files: [picked] });
    await waitForPicture(page, ref, 'the picked picture', 30000);
    check(true, 'a picture given to the file picker is shown as the headless run shows it');
    const listed = await filesPanel(page);
    check(listed.includes('C:\\picked-up-rings.gif'), 'the picked picture is on drive C: (' + listed.join(' ') + ')');
    // The viewer beeps as it shows a picture: the speaker sounds through Web Audio, which the
    // keys typed before have let the page start.
    const sound = await page.eval(`({ tones: Module.pt.tonesPlayed, audio: !!Module.pt.audio, state: Module.pt.audio && Module.pt.audio.ctx.state })`);
    check(sound.tones > 0 && sound.audio, 'the speaker plays through Web Audio (' + JSON.stringify(sound) + ')');

    // Remove in the Files panel asks first; declined, the file stays; accepted, it goes.
    for (const accept of [false, true]) {
      const asked = page.waitEvent('Page.javascriptDialogOpening', 10000);
      await page.eval(`(() => { const row = Array.from(document.querySelectorAll('#file-list tr')).find((r) => r.dataset.path === 'C:\\\\picked-up-rings.gif');
        setTimeout(() => row.querySelector('button:last-child').click(), 0); return true; })()`);
      const dialog = await asked;
      await page.send('Page.handleJavaScriptDialog', { accept });
      await new Promise((r) => setTimeout(r, 300));
      const still = (await filesPanel(page)).includes('C:\\picked-up-rings.gif');
      check(/Remove C:\\picked-up-rings\.gif/.test(dialog.message) && still === !accept,
            'Remove asks "' + dialog.message + '" and ' + (accept ? 'removes the file when told' : 'keeps the file when declined'));
    }

    // The Screenshot button downloads the screen as a PNG at the size the page shows it.
    const downloads = path.join(scratch, 'downloads');
    fs.mkdirSync(downloads);
    await page.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const shownSize = await page.eval(`(() => { const c = document.getElementById('screen');
      document.getElementById('screenshot').click();
      return [Math.round(parseFloat(c.style.width)), Math.round(parseFloat(c.style.height))]; })()`);
    const end = Date.now() + 15000;
    let shot = null;
    while (!shot && Date.now() < end) {
      shot = fs.readdirSync(downloads).find((n) => /\.png$/.test(n));
      if (!shot) await new Promise((r) => setTimeout(r, 100));
    }
    const head = shot ? fs.readFileSync(path.join(downloads, shot)) : Buffer.alloc(0);
    const pngSize = head.length >= 24 && head.toString('latin1', 1, 4) === 'PNG' ? [head.readUInt32BE(16), head.readUInt32BE(20)] : null;
    check(pngSize && pngSize[0] === shownSize[0] && pngSize[1] === shownSize[1],
          'Screenshot downloads ' + (shot || 'nothing') + ' (' + (pngSize ? pngSize.join('x') : 'no PNG') + ', shown ' + shownSize.join('x') + ')');

    // 4. A slide show published as static files: the batch file and the pictures it names
    // (one by its 8.3 alias), served from a folder of their own, played by ?batch=.
    const pubC = path.join(scratch, 'pub-c');
    fs.mkdirSync(path.join(pubC, 'pics'), { recursive: true });
    fs.copyFileSync(path.join(c, 'pictures', 'fractal.gif'), path.join(pubC, 'pics', 'fractal.gif'));
    fs.copyFileSync(path.join(c, 'pictures', 'rings.gif'), path.join(pubC, 'pics', 'holiday-1993.gif'));
    fs.writeFileSync(path.join(pubC, 'pics', 'SHOW.BAT'), 'PIXORAM C:\\PICS\\FRACTAL.GIF /T1\r\n@pixoram HOLIDA~1.GIF /t1\r\n');
    const pubOut = path.join(scratch, 'published');
    execFileSync('node', [path.join(__dirname, '..', '..', 'scripts', 'publish_show.js'), '--c', pubC,
                          '--site', site, path.join(pubC, 'pics', 'SHOW.BAT'), pubOut], { stdio: 'pipe' });
    // What cannot be published is said, and nothing is written: a picture that is not
    // there, an OUTDIR that is not empty.
    const publish = (batchFile, out) => {
      try {
        execFileSync('node', [path.join(__dirname, '..', '..', 'scripts', 'publish_show.js'), '--c', pubC,
                              '--site', site, batchFile, out], { stdio: 'pipe' });
        return { status: 0, err: '' };
      } catch (e) {
        return { status: e.status, err: String(e.stderr) };
      }
    };
    fs.writeFileSync(path.join(pubC, 'pics', 'BAD.BAT'), 'PIXORAM C:\\PICS\\GONE.GIF\r\n');
    const gone = publish(path.join(pubC, 'pics', 'BAD.BAT'), path.join(scratch, 'bad-out'));
    check(gone.status === 2 && /line 1: no file GONE\.GIF/.test(gone.err) && !fs.existsSync(path.join(scratch, 'bad-out')),
          'a batch naming a missing picture is not published (' + gone.err.trim().split('\n').pop().trim() + ')');
    const full = publish(path.join(pubC, 'pics', 'SHOW.BAT'), pubOut);
    check(full.status === 2 && /not empty/.test(full.err), 'a folder that is not empty is not published into (' + full.err.trim() + ')');

    const pubServer = await serve(pubOut, 0);
    try {
      await page.goto('http://127.0.0.1:' + pubServer.address().port + '/index.html?batch=PICS/SHOW.BAT&trace');
      const end = await page.until(`/ended/.test(document.getElementById('status').textContent) && document.getElementById('status').textContent`,
                                   'the published show to end', 60000);
      const pictures = await page.eval(`new Set(Module.pt.trace.filter((f) => f.width !== 720 && f.lit > 1000).map((f) => f.width + 'x' + f.height)).size`);
      check(/exit code 0/.test(end) && pictures >= 1, 'a published slide show plays from its folder (' + end + ', ' + pictures + ' picture sizes shown)');
      const out = await page.eval("document.getElementById('output').textContent");
      check(!/not found|No more files|cannot/i.test(out), 'both pictures of the published show were found (' + JSON.stringify(out.slice(0, 120)) + ')');
    } finally {
      pubServer.close();
    }

    // 5. No errors on the console.
    const errors = page.console.filter((m) => m.type === 'error').map((m) => m.text).concat(page.exceptions);
    check(errors.length === 0, 'the console shows no error' + (errors.length ? ': ' + errors.join(' | ') : ''));
  } catch (e) {
    failures.push(e.message);
    console.log('FAIL ' + e.message);
    try {
      const shot = await page.send('Page.captureScreenshot', { format: 'png' }, 10000);
      const file = path.join(os.tmpdir(), 'pt-web-test-failure.png');
      fs.writeFileSync(file, Buffer.from(shot.data, 'base64'));
      console.log('     the page as it was: ' + file);
      console.log('     status line: ' + (await page.eval("document.getElementById('status').textContent")));
    } catch (e2) { /* the page is gone */ }
    for (const m of page.console.slice(-20)) console.log('     console ' + m.type + ': ' + m.text);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(failures.length ? 'web_test: ' + failures.length + ' failed' : 'web_test: all passed');
  process.exit(failures.length ? 1 : 0);
}

main().catch((e) => {
  console.error('web_test: ' + (e.stack || e));
  process.exit(1);
});
