// The page in headless Chromium (chromium.mjs), from build-web/site (scripts/web.sh builds it).
// Run by scripts/web-check.sh, which installs puppeteer-core into build-web/npm. Prints the
// page's load time, its size and the tick rate reached.
import {readdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {gzipSync} from 'node:zlib';
import assert from 'node:assert/strict';

import {canvasBand, canvasColours, clickOnScreen, endSaver, moveOnScreen,
        openPage as openSitePage, openSetup, oneFilePath, pause, pollUntil, site, startBrowser,
        until} from './chromium.mjs';

const viewport = {width: 800, height: 600};

// Places in the setup dialog on its screen, from its template: the band that the speed
// bar occupies, and a point of its trough right of the thumb.
const speedBar = {left: 37, right: 205, top: 118, bottom: 133};
const speedTroughClick = {x: 175, y: 125};

let chromium;
before(async () => { chromium = await startBrowser(viewport); });
after(async () => { if (chromium) await chromium.stop(); });

const openPage = () => openSitePage(chromium.browser, chromium.address, viewport);
const clickScreen = (page, at) => clickOnScreen(page, at.x, at.y);

test('the saver holds only black and white, with some of each; a key ends it', async () => {
  const {page, errors, close} = await openPage();
  // Some of each is there once the saver has drawn for a while, sooner or later by the machine.
  let colours;
  await pollUntil(async () => {
    colours = await canvasColours(page);
    return colours.black > 1000 && colours.white > 1000;
  });
  assert.equal(colours.other, 0);
  assert.ok(colours.black > 1000 && colours.white > 1000, JSON.stringify(colours));
  await endSaver(page);
  assert.equal(await page.evaluate(() => window.tavelo.lastStatus), 0);
  assert.deepEqual(errors, []);
  await close();
});

test('the speed bar moves with a click, OK stores the speed, and a reload shows it', async () => {
  const {page, errors, close} = await openPage();
  await endSaver(page);
  await openSetup(page);
  const before = await canvasBand(page, speedBar);
  await clickScreen(page, speedTroughClick);
  let moved;
  await pollUntil(async () => (moved = await canvasBand(page, speedBar)) !== before);
  assert.notEqual(moved, before, 'the click moved the thumb');
  await page.keyboard.press('Enter');
  await until(page, 'menu');
  const profile = await page.evaluate(() => localStorage.getItem('tavelo:CONTROL.INI'));
  const speed = Number(/^Speed=(\d+)\r?$/m.exec(profile)[1]);
  assert.ok(speed > 100, `the stored speed ${speed} is above the default`);

  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(() => window.tavelo && window.tavelo.state === 'running');
  await endSaver(page);
  await openSetup(page);
  assert.equal(await canvasBand(page, speedBar), moved, 'the reloaded dialog shows the speed');
  await page.keyboard.press('Escape');
  await until(page, 'menu');
  assert.deepEqual(errors, []);
  await close();
});

test('a protected saver asks for the password, and the right one ends it', async () => {
  const {page, errors, close} = await openPage();
  await endSaver(page);
  // Protection and a password, through the dialogs as a person sets them.
  await openSetup(page);
  await page.keyboard.down('Alt');
  await page.keyboard.press('p');
  await page.keyboard.press('s');
  await page.keyboard.up('Alt');
  await pause(100);
  await page.keyboard.type('secret');
  await page.keyboard.press('Tab');
  await page.keyboard.type('secret');
  await page.keyboard.press('Enter');
  await pause(100);
  await page.keyboard.press('Enter');
  await until(page, 'menu');
  assert.match(await page.evaluate(() => localStorage.getItem('tavelo:CONTROL.INI')),
               /^PWProtected=1\r?$/m);

  await page.click('#run-saver');
  await until(page, 'running');
  await pause(300);
  // The mouse wakes the saver, which hides the pointer; over the prompt in the middle of the
  // screen it shows again (the arrow, or the I-beam over the password field).
  const cursor = () => page.evaluate(() => document.getElementById('screen').style.cursor);
  const middle = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return {x: canvas.width >> 1, y: canvas.height >> 1};
  });
  await moveOnScreen(page, 10, 10);
  await moveOnScreen(page, 100, 100);
  await pause(300);
  assert.equal(await page.evaluate(() => window.tavelo.state), 'running', 'the prompt is up');
  await moveOnScreen(page, middle.x, middle.y);
  await pollUntil(async () => (await cursor()) !== 'none');
  assert.match(await cursor(), /^(default|text)$/);
  await page.keyboard.type('secret');
  await page.keyboard.press('Enter');
  await until(page, 'menu');
  assert.equal(await page.evaluate(() => window.tavelo.lastStatus), 0);
  assert.deepEqual(errors, []);
  await close();
});

// A page that cannot run the program says why, and offers nothing that would fail again.
test('without JavaScript or WebAssembly the page says so instead of loading', async () => {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  const shown = () => page.evaluate(() => ['loading', 'menu', 'status'].map((id) => {
    const element = document.getElementById(id);
    return [id, element.checkVisibility() ? element.innerText.trim() : null];
  }).concat([['buttons', document.querySelector('.buttons').checkVisibility()],
             ['notice', document.body.innerText.includes('needs JavaScript')]]));

  await page.setJavaScriptEnabled(false);
  await page.goto(chromium.address, {waitUntil: 'load'});
  assert.deepEqual(Object.fromEntries(await shown()),
                   {loading: null, menu: null, status: null, buttons: false, notice: true});

  await page.setJavaScriptEnabled(true);
  await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  await page.goto(chromium.address, {waitUntil: 'load'});
  await until(page, 'failed');
  const seen = Object.fromEntries(await shown());
  assert.match(seen.status, /runs no WebAssembly/);
  assert.equal(seen.buttons, false, 'no buttons that would fail the same way');
  assert.equal(seen.loading, null);
  await context.close();
});

// Resolves with the page's clock when the saver's wipe is first seen: between two animation
// frames, most of what was white turns black. A tick only blackens outlines, so nothing else
// looks like it.
function firstWipe(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d');
    let before = null;
    const look = () => {
      const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
      const white = new Uint8Array(data.length / 16);
      let whites = 0;
      let blackened = 0;
      for (let i = 0; i < white.length; ++i) {
        white[i] = data[i * 16] === 255 ? 1 : 0;
        whites += white[i];
        if (before && before.white[i] && !white[i]) blackened++;
      }
      if (before && before.whites > white.length / 10 && blackened > before.whites / 2) {
        resolve(performance.now());
        return;
      }
      before = {white, whites};
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }));
}

test('measurements: load time, size and tick rate', async (t) => {
  const files = readdirSync(site, {recursive: true, withFileTypes: true})
      .filter((entry) => entry.isFile()).map((entry) => join(entry.parentPath || entry.path,
                                                              entry.name));
  let raw = 0;
  let gzipped = 0;
  for (const file of files) {
    const bytes = readFileSync(file);
    raw += bytes.length;
    gzipped += gzipSync(bytes, {level: 9}).length;
  }
  const {page, close} = await openPage();
  const {loadedMs, runStartedMs} = await page.evaluate(
      () => ({loadedMs: window.tavelo.loadedMs, runStartedMs: window.tavelo.runStartedMs}));
  const first = await page.evaluate(() => ({...window.tavelo.stats(), at: performance.now()}));
  // The 1000th tick wipes the screen; at the default speed (100) the timer falls due every
  // 10 ms, so the wipe comes after 10 s when every tick comes on time.
  const wipedMs = await firstWipe(page);
  const last = await page.evaluate(() => ({...window.tavelo.stats(), at: performance.now()}));
  const ticks = 1000 / ((wipedMs - runStartedMs) / 1000);
  const frames = (last.frames - first.frames) / ((last.at - first.at) / 1000);
  t.diagnostic(`page size: ${(raw / 1024).toFixed(0)} KiB, ${(gzipped / 1024).toFixed(0)} KiB ` +
               `gzipped (${files.length} files)`);
  const oneFile = readFileSync(oneFilePath);
  t.diagnostic(`the page as one file: ${(oneFile.length / 1024).toFixed(0)} KiB, ` +
               `${(gzipSync(oneFile, {level: 9}).length / 1024).toFixed(0)} KiB gzipped`);
  t.diagnostic(`load: ${loadedMs.toFixed(0)} ms from navigation until the saver starts`);
  t.diagnostic(`tick rate: ${ticks.toFixed(1)} ticks/s at speed 100 (the 1000th tick's wipe ` +
               `after ${((wipedMs - runStartedMs) / 1000).toFixed(2)} s); ` +
               `${frames.toFixed(1)} frames/s presented`);
  assert.ok(ticks > 50, `${ticks} ticks/s`);
  await close();
});
