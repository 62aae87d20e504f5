#!/usr/bin/env node
// Makes a folder of static files that plays a slide show in any browser: the web page
// (build-web/site), the batch file and every picture its lines name, and the list of them
// the page fetches (pt-files.txt). Put the folder on any web server and open
// index.html?batch=PATH (the script says the address).
//
//   node scripts/publish_show.js [--c DIR] [--site DIR] BATCH.BAT OUTDIR
//     --c DIR     the folder that was drive C: when the batch file was made (default: the
//                 current folder, as pixoram and tam take it); the batch file must lie in it
//     --site DIR  the built page (default: build-web/site; make web builds it)
//
// The batch file's lines run the viewer ("PIXORAM C:\PICS\ONE.GIF /T5", "@pixoram two.pcx"):
// each picture word is a DOS path on C: or a name relative to the batch file's own folder,
// the folder it runs from. DOS names match host names in any case, and an 8.3 alias
// (HOLIDA~1.TIF) the one long name it stands for; a wildcard takes every file it matches.
// The files keep their places under C: in the folder, under the names the batch file uses,
// so the show finds them there as it did on the drive. OUTDIR must be new or empty: nothing
// in it is replaced.
'use strict';
const fs = require('fs');
const path = require('path');

function fail(msg) {
  console.error('publish_show: ' + msg);
  process.exit(2);
}

function parseArgs(argv) {
  const o = { c: process.cwd(), site: path.join(__dirname, '..', 'build-web', 'site'), rest: [] };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--c' || a === '--site') {
      if (i + 1 >= argv.length) fail(a + ' needs a folder');
      o[a.slice(2)] = argv[++i];
    } else if (a === '-h' || a === '--help') {
      console.log('usage: node scripts/publish_show.js [--c DIR] [--site DIR] BATCH.BAT OUTDIR');
      process.exit(0);
    } else if (a.startsWith('--')) {
      fail('unknown option ' + a);
    } else {
      o.rest.push(a);
    }
  }
  if (o.rest.length !== 2) fail('usage: node scripts/publish_show.js [--c DIR] [--site DIR] BATCH.BAT OUTDIR');
  return o;
}

// The 8.3 form a host name has without an alias, or null when it needs one.
function plain83(name) {
  const up = name.toUpperCase();
  const m = /^([^.]{1,8})(?:\.([^.]{1,3}))?$/.exec(up);
  if (!m || /[^A-Z0-9_$~!#%&\-{}@^`'()]/.test((m[1] || '') + (m[2] || ''))) return null;
  return up;
}

// The host entry of folder `dir` that DOS name `dosName` stands for (case folded, or an
// alias: the first letters of the name, ~N, the first three of the extension).
function findEntry(dir, dosName) {
  const want = dosName.toUpperCase();
  let names;
  try { names = fs.readdirSync(dir); } catch (e) { return { error: 'cannot read the folder ' + dir }; }
  const exact = names.filter((n) => n.toUpperCase() === want);
  if (exact.length === 1) return { name: exact[0] };
  const alias = /^([^.~]{1,6})~(\d{1,6})(?:\.(.{0,3}))?$/.exec(want);
  if (alias) {
    const strip = (s) => s.toUpperCase().replace(/[^A-Z0-9_$!#%&\-{}@^`'()]/g, '');
    const cands = names.filter((n) => {
      if (plain83(n)) return false;  // a name that fits 8.3 has no alias
      const dot = n.lastIndexOf('.');
      const base = strip(dot > 0 ? n.slice(0, dot) : n);
      const ext = strip(dot > 0 ? n.slice(dot + 1) : '').slice(0, 3);
      return base.startsWith(alias[1]) && ext === (alias[3] || '');
    }).sort();
    const n = Number(alias[2]);
    if (cands.length === 1) return { name: cands[0] };
    if (cands.length > 1 && n >= 1 && n <= cands.length) {
      return { error: dosName + ' may stand for any of ' + cands.join(', ') + ': give the long name in the batch file' };
    }
  }
  return { error: 'no file ' + dosName + ' in ' + dir };
}

function wildcardToRegExp(pattern) {
  const up = pattern.toUpperCase();
  const dot = up.indexOf('.');
  const base = dot < 0 ? up : up.slice(0, dot);
  const ext = dot < 0 ? '' : up.slice(dot + 1);
  const part = (s) => s.replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.?');
  return new RegExp('^' + part(base) + (dot < 0 ? '' : '(\\.' + part(ext) + ')?') + '$');
}

// DOS path (C:\A\B.GIF, or relative to `cwdParts`) to its parts under C:.
function dosParts(word, cwdParts) {
  let p = word.replace(/\//g, '\\');
  let parts;
  if (/^[A-Za-z]:/.test(p)) {
    if (p[0].toUpperCase() !== 'C') return { error: word + ' is not on drive C:' };
    p = p.slice(2);
    parts = p.startsWith('\\') ? [] : cwdParts.slice();
  } else {
    parts = p.startsWith('\\') ? [] : cwdParts.slice();
  }
  for (const seg of p.split('\\')) {
    if (!seg || seg === '.') continue;
    if (seg === '..') {
      if (!parts.length) return { error: word + ' leads out of drive C:' };
      parts.pop();
    } else {
      parts.push(seg);
    }
  }
  return { parts };
}

// Host path and the DOS-named place under C: of every file a DOS path names.
function resolve(cRoot, parts, word) {
  let dir = cRoot;
  const outParts = [];
  for (let i = 0; i < parts.length - 1; ++i) {
    const e = findEntry(dir, parts[i]);
    if (e.error) return { error: e.error + ' (for ' + word + ')' };
    dir = path.join(dir, e.name);
    outParts.push(parts[i].toUpperCase());
  }
  const last = parts[parts.length - 1];
  if (/[*?]/.test(last)) {
    const re = wildcardToRegExp(last);
    const files = [];
    for (const n of fs.readdirSync(dir).sort()) {
      const st = fs.statSync(path.join(dir, n));
      if (!st.isFile()) continue;
      const shown = plain83(n);
      if (shown && re.test(shown)) files.push({ host: path.join(dir, n), rel: outParts.concat(shown).join('/') });
    }
    if (!files.length) return { error: 'no file matches ' + word };
    return { files };
  }
  const e = findEntry(dir, last);
  if (e.error) return { error: e.error + ' (for ' + word + ')' };
  const host = path.join(dir, e.name);
  if (!fs.statSync(host).isFile()) return { error: word + ' is not a file' };
  return { files: [{ host, rel: outParts.concat(last.toUpperCase()).join('/') }] };
}

function main() {
  const o = parseArgs(process.argv.slice(2));
  const [batchArg, outDir] = o.rest;
  const site = path.resolve(o.site);
  for (const f of ['index.html', 'page.js', 'pt.js', 'pt.wasm', 'pt.data'])
    if (!fs.existsSync(path.join(site, f))) fail('the page is not built in ' + site + ' (make web)');
  const cRoot = fs.realpathSync(path.resolve(o.c));
  let batchHost;
  try { batchHost = fs.realpathSync(path.resolve(batchArg)); } catch (e) { fail('no batch file ' + batchArg); }
  const relBatch = path.relative(cRoot, batchHost);
  if (relBatch.startsWith('..') || path.isAbsolute(relBatch))
    fail(batchArg + ' is not inside drive C: (' + cRoot + '); name the folder that was C: with --c');
  const batchParts = relBatch.split(path.sep);
  const cwdParts = batchParts.slice(0, -1);  // the batch runs from its own folder
  // The folders on the way keep their DOS names; the batch file its own.
  const batchRel = batchParts.map((p) => plain83(p) || p).join('/');
  if (batchParts.some((p) => !plain83(p)))
    fail(batchArg + ': the batch file and its folders need names DOS can show as they are (8.3)');

  const lines = fs.readFileSync(batchHost, 'latin1').split(/\r?\n/);
  const files = new Map();  // rel -> host
  const problems = [];
  lines.forEach((line, i) => {
    const words = line.trim().replace(/^@/, '').split(/\s+/).filter(Boolean);
    if (!words.length) return;
    const cmd = words[0].toUpperCase().replace(/\.(EXE|COM)$/, '').replace(/^.*\\/, '');
    if (cmd !== 'PIXORAM') return;
    for (let w of words.slice(1)) {
      if (w.startsWith('/')) continue;  // a switch
      const slash = w.indexOf('/');
      if (slash > 0) w = w.slice(0, slash);  // switches glued on: pic.gif/u
      const d = dosParts(w, cwdParts);
      if (d.error) { problems.push('line ' + (i + 1) + ': ' + d.error); continue; }
      if (!d.parts.length) { problems.push('line ' + (i + 1) + ': ' + w + ' names no file'); continue; }
      const r = resolve(cRoot, d.parts, w);
      if (r.error) { problems.push('line ' + (i + 1) + ': ' + r.error); continue; }
      for (const f of r.files) {
        const was = files.get(f.rel);
        if (was && was !== f.host) problems.push('line ' + (i + 1) + ': ' + f.rel + ' would be two files');
        files.set(f.rel, f.host);
      }
    }
  });
  if (problems.length) fail('the show cannot be published:\n  ' + problems.join('\n  '));
  if (!files.size) fail(batchArg + ' shows no pictures (no PIXORAM lines)');

  if (fs.existsSync(outDir) && fs.readdirSync(outDir).length) fail(outDir + ' is not empty: give a new folder');
  fs.mkdirSync(outDir, { recursive: true });
  const copy = (from, rel) => {
    const to = path.join(outDir, ...rel.split('/'));
    fs.mkdirSync(path.dirname(to), { recursive: true });
    fs.copyFileSync(from, to, fs.constants.COPYFILE_EXCL);
  };
  for (const n of fs.readdirSync(site)) {
    if (fs.statSync(path.join(site, n)).isFile()) copy(path.join(site, n), n);
  }
  copy(batchHost, batchRel);
  for (const [rel, host] of files) copy(host, rel);
  const list = [batchRel].concat([...files.keys()]);
  fs.writeFileSync(path.join(outDir, 'pt-files.txt'), list.join('\n') + '\n', { flag: 'wx' });
  console.log('publish_show: ' + files.size + ' pictures and ' + batchRel + ' in ' + outDir);
  console.log('open index.html?batch=' + batchRel + ' from a web server (node scripts/web_serve.js ' + outDir + ')');
}

main();
