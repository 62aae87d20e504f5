#!/usr/bin/env node
// Serves a folder of static files on 127.0.0.1 (the web page's build-web/site, or a
// published slide show): GET and HEAD only, nothing outside the folder, the types a browser
// needs for a wasm module.
//   node scripts/web_serve.js DIR [PORT]     (PORT 0 or none: 8000; the address is printed)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
};

function serve(root, port, host = '127.0.0.1') {
  root = fs.realpathSync(root);
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' });
      return res.end();
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400);
      return res.end();
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    let real;
    try {
      real = fs.realpathSync(file);
    } catch (e) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      return res.end('not found\n');
    }
    if (real !== root && !real.startsWith(root + path.sep)) {
      res.writeHead(403);
      return res.end();
    }
    fs.stat(real, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        return res.end('not found\n');
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(real).toLowerCase()] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
      });
      if (req.method === 'HEAD') return res.end();
      fs.createReadStream(real).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const dir = process.argv[2];
  const port = Number(process.argv[3] || 8000);
  if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
    console.error('web_serve: ' + (dir || '(no folder)') + ' has no index.html (run make web first)');
    process.exit(2);
  }
  serve(dir, port).then((s) => {
    console.log('serving ' + dir + ' at http://127.0.0.1:' + s.address().port + '/ (Ctrl-C ends it)');
  }, (e) => {
    console.error('web_serve: cannot listen on 127.0.0.1:' + port + ': ' + e.message);
    process.exit(2);
  });
}
