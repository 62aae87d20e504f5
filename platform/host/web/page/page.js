// The page around the machine: which program runs, the screen's size and place, the keys
// and the mouse on the canvas, full screen, screenshots, and drive C: (adding files by
// drop or picker, the Files panel). The module's side of these is in pre.js.
//
// The address chooses what runs:
//   ?run=pixoram&args=C:\PICTURES\*.GIF /t2   the viewer with this DOS command line
//   ?run=tam                                  the batch manager
//   ?batch=SHOW.BAT                           a published slide show: the batch file and
//                                             the pictures it names, served beside the page
// Without one, the demo pictures play as a slide show.
'use strict';
(function () {
  const DEFAULT_ARGS = 'C:\\PICTURES\\*.* /t3 /u /f /c';
  const DRIVE_C = '/store/drive-c';
  const PRINTER = '/store/printer';
  const SHOW_DIR = '/show';
  const DEMO_MARK = '/store/.demo-installed';
  // A file bigger than this is not copied in: the whole of it is held in the page's memory.
  const MAX_FILE_BYTES = 256 * 1024 * 1024;

  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const box = $('screen-box');
  const statusLine = $('status');
  const outputBox = $('output');
  const argsInput = $('args');
  const params = new URLSearchParams(location.search);

  let running = false;   // a program runs in the module
  let nextRun = null;    // the arguments of the run to start when this one has ended
  let ready = false;
  let shotNumber = 1;
  let programName = 'pixoram';
  let frameW = 640, frameH = 480;

  function say(text, isError) {
    statusLine.textContent = text;
    statusLine.classList.toggle('error', !!isError);
    if (isError) console.warn('pixoram page: ' + text);
  }

  // ---- The screen: a 4:3 picture, as large as fits, in whole pixels where it can be. ----
  function layout() {
    const full = document.fullscreenElement === box;
    const availW = full ? window.innerWidth : box.clientWidth;
    const top = box.getBoundingClientRect().top;
    const availH = full ? window.innerHeight : Math.max(240, window.innerHeight - top - 90);
    let w = Math.min(availW, Math.floor(availH * 4 / 3));
    const dpr = window.devicePixelRatio || 1;
    // A mode with square pixels (640x480, 800x600 ...) is shown at a whole multiple of its
    // width in device pixels when the area allows one: every pixel the same size.
    if (frameW * 3 === frameH * 4 && w * dpr >= frameW) {
      const k = Math.floor(w * dpr / frameW);
      w = k * frameW / dpr;
    }
    const h = w * 3 / 4;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', () => { layout(); canvas.focus(); });

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (box.requestFullscreen) box.requestFullscreen().catch((e) => say('Full screen is not allowed here: ' + e.message, true));
  }

  // The screen at the size the page shows it, sharp pixels, as a PNG download.
  function screenshot() {
    const w = Math.round(parseFloat(canvas.style.width) || canvas.width);
    const h = Math.round(parseFloat(canvas.style.height) || canvas.height);
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const ctx = c.getContext('2d');
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(canvas, 0, 0, w, h);
    c.toBlob((blob) => {
      if (!blob) return say('The screenshot could not be made.', true);
      const name = programName + '-' + shotNumber++ + '.png';
      download(blob, name);
      say('Screenshot saved as ' + name + '.');
    }, 'image/png');
  }

  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  // ---- Keys and mouse, while the canvas has the focus. ----
  function modsOf(e) {
    let m = 0;
    if (e.shiftKey) m |= 1;
    if (e.ctrlKey) m |= 2;
    if (e.altKey) m |= 4;
    if (e.getModifierState) {
      if (e.getModifierState('CapsLock')) m |= 8;
      if (e.getModifierState('NumLock')) m |= 16;
      if (e.getModifierState('ScrollLock')) m |= 32;
    }
    return m;
  }
  // Keys the page keeps for itself even while the screen has the focus: closing,
  // reloading and opening tabs and windows. Every other key is the program's (Ctrl-C,
  // Alt-keys and the F-keys included); F11 and F12 are full screen and the screenshot, as
  // in the window.
  const BROWSER_CTRL_KEYS = new Set(['KeyW', 'KeyR', 'KeyT', 'KeyN', 'KeyQ', 'Tab', 'PageUp', 'PageDown', 'F5']);
  function keyForBrowser(code, mods) {
    return (mods & 2) !== 0 && (mods & 4) === 0 && BROWSER_CTRL_KEYS.has(code);
  }
  canvas.addEventListener('keydown', (e) => {
    Module.pt.unlockAudio();
    if (e.code === 'F11') { e.preventDefault(); if (!e.repeat) toggleFullscreen(); return; }
    if (e.code === 'F12') { e.preventDefault(); if (!e.repeat) screenshot(); return; }
    const mods = modsOf(e);
    if (keyForBrowser(e.code, mods)) return;  // the page's own key
    e.preventDefault();
    Module.pt.push({ kind: 1, code: e.code, mods });
  });
  canvas.addEventListener('keyup', (e) => {
    if (e.code === 'F11' || e.code === 'F12') return;
    e.preventDefault();
    Module.pt.push({ kind: 2, code: e.code, mods: modsOf(e) });
  });
  // Shift and the locks may change while the canvas is away.
  canvas.addEventListener('focus', () => Module.pt.push({ kind: 2, code: '', mods: 0 }));

  let lastX = 0, lastY = 0;
  function mouse(e, buttons) {
    const r = canvas.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return;
    lastX = Math.min(65535, Math.max(0, Math.floor((e.clientX - r.left) / r.width * 65536)));
    lastY = Math.min(65535, Math.max(0, Math.floor((e.clientY - r.top) / r.height * 65536)));
    Module.pt.push({ kind: 3, x: lastX, y: lastY, buttons: buttons & 7 });
  }
  canvas.addEventListener('mousemove', (e) => mouse(e, e.buttons));
  canvas.addEventListener('mousedown', (e) => {
    Module.pt.unlockAudio();
    canvas.focus();
    e.preventDefault();
    mouse(e, e.buttons);
  });
  // A button let go outside the canvas is let go for the program too.
  window.addEventListener('mouseup', (e) => {
    if (e.target === canvas) mouse(e, e.buttons);
    else Module.pt.push({ kind: 3, x: lastX, y: lastY, buttons: e.buttons & 7 });
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('keydown', () => Module.pt.unlockAudio(), { capture: true });

  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('screenshot').addEventListener('click', screenshot);

  // ---- Running programs. ----
  // The command line in words, split at blanks as DOS splits it.
  function argsFor(program, commandLine) {
    if (program === 'tam') return ['tam'];
    return ['pixoram'].concat(commandLine.split(/\s+/).filter(Boolean));
  }
  function start(args) {
    if (!ready) {
      say('The machine is still loading; Run again in a moment.');
      return;
    }
    if (running) {
      // The run in progress ends at its next poll; this one follows.
      nextRun = args;
      Module.pt.push({ kind: 4 });
      return;
    }
    running = true;
    programName = args[0];
    document.title = programName;
    outputBox.textContent = '';
    say('Running ' + args.join(' ') + ' (click the screen to give it the keyboard)');
    canvas.focus();
    // For the benchmark: when each run began.
    Module.pt.runs = (Module.pt.runs || 0) + 1;
    Module.pt.runStartedAt = performance.now();
    Module.callMain(args);
  }
  $('run-form').addEventListener('submit', (e) => {
    e.preventDefault();
    Module.pt.unlockAudio();
    const program = document.querySelector('input[name=program]:checked').value;
    start(argsFor(program, argsInput.value));
  });

  // ---- Drive C:: files added, listed, downloaded, removed. ----
  function exists(path) {
    try { FS.lookupPath(path); return true; } catch (e) { return false; }
  }
  function ensureDir(path) {
    let at = '';
    for (const part of path.split('/').filter(Boolean)) {
      at += '/' + part;
      if (!exists(at)) FS.mkdir(at);
    }
  }
  // Writes the bytes whole or not at all: into a new file under a free name beside the
  // target, then put in place.
  function writeWhole(path, bytes) {
    const dir = path.slice(0, path.lastIndexOf('/'));
    let temp;
    for (let n = 0; ; ++n) {
      temp = dir + '/.pt-add-' + n + '.tmp';
      if (!exists(temp)) break;
    }
    try {
      // Made new (O_WRONLY | O_CREAT | O_EXCL): never an existing file.
      const stream = FS.open(temp, 1 | 64 | 128, 0o644);
      try { FS.write(stream, bytes, 0, bytes.length, 0); } finally { FS.close(stream); }
      FS.rename(temp, path);
    } catch (e) {
      try { FS.unlink(temp); } catch (e2) { /* never made */ }
      throw e;
    }
    Module.pt.markChanged(path);
  }
  function freeBytes() {
    const kb = Module.pt.storageFreeKb;
    return kb > 0 ? kb * 1024 : Infinity;
  }
  function errorText(e) {
    if (!e) return 'unknown error';
    if (e.name === 'QuotaExceededError') return "the browser's storage is full";
    if (e.errno === 28 || e.code === 'ENOSPC') return 'no room left';
    if (e.errno === 2 || e.errno === 63) return 'access denied';
    return e.message || String(e);
  }

  // files: [{ file: File, path: 'sub/dir/name' }]. Returns the C: paths added.
  async function addFiles(files) {
    const added = [];
    if (!ready) {
      say('The machine is still loading: add the files again in a moment.', true);
      return added;
    }
    const problems = [];
    let room = freeBytes();
    for (const { file, path } of files) {
      const rel = path.split('/').filter((p) => p && p !== '.' && p !== '..').join('/');
      if (!rel) continue;
      const target = DRIVE_C + '/' + rel;
      const shown = 'C:\\' + rel.replace(/\//g, '\\');
      if (file.size > MAX_FILE_BYTES || file.size > room) {
        problems.push(shown + ' is too large (' + Math.ceil(file.size / 1024) + ' KB; ' +
                      (room === Infinity ? MAX_FILE_BYTES / 1024 : Math.floor(room / 1024)) + ' KB free)');
        continue;
      }
      if (exists(target)) {
        const st = FS.stat(target);
        if (FS.isDir(st.mode)) { problems.push(shown + ' is a folder'); continue; }
        if (!window.confirm(shown + ' is already on drive C:. Replace it with the file you added?')) continue;
      }
      try {
        const bytes = new Uint8Array(await file.arrayBuffer());
        ensureDir(target.slice(0, target.lastIndexOf('/')));
        writeWhole(target, bytes);
        room -= file.size;
        added.push(shown);
      } catch (e) {
        problems.push(shown + ': ' + (e.name === 'NotReadableError' ? 'the browser may not read it' : errorText(e)));
      }
    }
    if (added.length && !running) await Module.pt.keepFiles();
    if (problems.length) say('Not added: ' + problems.join('; '), true);
    else if (added.length) say('Added to drive C: ' + added.join(', '));
    refreshFiles();
    return added;
  }

  // After files were added in pixoram's place, the first picture among them is shown.
  function showAdded(added) {
    const program = document.querySelector('input[name=program]:checked').value;
    if (program !== 'pixoram' || !added.length) return;
    const picture = added.find((p) => !/\.bat$/i.test(p));
    // Named by its place in the page's storage: the viewer gets its DOS path (an 8.3 alias
    // for a long name), as a host path on Linux does.
    if (picture) start(['pixoram', DRIVE_C + '/' + picture.slice(3).replace(/\\/g, '/')]);
  }

  function fromPicker(input) {
    const files = Array.from(input.files || []).map((f) => ({ file: f, path: f.webkitRelativePath || f.name }));
    input.value = '';
    return addFiles(files).then(showAdded);
  }
  $('add-files').addEventListener('click', () => $('picker').click());
  $('add-folder').addEventListener('click', () => $('folder-picker').click());
  $('picker').addEventListener('change', (e) => fromPicker(e.target));
  $('folder-picker').addEventListener('change', (e) => fromPicker(e.target));

  // Dropped files and folders (a folder's files keep their places under it).
  async function entriesOf(entry, prefix, out) {
    if (entry.isFile) {
      const file = await new Promise((res, rej) => entry.file(res, rej));
      out.push({ file, path: prefix + entry.name });
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((res, rej) => reader.readEntries(res, rej));
        if (!batch.length) break;
        for (const e of batch) await entriesOf(e, prefix + entry.name + '/', out);
      }
    }
  }
  let dragDepth = 0;
  document.addEventListener('dragenter', (e) => { e.preventDefault(); if (dragDepth++ === 0) $('drop-hint').hidden = false; });
  document.addEventListener('dragleave', () => { if (--dragDepth <= 0) { dragDepth = 0; $('drop-hint').hidden = true; } });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', async (e) => {
    e.preventDefault();
    dragDepth = 0;
    $('drop-hint').hidden = true;
    const items = Array.from(e.dataTransfer.items || []);
    const files = [];
    try {
      if (items.length && items[0].webkitGetAsEntry) {
        const entries = items.map((i) => i.webkitGetAsEntry()).filter(Boolean);
        for (const entry of entries) await entriesOf(entry, '', files);
      } else {
        for (const f of Array.from(e.dataTransfer.files || [])) files.push({ file: f, path: f.name });
      }
    } catch (err) {
      say('The dropped files could not be read: ' + errorText(err), true);
      return;
    }
    showAdded(await addFiles(files));
  });

  function sizeText(n) { return n < 10240 ? n + ' B' : Math.round(n / 1024) + ' KB'; }
  function listInto(tbody, root, shownRoot) {
    tbody.textContent = '';
    const rows = [];
    const walk = (dir, rel) => {
      let names = [];
      try { names = FS.readdir(dir).filter((n) => n !== '.' && n !== '..' && !n.startsWith('.pt-')); } catch (e) { return; }
      names.sort((a, b) => a.localeCompare(b));
      for (const n of names) {
        const path = dir + '/' + n;
        const st = FS.stat(path);
        if (FS.isDir(st.mode)) walk(path, rel + n + '\\');
        else rows.push({ path, shown: shownRoot + rel + n, size: st.size, name: n });
      }
    };
    walk(root, '');
    if (!rows.length) {
      const tr = tbody.insertRow();
      tr.insertCell().textContent = '(empty)';
    }
    for (const r of rows) {
      const tr = tbody.insertRow();
      tr.dataset.path = r.shown;
      tr.insertCell().textContent = r.shown;
      const size = tr.insertCell();
      size.className = 'size';
      size.textContent = sizeText(r.size);
      const actions = tr.insertCell();
      const get = document.createElement('button');
      get.textContent = 'Download';
      get.addEventListener('click', () => download(new Blob([FS.readFile(r.path)]), r.name));
      const del = document.createElement('button');
      del.textContent = 'Remove';
      del.addEventListener('click', async () => {
        if (!window.confirm('Remove ' + r.shown + ' from this browser? This cannot be undone.')) return;
        try {
          FS.unlink(r.path);
          Module.pt.markChanged(r.path);
          if (!running) await Module.pt.keepFiles();
          say('Removed ' + r.shown + '.');
        } catch (e) {
          say('Cannot remove ' + r.shown + ': ' + errorText(e), true);
        }
        refreshFiles();
      });
      actions.append(get, ' ', del);
    }
  }
  function refreshFiles() {
    if ($('files').hidden || !ready) return;
    listInto($('file-list').tBodies[0], driveC(), 'C:\\');
    listInto($('printer-list').tBodies[0], PRINTER, '');
  }
  $('files-button').addEventListener('click', () => {
    const panel = $('files');
    panel.hidden = !panel.hidden;
    $('files-button').setAttribute('aria-expanded', String(!panel.hidden));
    refreshFiles();
    layout();
  });

  // ---- A published slide show: the batch file and its pictures, fetched from beside the
  // page into a drive of this visit only (the visitor's own drive C: is left alone). ----
  const showBatch = (params.get('batch') || '').replace(/\\/g, '/').replace(/^\/+/, '') || null;
  function driveC() { return showBatch ? SHOW_DIR : DRIVE_C; }
  let showProblem = null;

  async function fetchShow(batchName) {
    const get = async (name) => {
      const r = await fetch(encodeURI(name), { cache: 'no-cache' });
      if (!r.ok) throw new Error(name + ': ' + r.status + ' ' + r.statusText);
      return new Uint8Array(await r.arrayBuffer());
    };
    // The publish script lists the show's files in pt-files.txt; without it the batch file
    // alone is fetched.
    let names = [batchName];
    try {
      const list = new TextDecoder().decode(await get('pt-files.txt'));
      names = list.split(/\r?\n/).map((s) => s.trim()).filter(Boolean);
      if (!names.some((n) => n.toUpperCase() === batchName.toUpperCase())) names.unshift(batchName);
    } catch (e) { /* no list: just the batch file */ }
    for (const name of names) {
      if (name.split('/').some((p) => p === '..' || p === '')) throw new Error('a bad file name in pt-files.txt: ' + name);
      const bytes = await get(name);
      const target = SHOW_DIR + '/' + name;
      ensureDir(target.slice(0, target.lastIndexOf('/')));
      FS.writeFile(target, bytes);
    }
  }

  function ended(code, message) {
    running = false;
    const lines = message ? ': ' + message : '';
    if (nextRun === null) say(programName + ' ended (exit code ' + code + ')' + lines, code !== 0);
    refreshFiles();
    if (nextRun) {
      const args = nextRun;
      nextRun = null;
      start(args);
    }
  }

  // ---- Start. ----
  const pt = {
    canvas,
    trace: params.has('trace') ? [] : null,
    waits: params.has('trace') ? [] : null,
    sleeps: params.has('trace') ? [] : null,
    sessionOnly: !!showBatch,
    onResize(w, h) { frameW = w; frameH = h; layout(); },
    onSubject(text) { document.title = programName + (text ? ' - ' + text : ''); },
    onOutput(bytes) {
      let s = '';
      for (const b of bytes) if (b !== 13) s += String.fromCharCode(b);
      outputBox.textContent += s;
    },
    // Called from inside main as it returns: whatever follows waits until it has.
    onEnded(code, message) { setTimeout(() => ended(code, message), 0); },
    onKept(err) {
      if (err) say("Your changes on drive C: could not be kept in this browser's storage (" + errorText(err) + '). ' +
                   'They stay until the page is closed; free some room and they are tried again.', true);
      refreshFiles();
    },
    onStorageProblem(e) {
      say("This browser does not let the page keep files (" + errorText(e) + '): drive C: lasts until the page is closed.', true);
    },
    async onStoreReady() {
      if (showBatch) {
        FS.mkdir(SHOW_DIR);
        try {
          if (showBatch.split('/').includes('..')) throw new Error('the batch file must lie beside the page');
          await fetchShow(showBatch);
        } catch (e) {
          showProblem = 'The slide show cannot be loaded: ' + e.message;
        }
        return;
      }
      // The demo pictures, put on drive C: the first time; once removed they stay removed.
      if (!exists(DEMO_MARK)) {
        ensureDir(DRIVE_C + '/pictures');
        for (const n of FS.readdir('/pt/demo')) {
          if (n === '.' || n === '..') continue;
          const target = DRIVE_C + '/pictures/' + n;
          if (!exists(target)) FS.writeFile(target, FS.readFile('/pt/demo/' + n));
        }
        FS.writeFile(DEMO_MARK, '');
        Module.pt.changed = true;
      }
    },
  };

  function firstArgs() {
    if (showBatch) {
      // By its place in the show's folder: it runs from its own folder, as on Linux.
      return ['pixoram', '--drive', 'C=' + SHOW_DIR, '--batch', SHOW_DIR + '/' + showBatch];
    }
    const run = params.get('run') || 'pixoram';
    const args = params.has('args') ? params.get('args') : DEFAULT_ARGS;
    return argsFor(run === 'tam' ? 'tam' : 'pixoram', args);
  }

  argsInput.value = params.get('run') !== 'tam' && params.has('args') ? params.get('args') : DEFAULT_ARGS;
  if (params.get('run') === 'tam') document.querySelector('input[value=tam]').checked = true;
  const runParam = params.get('run');
  if (runParam && runParam !== 'tam' && runParam !== 'pixoram')
    say('Unknown program "' + runParam + '" in the address: pixoram runs instead.', true);

  window.Module = {
    pt,
    noInitialRun: true,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    onRuntimeInitialized() {
      ready = true;
      layout();
      refreshFiles();
      if (showProblem) say(showProblem, true);
      else start(firstArgs());
    },
    onAbort(what) { say('The machine stopped: ' + what, true); },
    setStatus(text) { if (text) say(text); },
  };
  const script = document.createElement('script');
  script.src = 'pt.js';
  script.onerror = () => say('pt.js could not be loaded: the page must be served with its files (see make web-serve).', true);
  document.body.appendChild(script);
  layout();
})();
