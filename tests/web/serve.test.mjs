// The page's server (launcher/web/serve.mjs) on a small site of its own in a scratch folder:
// it gives the site's regular files and nothing that a request or a link in the site points at
// outside it. Run by scripts/web-check.sh; needs only node.
import {spawn, spawnSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';

const serve = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'launcher/web/serve.mjs');

// scratch/outside.txt and scratch/outdir/ lie beside the site, scratch/site/; the server is
// given the site through a link of its own (scratch/site-link), as a web root often is.
let scratch;
let server;
let address;

function makeSite() {
  scratch = mkdtempSync(join(tmpdir(), 'tavelo-serve-'));
  const site = join(scratch, 'site');
  mkdirSync(join(site, 'sub'), {recursive: true});
  mkdirSync(join(scratch, 'outdir'));
  writeFileSync(join(site, 'index.html'), 'the index\n');
  writeFileSync(join(site, 'sub', 'inner.txt'), 'inside\n');
  writeFileSync(join(site, 'empty.css'), '');
  writeFileSync(join(scratch, 'outside.txt'), 'outside\n');
  writeFileSync(join(scratch, 'outdir', 'secret.txt'), 'secret\n');
  symlinkSync('sub/inner.txt', join(site, 'inner-link.txt'));
  symlinkSync('/', join(site, 'root'));
  symlinkSync(join(scratch, 'outside.txt'), join(site, 'outside.txt'));
  symlinkSync('../outdir', join(site, 'outdir'));
  symlinkSync('../../outside.txt', join(site, 'sub', 'up.txt'));
  symlinkSync('no-such-file', join(site, 'dangling.txt'));
  symlinkSync('site', join(scratch, 'site-link'));
  const made = spawnSync('mkfifo', [join(site, 'pipe.txt')]);
  assert.equal(made.status, 0, 'mkfifo made the pipe');
  return join(scratch, 'site-link');
}

before(async () => {
  const site = makeSite();
  server = spawn(process.execPath, [serve, site, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  address = await new Promise((resolve, reject) => {
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', (text) => {
      const found = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (found) resolve(found[1]);
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
});

after(() => {
  if (server && server.exitCode === null) process.kill(server.pid);
  if (scratch) rmSync(scratch, {recursive: true, force: true});
});

// A request that the server neither answers nor ends fails the test instead of holding it.
const get = (path, options = {}) =>
  fetch(address + path, {signal: AbortSignal.timeout(5000), ...options});

test('the site\'s regular files are served, through links that stay inside it too', async () => {
  const cases = [['', 'the index\n'], ['index.html', 'the index\n'],
                 ['sub/inner.txt', 'inside\n'], ['inner-link.txt', 'inside\n'],
                 ['empty.css', '']];
  for (const [path, body] of cases) {
    const response = await get(path);
    assert.equal(response.status, 200, path);
    assert.equal(await response.text(), body, path);
  }
  const head = await get('sub/inner.txt', {method: 'HEAD'});
  assert.equal(head.status, 200);
  assert.equal(head.headers.get('content-length'), '7');
});

test('nothing outside the site is served: links out, other kinds of file, path tricks',
     async () => {
  const refused = [
    'root/etc/passwd', 'root/', 'outside.txt', 'outdir/secret.txt', 'sub/up.txt',
    'dangling.txt', 'pipe.txt', 'sub', 'no-such-file', '..%2f..%2foutside.txt',
    '%2e%2e/outside.txt', '%2e%2e%2foutside.txt', 'sub/..%2f..%2foutside.txt', 'a%00b',
    '%E0%A4%A', 'root%2fetc%2fpasswd',
  ];
  for (const path of refused) {
    const response = await get(path);
    assert.equal(response.status, 404, path);
    await response.arrayBuffer();
  }
  assert.equal((await get('', {method: 'POST'})).status, 405);
  assert.equal((await get('index.html')).status, 200, 'the server still answers');
});
