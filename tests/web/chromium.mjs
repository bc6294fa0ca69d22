// The page served on 127.0.0.1 by launcher/web/serve.mjs and Debian's chromium, headless, driven
// by puppeteer-core (which downloads no browser), for the page's tests and its README picture.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const site = process.env.TAVELO_WEB_SITE || join(root, 'build-web', 'site');
const chromiumPath = process.env.TAVELO_CHROMIUM || '/usr/bin/chromium';
// puppeteer-core as scripts/web-check.sh installs it, from tests/web/package-lock.json.
const npmDir = process.env.TAVELO_WEB_NPM || join(root, 'build-web', 'npm');
const puppeteer = (await import(pathToFileURL(
    createRequire(join(npmDir, 'package.json')).resolve('puppeteer-core')))).default;

// Serves build-web/site on a free port; resolves with the server process and the page's address.
function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [join(root, 'launcher/web/serve.mjs'), site, '0'],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    server.on('error', reject);
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', (text) => {
      const found = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (found) resolve({server, address: found[1]});
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
}

// The server and a browser with a new, empty profile. stop() closes the browser, ends the
// server by its pid and removes the profile.
export async function startBrowser(viewport) {
  const {server, address} = await startServer();
  const profileDir = mkdtempSync(join(tmpdir(), 'tavelo-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profileDir}`];
  // Chromium's sandbox refuses to run as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  let browser = null;
  const stop = async () => {
    if (browser) await browser.close();
    if (server.exitCode === null) process.kill(server.pid);
    rmSync(profileDir, {recursive: true, force: true});
  };
  try {
    browser = await puppeteer.launch({executablePath: chromiumPath, headless: false, args,
                                      defaultViewport: viewport});
  } catch (error) {
    await stop();
    throw error;
  }
  return {browser, address, stop};
}

// A page of its own, with its own storage (a new browser context), at `path` of the site; the
// saver starts on load. Resolves once it runs.
export async function openPage(browser, address, viewport, path = '') {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(address + path, {waitUntil: 'load'});
  await page.waitForFunction(() => window.tavelo && window.tavelo.state === 'running');
  return {page, errors, close: () => context.close()};
}
