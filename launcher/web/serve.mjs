// Serves the built page on 127.0.0.1 only: node serve.mjs SITE_DIR PORT (0 picks a free port).
// Prints "serving http://127.0.0.1:PORT/" once it listens. Only regular files whose real path
// lies inside SITE_DIR are served, with the types that browsers need (WebAssembly must come as
// application/wasm): a symbolic link that leads out of the site, a directory, a pipe or a device
// is not found, so that nothing the site's folder points at elsewhere can be read through it.
import {createServer} from 'node:http';
import {constants, realpathSync} from 'node:fs';
import {open, realpath} from 'node:fs/promises';
import {extname, join, resolve, sep} from 'node:path';

const [root, portText] = process.argv.slice(2);
if (!root || portText === undefined || !/^\d+$/.test(portText) || Number(portText) > 65535) {
  console.error('usage: node serve.mjs SITE_DIR PORT');
  process.exit(2);
}
let site;
try {
  site = realpathSync(resolve(root));
} catch (error) {
  console.error(`serve.mjs: ${root}: ${error.message}`);
  process.exit(2);
}
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.ttf': 'font/ttf', '.png': 'image/png',
  '.ico': 'image/x-icon',
};

// The path that a request names inside the site, links not yet resolved; null for none.
function pathFor(url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  if (path.endsWith('/')) path += 'index.html';
  const file = resolve(join(site, path));
  return file.startsWith(site + sep) ? file : null;
}

// Opens the file that a request names when it is a regular file inside the site once every
// link is resolved; null otherwise. The real path is opened without following a link at its
// end, and without waiting on a pipe, so a link swapped in after the check is not followed
// either and a pipe cannot hold the request.
async function openInSite(url) {
  const named = pathFor(url);
  if (!named) return null;
  let file = null;
  try {
    const real = await realpath(named);
    if (!real.startsWith(site + sep)) return null;
    file = await open(real, constants.O_RDONLY | constants.O_NOFOLLOW | constants.O_NONBLOCK);
    const info = await file.stat();
    if (!info.isFile()) throw new Error('not a regular file');
    return {file, real, size: info.size};
  } catch {
    if (file) await file.close();
    return null;
  }
}

const server = createServer(async (request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, {'Allow': 'GET, HEAD'}).end();
    return;
  }
  const found = await openInSite(request.url);
  if (!found) {
    response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
    return;
  }
  const {file, real, size} = found;
  response.writeHead(200, {
    'Content-Type': types[extname(real)] || 'application/octet-stream',
    'Content-Length': size,
    'Cache-Control': 'no-cache',
  });
  if (request.method === 'HEAD') {
    await file.close();
    response.end();
    return;
  }
  // Streamed, so that a large file is not held in memory whole; the stream closes the file.
  const stream = file.createReadStream({start: 0, end: Math.max(0, size - 1)});
  if (size === 0) {
    stream.destroy();
    response.end();
    return;
  }
  stream.on('error', () => response.destroy());
  response.on('close', () => stream.destroy());
  stream.pipe(response);
});
server.listen(Number(portText), '127.0.0.1', () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
});
