// The browser's side of the web frontend (platform/host/web/web_bridge.cpp calls these), run
// inside the module's script before the module starts. The page (page.js) sets
// Module.pt.canvas and the callbacks named on* before it loads the module.
//
// Storage: /store is kept in the browser's IndexedDB (IDBFS); drive C: is /store/drive-c
// and the printer's output /store/printer. What the programs change there is written back
// at their next idle point (after a file is put in place) and when a run ends, in one
// IndexedDB transaction: the stored copy is the old one or the new one, never a part.
var pt = Module.pt = Module.pt || {};
pt.events = [];
pt.frames = 0;
pt.storageFreeKb = 0;
pt.changed = false;
pt.storeRoot = '/store';

pt.push = function (e) {
  pt.events.push(e);
  if (pt.wake) {
    const w = pt.wake;
    pt.wake = null;
    w();
  }
};

pt.waitForEvent = function (ms) {
  return new Promise(resolve => {
    if (pt.events.length) return resolve();
    const timer = setTimeout(() => { pt.wake = null; resolve(); }, ms);
    pt.wake = () => { clearTimeout(timer); resolve(); };
  });
};

// A yield that is not held back by the browser's minimum timer delay for nested timers.
pt.yieldToPage = function () {
  return new Promise(resolve => {
    const c = new MessageChannel();
    c.port1.onmessage = () => { c.port1.close(); resolve(); };
    c.port2.postMessage(0);
  });
};

// A frame from the module: its pixels already in the canvas's byte order (red, green, blue,
// 255), handed to the canvas straight from the module's memory. It is drawn at the
// browser's next animation frame, while the program goes on (the module keeps the pixels
// until its next frame or its end), or now when it must show at once. A frame that comes
// before the last was drawn replaces it.
pt.pending = null;
pt.shown = true;  // the browser has come to an animation frame since the last frame came
pt.paintAsked = false;
pt.present = function (ptr, w, h, atOnce) {
  if (!pt.canvas) return;
  pt.pending = { ptr, w, h };
  pt.shown = false;
  if (atOnce) pt.drawFrame();
  if (!pt.paintAsked) {
    pt.paintAsked = true;
    requestAnimationFrame(() => {
      pt.paintAsked = false;
      pt.drawFrame();
      pt.shown = true;
    });
  }
};
// Whether a frame now would show at the browser's next paint rather than replace one not
// yet shown. A hidden page gets no animation frames, and so no frames but those that must
// show at once.
pt.frameShown = function () { return pt.shown || !pt.canvas; };
pt.drawFrame = function () {
  const f = pt.pending;
  if (!f) return;
  pt.pending = null;
  const canvas = pt.canvas, w = f.w, h = f.h;
  if (!pt.ctx || canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
    pt.ctx = canvas.getContext('2d', { alpha: false });
    if (pt.onResize) pt.onResize(w, h);
  }
  pt.ctx.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, f.ptr, w * h * 4), w, h), 0, 0);
  const t = performance.now();
  ++pt.frames;
  // With ?trace in the address every frame is noted (when, and a hash of its pixels), as
  // is every wait of the clock (pt.waits, and pt.sleeps: from when to when), for the tests
  // that time fades and the benchmark.
  if (pt.trace) {
    const src = HEAPU32.subarray(f.ptr >> 2, (f.ptr >> 2) + w * h);
    let hash = 0x811C9DC5, lit = 0;
    for (let i = 0; i < src.length; ++i) {
      hash = Math.imul(hash ^ src[i], 16777619);
      if (src[i] & 0xFFFFFF) ++lit;
    }
    pt.trace.push({ t, hash: hash >>> 0, lit, width: w, height: h });
  }
  if (pt.onFrame) pt.onFrame(w, h);
};

// The speaker: a square wave, once the page may play sound (after the user's first key or
// click, as browsers require).
pt.tonesPlayed = 0;
pt.tone = function (on, hz) {
  pt.toneOn = !!on;
  pt.toneHz = hz;
  if (on) ++pt.tonesPlayed;
  const a = pt.audio;
  if (!a) return;
  const t = a.ctx.currentTime;
  if (on) a.osc.frequency.setValueAtTime(hz, t);
  a.gain.gain.setValueAtTime(on ? 0.06 : 0, t);
};
pt.unlockAudio = function () {
  if (pt.audio) {
    if (pt.audio.ctx.state === 'suspended') pt.audio.ctx.resume();
    return;
  }
  const Ctx = window.AudioContext || window.webkitAudioContext;
  if (!Ctx) return;
  try {
    const ctx = new Ctx();
    const osc = ctx.createOscillator();
    const gain = ctx.createGain();
    osc.type = 'square';
    gain.gain.value = 0;
    osc.connect(gain).connect(ctx.destination);
    osc.start();
    pt.audio = { ctx, osc, gain };
    pt.tone(pt.toneOn, pt.toneHz);
  } catch (e) {
    // No sound on this page: the programs run silent.
  }
};

pt.subject = function (text) { if (pt.onSubject) pt.onSubject(text); };
pt.output = function (bytes) { if (pt.onOutput) pt.onOutput(bytes); };
pt.ended = function (code, message) { if (pt.onEnded) pt.onEnded(code, message); };

// Storage.
pt.markChanged = function (path) {
  if (typeof path !== 'string' || path.startsWith(pt.storeRoot + '/')) pt.changed = true;
};
pt.filesChanged = function () { return pt.changed; };
pt.sync = function (populate) {
  return new Promise(resolve => FS.syncfs(populate, err => resolve(err || null)));
};
pt.keepFiles = async function () {
  if (!pt.persistent) {
    pt.changed = false;
    return 1;
  }
  pt.changed = false;
  const err = await pt.sync(false);
  if (pt.onKept) pt.onKept(err);
  if (err) pt.changed = true;  // tried again at the next idle point
  return err ? 0 : 1;
};

// Every change of the file system passes one of these.
pt.watchFiles = function () {
  for (const name of ['write', 'rename', 'unlink', 'rmdir', 'mkdir', 'mknod', 'chmod', 'utime',
                      'truncate', 'symlink']) {
    const orig = FS[name];
    if (typeof orig !== 'function') continue;
    FS[name] = function (target) {
      pt.markChanged(typeof target === 'string' ? target : target && target.path);
      return orig.apply(FS, arguments);
    };
  }
};

// Before main: the stored drive read back, the demo pictures put on it once, the room
// the browser allows measured.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  addRunDependency('pt-store');
  (async () => {
    FS.mkdir(pt.storeRoot);
    pt.persistent = false;
    if (!pt.sessionOnly) {
      try {
        FS.mount(IDBFS, {}, pt.storeRoot);
        const err = await pt.sync(true);
        if (err) throw err;
        pt.persistent = true;
      } catch (e) {
        if (pt.onStorageProblem) pt.onStorageProblem(e);
      }
    }
    for (const dir of ['drive-c', 'printer']) {
      try { FS.mkdir(pt.storeRoot + '/' + dir); } catch (e) { /* there already */ }
    }
    try {
      if (navigator.storage && navigator.storage.estimate) {
        const est = await navigator.storage.estimate();
        if (est.quota) pt.storageFreeKb = Math.max(0, Math.floor((est.quota - (est.usage || 0)) / 1024));
      }
    } catch (e) { /* the host's figure stands */ }
    if (pt.onStoreReady) await pt.onStoreReady();
    pt.watchFiles();
    removeRunDependency('pt-store');
  })();
});
