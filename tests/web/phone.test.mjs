// The page on a phone: 390x844 CSS pixels at 3 device pixels each, with a touch screen and no
// mouse, in headless Chromium (chromium.mjs). A finger ends the saver with a swipe, drags the
// speed bar's thumb, and a password field's text comes from the phone's on-screen keyboard,
// which shows only while an editable element of the page has the focus.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';

import {endSaver, onPage, openPage as openSitePage, pause, pollUntil, startBrowser,
        until} from './chromium.mjs';

const viewport = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// Places in the setup dialog on its screen, from its template: the row through the speed bar
// with the ends of its trough, the Password Protected box, the Set Password and OK buttons.
const speedRow = {y: 125, left: 52, right: 187};
const protectedBox = {x: 36, y: 202};
const setPasswordButton = {x: 257, y: 198};
const okButton = {x: 290, y: 86};

let chromium;
before(async () => { chromium = await startBrowser(viewport); });
after(async () => { if (chromium) await chromium.stop(); });

const openPage = () => openSitePage(chromium.browser, chromium.address, viewport);

async function tapOnScreen(page, x, y) {
  const at = await onPage(page, x, y);
  await page.touchscreen.tap(at.x, at.y);
}

// The left edge of the speed bar's thumb on the screen: the first black pixel of the trough's
// row with the thumb's white highlight right of it.
function thumbLeft(page) {
  return page.evaluate((row) => {
    const context = document.getElementById('screen').getContext('2d');
    const data = context.getImageData(row.left, row.y, row.right - row.left, 1).data;
    for (let i = 0; i + 1 < data.length / 4; ++i) {
      if (data[i * 4] === 0 && data[i * 4 + 4] === 255) return row.left + i;
    }
    return null;
  }, speedRow);
}

const focusedId = (page) => page.evaluate(() => document.activeElement?.id ?? null);
const textFieldFocused = (page) =>
  pollUntil(async () => (await focusedId(page)) === 'tavelo-keyboard', 5000);

async function openSetupByTouch(page) {
  await page.tap('#run-setup');
  await until(page, 'running');
  await pollUntil(async () => (await thumbLeft(page)) !== null);
}

test('a swipe ends the saver, and the next tap on the menu counts', async () => {
  const {page, errors, close} = await openPage();
  await pause(300);
  await page.touchscreen.touchStart(100, 300);
  for (let step = 1; step <= 5; ++step) await page.touchscreen.touchMove(100 + 30 * step, 300);
  await page.touchscreen.touchEnd();
  await until(page, 'menu');
  assert.equal(await page.evaluate(() => window.tavelo.lastStatus), 0);
  // The swipe went on over the hidden canvas; the browser must not take it as a gesture that
  // swallows the tap after it.
  await openSetupByTouch(page);
  assert.deepEqual(errors, []);
  await close();
});

test('the speed bar\'s thumb follows a finger, and OK stores where it was let go', async () => {
  const {page, errors, close} = await openPage();
  await endSaver(page);
  await openSetupByTouch(page);
  const start = await thumbLeft(page);
  const grip = await onPage(page, start + 8, speedRow.y);
  const shift = await onPage(page, start + 38, speedRow.y);
  await page.touchscreen.touchStart(grip.x, grip.y);
  await page.touchscreen.touchMove((grip.x + shift.x) / 2, grip.y);
  await page.touchscreen.touchMove(shift.x, shift.y);
  let held;
  await pollUntil(async () => Math.abs((held = await thumbLeft(page)) - (start + 30)) <= 2, 3000);
  assert.ok(Math.abs(held - (start + 30)) <= 2,
            `the held thumb at ${held}, not 30 pixels right of ${start}`);
  // Beyond the trough's end, and let go there: the thumb stays at the end, the speed is the top.
  const beyond = await onPage(page, speedRow.right + 40, speedRow.y + 30);
  await page.touchscreen.touchMove(beyond.x, beyond.y);
  await page.touchscreen.touchEnd();
  await page.keyboard.press('Enter');
  await until(page, 'menu');
  const profile = await page.evaluate(() => localStorage.getItem('tavelo:CONTROL.INI'));
  assert.match(profile, /^Speed=200\r?$/m);
  assert.deepEqual(errors, []);
  await close();
});

// Text that a phone's keyboard gives comes as input into the focused element, not as keys
// (sendCharacter inserts it as such a keyboard does).
test('a password field takes text from the phone\'s keyboard while it has the keyboard',
     async () => {
  const {page, errors, close} = await openPage();
  await endSaver(page);
  await openSetupByTouch(page);
  assert.equal(await focusedId(page), 'screen', 'no field has the keyboard in the setup dialog');
  await tapOnScreen(page, protectedBox.x, protectedBox.y);
  await pause(100);
  await tapOnScreen(page, setPasswordButton.x, setPasswordButton.y);
  assert.ok(await textFieldFocused(page), `the focus is on ${await focusedId(page)}`);
  await page.keyboard.sendCharacter('secret');
  await page.keyboard.press('Tab');
  await page.keyboard.sendCharacter('secret');
  await page.keyboard.press('Enter');
  assert.ok(await pollUntil(async () => (await focusedId(page)) === 'screen', 5000),
            'the canvas has the focus again once the fields are gone');
  await tapOnScreen(page, okButton.x, okButton.y);
  await until(page, 'menu');
  assert.match(await page.evaluate(() => localStorage.getItem('tavelo:CONTROL.INI')),
               /^PWProtected=1\r?$/m);

  // The saver's prompt: a tap asks for the password, which the phone's keyboard gives.
  await page.tap('#run-saver');
  await until(page, 'running');
  await pause(300);
  await tapOnScreen(page, 200, 200);
  assert.ok(await textFieldFocused(page), `the focus is on ${await focusedId(page)}`);
  await page.keyboard.sendCharacter('secret');
  await page.keyboard.press('Enter');
  await until(page, 'menu');
  assert.equal(await page.evaluate(() => window.tavelo.lastStatus), 0);
  assert.deepEqual(errors, []);
  await close();
});
