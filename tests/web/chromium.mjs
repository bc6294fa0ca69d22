// The page served on 127.0.0.1 by launcher/web/serve.mjs and Debian's chromium, headless, driven
// by puppeteer-core (which downloads no browser), for the page's tests and its README picture;
// and what the tests do with the page.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const site = process.env.TAVELO_WEB_SITE || join(root, 'build-web', 'site');
// The page as one file, opened from file://.
export const oneFilePath = process.env.TAVELO_WEB_ONE_FILE || join(root, 'build-web', 'tavelo.html');
export const oneFilePage = pathToFileURL(oneFilePath).href;
const chromiumPath = process.env.TAVELO_CHROMIUM || '/usr/bin/chromium';
// puppeteer-core as scripts/web-check.sh installs it, from tests/web/package-lock.json.
const npmDir = process.env.TAVELO_WEB_NPM || join(root, 'build-web', 'npm');
const puppeteer = (await import(pathToFileURL(
    createRequire(join(npmDir, 'package.json')).resolve('puppeteer-core')))).default;

// Serves a folder (build-web/site unless told) on a free port; resolves with the server process
// and the page's address.
export function startServer(folder = site) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [join(root, 'launcher/web/serve.mjs'), folder, '0'],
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
    if (server.exitCode === null) {
      try {
        process.kill(server.pid);
      } catch {
        // It ended on its own.
      }
    }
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

export const until = (page, state) =>
  page.waitForFunction((s) => window.tavelo.state === s, {timeout: 10000}, state);
export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Asks `check` every 20 ms until it answers something, for at most `timeoutMs`; its last answer.
export async function pollUntil(check, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const answer = await check();
    if (answer || Date.now() >= end) return answer;
    await pause(20);
  }
}

// Counts of the canvas's black, white and other pixels.
export function canvasColours(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const counts = {black: 0, white: 0, other: 0};
    for (let i = 0; i < data.length; i += 4) {
      const rgb = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      if (rgb === 0) counts.black++;
      else if (rgb === 0xffffff) counts.white++;
      else counts.other++;
    }
    return counts;
  });
}

export function canvasBand(page, band) {
  return page.evaluate((b) => {
    const context = document.getElementById('screen').getContext('2d');
    const data = context.getImageData(b.left, b.top, b.right - b.left, b.bottom - b.top).data;
    return Array.from(data).join(',');
  }, band);
}

// Waits until the setup dialog has been drawn: its caption bar is no longer black.
export async function openSetup(page) {
  await page.click('#run-setup');
  await until(page, 'running');
  await page.waitForFunction(() => {
    const context = document.getElementById('screen').getContext('2d');
    return context.getImageData(150, 45, 1, 1).data[2] > 0;
  });
}

export async function endSaver(page) {
  await page.keyboard.press('a');
  await until(page, 'menu');
}

// The place on the page (CSS pixels) of the middle of the pixel (x, y) of the module's screen,
// wherever the canvas lies and at whatever scale.
export function onPage(page, x, y) {
  return page.evaluate((sx, sy) => {
    const canvas = document.getElementById('screen');
    const r = canvas.getBoundingClientRect();
    return {x: r.left + (sx + 0.5) * r.width / canvas.width,
            y: r.top + (sy + 0.5) * r.height / canvas.height};
  }, x, y);
}

// Clicks the pixel (x, y) of the module's screen.
export async function clickOnScreen(page, x, y) {
  const at = await onPage(page, x, y);
  await page.mouse.click(at.x, at.y);
}

export async function moveOnScreen(page, x, y) {
  const at = await onPage(page, x, y);
  await page.mouse.move(at.x, at.y, {steps: 4});
}
