// The settings in the browser's local storage, in headless Chromium (chromium.mjs): a save that
// the storage quota refuses, a tab killed while it saves, and two tabs saving at once. Run by
// scripts/web-check.sh after scripts/web.sh has built the page.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';

import {clickOnScreen, endSaver, openPage as openSitePage, openSetup, pause, startBrowser,
        until} from './chromium.mjs';

const viewport = {width: 800, height: 600};
const key = 'tavelo:CONTROL.INI';
// A point of the setup dialog's speed bar trough right of the thumb, on its screen.
const speedTroughClick = {x: 175, y: 125};

let chromium;
before(async () => { chromium = await startBrowser(viewport); });
after(async () => { if (chromium) await chromium.stop(); });

// A page in a browser context of its own (its own storage), or in `context` to share one.
async function openPage(context) {
  if (!context) return openSitePage(chromium.browser, chromium.address, viewport);
  const page = await context.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(chromium.address, {waitUntil: 'load'});
  await until(page, 'running');
  return {page, errors, close: () => page.close()};
}

const stored = (page) => page.evaluate((k) => localStorage.getItem(k), key);

// A profile of about a megabyte, so that a save takes a while: many keys of another section,
// then the saver's speed.
function bigProfile() {
  const lines = ['[Other]'];
  for (let i = 0; i < 20000; ++i) lines.push(`key${i}=${'v'.repeat(40)}${i}`);
  lines.push('', '[Screen Saver.Tavelo]', 'Speed=150', '');
  return lines.join('\r\n');
}

// The lines of a profile other than the saver's own settings, which a save may change.
const otherLines = (text) =>
  text.split('\r\n').filter((line) => !/^(Speed|PWProtected)=/.test(line)).join('\r\n');

// The stored text is whole: every line of `old` but the saver's settings, and one speed.
function assertWhole(text, old, what) {
  assert.ok(text !== null, `${what}: a profile is stored`);
  assert.equal(otherLines(text), otherLines(old), `${what}: the other lines are all there`);
  assert.equal(text.match(/^Speed=\d+$/gm).length, 1, `${what}: one speed`);
}

test('a save over the storage quota is told in the page, the page returns to its menu, and ' +
     'what was stored stays', async () => {
  const {page, errors, close} = await openPage();
  await endSaver(page);
  const old = '[Screen Saver.Tavelo]\r\nSpeed=150\r\n';
  // The old profile, and then the rest of the quota filled, to the character.
  const filler = await page.evaluate((k, text) => {
    localStorage.setItem(k, text);
    let fits = 0;
    let fails = 1 << 25;
    while (fits + 1 < fails) {
      const size = Math.floor((fits + fails) / 2);
      try {
        localStorage.setItem('filler', 'x'.repeat(size));
        fits = size;
      } catch {
        fails = size;
      }
    }
    localStorage.setItem('filler', 'x'.repeat(fits));
    return fits;
  }, key, old);
  await openSetup(page);
  // Password protection on: the profile grows by a line, which no longer fits.
  await page.keyboard.down('Alt');
  await page.keyboard.press('p');
  await page.keyboard.up('Alt');
  await page.keyboard.press('Enter');
  // The module's own box says so, over the dialog, which loses the activation: its caption
  // turns from blue to white.
  await page.waitForFunction(() => {
    const pixel = document.getElementById('screen').getContext('2d')
        .getImageData(60, 45, 1, 1).data;
    return pixel[0] === 255 && pixel[2] === 255;
  }, {timeout: 10000});
  assert.equal(await page.evaluate(() => window.tavelo.state), 'running');
  assert.match(await page.evaluate(() => window.tavelo.storeError), /quota/);
  await page.keyboard.press('Enter');  // the box's OK: back to the dialog, which stays open
  await pause(200);
  assert.equal(await page.evaluate(() => window.tavelo.state), 'running');
  await page.keyboard.press('Escape');
  await until(page, 'menu');
  assert.match(await page.$eval('#status', (e) => e.textContent),
               /settings could not be stored.*quota.*those stored before are kept/);
  assert.equal(await stored(page), old);
  assert.equal(await page.evaluate(() => localStorage.getItem('filler').length), filler);
  // The next run reads what is stored.
  await page.evaluate(() => localStorage.removeItem('filler'));
  await openSetup(page);
  await page.keyboard.press('Enter');
  await until(page, 'menu');
  assert.match(await stored(page), /^Speed=150$/m);
  assert.deepEqual(errors, []);
  await close();
});

test('a page kept from its storage runs on the defaults and says that it cannot store them',
     async () => {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  // As a browser that blocks the site's data does: the storage itself cannot be reached.
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('Access is denied for this document.', 'SecurityError'); },
    });
  });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(chromium.address, {waitUntil: 'load'});
  await until(page, 'running');
  await endSaver(page);
  await openSetup(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.tavelo.storeError !== null, {timeout: 10000});
  await page.keyboard.press('Enter');
  await pause(200);
  await page.keyboard.press('Escape');
  await until(page, 'menu');
  assert.match(await page.$eval('#status', (e) => e.textContent),
               /settings could not be stored in this browser/);
  assert.deepEqual(errors, []);
  await context.close();
});

// Opens the setup dialog on a page of `context` and moves the speed, ready for OK.
async function setupWithNewSpeed(context) {
  const opened = await openPage(context);
  await endSaver(opened.page);
  await openSetup(opened.page);
  await clickOnScreen(opened.page, speedTroughClick.x, speedTroughClick.y);
  await pause(100);
  return opened;
}

// Kills every renderer process of the browser (the tabs' own processes, each by its pid), as
// the system kills a tab: no unload, no chance to finish what it was doing.
async function killRenderers() {
  const session = await chromium.browser.target().createCDPSession();
  const {processInfo} = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  for (const {type, id} of processInfo) {
    if (type !== 'renderer') continue;
    try {
      process.kill(id, 'SIGKILL');
    } catch {
      // It has gone already.
    }
  }
}

test('a tab killed while it saves leaves the old profile or the new one, whole', async (t) => {
  const context = await chromium.browser.createBrowserContext();
  const old = bigProfile();
  const first = await openPage(context);
  await first.page.evaluate((k, text) => localStorage.setItem(k, text), key, old);
  await first.close();
  const speeds = [];
  for (const delayMs of [0, 15, 30, 40, 45, 50, 55, 60, 80]) {
    const {page} = await setupWithNewSpeed(context);
    // OK, and the kill while the key is on its way or the page is saving. The key's dispatch
    // never answers once its tab is gone, so it is not waited for.
    page.keyboard.press('Enter').catch(() => {});
    await pause(delayMs);
    await killRenderers();
    await page.close().catch(() => {});
    const reader = await openPage(context);
    const text = await stored(reader.page);
    assertWhole(text, old, `killed ${delayMs} ms after OK`);
    speeds.push(/^Speed=(\d+)$/m.exec(text)[1]);
    await reader.close();
  }
  t.diagnostic(`the speeds stored after each kill: ${speeds.join(', ')}`);
  await context.close();
});

// Each tab's setItem is whole; which of two that come within milliseconds of each other from
// two tabs is the last depends on when the browser's storage receives them.
test('two tabs saving at once: one tab\'s whole text is stored, and both read it', async (t) => {
  const context = await chromium.browser.createBrowserContext();
  const old = bigProfile();
  const first = await openPage(context);
  await first.page.evaluate((k, text) => localStorage.setItem(k, text), key, old);
  await first.close();
  const tabs = [await setupWithNewSpeed(context), await setupWithNewSpeed(context)];
  // The second tab also turns password protection on, so that the two texts differ.
  await tabs[1].page.keyboard.down('Alt');
  await tabs[1].page.keyboard.press('p');
  await tabs[1].page.keyboard.up('Alt');
  await Promise.all(tabs.map(({page}) => page.keyboard.press('Enter')));
  await Promise.all(tabs.map(({page}) => until(page, 'menu')));
  const written = await Promise.all(tabs.map(({page}) => page.evaluate(() => {
    const bytes = window.tavelo.instance.FS.readFile('/tavelo/CONTROL.INI');
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return {text, at: window.tavelo.storedAt};
  })));
  const text = await stored(tabs[0].page);
  assertWhole(text, old, 'after both');
  assert.equal(await stored(tabs[1].page), text, 'both tabs read the same text');
  assert.ok(written[0].text !== written[1].text, 'the tabs wrote different texts');
  assert.ok(text === written[0].text || text === written[1].text, 'one tab\'s text, whole');
  t.diagnostic(`the tabs stored ${(written[1].at - written[0].at).toFixed(1)} ms apart; ` +
               `the text of tab ${text === written[0].text ? 1 : 2} is kept`);
  for (const tab of tabs) assert.deepEqual(tab.errors, []);
  await context.close();
});
