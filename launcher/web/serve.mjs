// Serves the built page on 127.0.0.1 only: node serve.mjs SITE_DIR PORT (0 picks a free port).
// Prints "serving http://127.0.0.1:PORT/" once it listens. Only files inside SITE_DIR are
// served, with the types that browsers need (WebAssembly must come as application/wasm).
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, resolve, sep} from 'node:path';

const [root, portText] = process.argv.slice(2);
if (!root || portText === undefined || !/^\d+$/.test(portText)) {
  console.error('usage: node serve.mjs SITE_DIR PORT');
  process.exit(2);
}
const site = resolve(root);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.ttf': 'font/ttf', '.png': 'image/png',
};

function fileFor(url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
  } catch {
    return null;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = resolve(join(site, path));
  return file.startsWith(site + sep) ? file : null;
}

const server = createServer(async (request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, {'Allow': 'GET, HEAD'}).end();
    return;
  }
  const file = fileFor(request.url);
  let body;
  try {
    if (!file) throw new Error('outside the site');
    body = await readFile(file);
  } catch {
    response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
    return;
  }
  response.writeHead(200, {
    'Content-Type': types[extname(file)] || 'application/octet-stream',
    'Content-Length': body.length,
    'Cache-Control': 'no-cache',
  });
  response.end(request.method === 'HEAD' ? undefined : body);
});
server.listen(Number(portText), '127.0.0.1', () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
});
