// The page as one file (build-web/tavelo.html), opened from file://, where the browser fetches
// nothing: the saver draws, and the page lays the screen out for the window and the device's
// pixels. Run by scripts/web-check.sh after scripts/web.sh has built the page.
import {copyFileSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';

import {canvasColours, endSaver, oneFilePage, oneFilePath, openPage, openSetup, pause,
        startBrowser, startServer} from './chromium.mjs';

let chromium;
before(async () => { chromium = await startBrowser({width: 800, height: 600}); });
after(async () => { if (chromium) await chromium.stop(); });

// Where the canvas lies on the page (CSS pixels), its screen's size, and the device's pixels
// per CSS pixel.
const canvasPlace = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const r = canvas.getBoundingClientRect();
  return {left: r.left, top: r.top, width: r.width, height: r.height,
          screenWidth: canvas.width, screenHeight: canvas.height,
          rendering: getComputedStyle(canvas).imageRendering,
          ratio: devicePixelRatio, innerWidth, innerHeight};
});

// The box of the screen's pixels that are not black: the dialog, on the black desktop.
const drawnBox = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const w = canvas.width, h = canvas.height;
  const data = canvas.getContext('2d').getImageData(0, 0, w, h).data;
  const box = {left: w, top: h, right: 0, bottom: 0};
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      const i = (y * w + x) * 4;
      if (data[i] | data[i + 1] | data[i + 2]) {
        box.left = Math.min(box.left, x);
        box.right = Math.max(box.right, x + 1);
        box.top = Math.min(box.top, y);
        box.bottom = Math.max(box.bottom, y + 1);
      }
    }
  }
  return box;
});

// How many device pixels of a picture of the page, over `box` of the screen, differ from the
// screen's pixel that they show: none when each screen pixel is a block of whole device pixels
// of its own colour, with nothing blurred between them. The picture is taken from whole CSS
// pixels (as the browser takes it) and compared where it lies over the box.
async function blurredPixels(page, place, box, scale) {
  const left = place.left + box.left * scale / place.ratio;
  const top = place.top + box.top * scale / place.ratio;
  const clip = {x: Math.floor(left), y: Math.floor(top),
                width: Math.ceil((box.right - box.left) * scale / place.ratio) + 1,
                height: Math.ceil((box.bottom - box.top) * scale / place.ratio) + 1};
  const picture = await page.screenshot({clip, encoding: 'base64'});
  return page.evaluate(async (png, b, n, at, canvasAt, ratio) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const shot = new OffscreenCanvas(image.width, image.height).getContext('2d');
    shot.drawImage(image, 0, 0);
    const got = shot.getImageData(0, 0, image.width, image.height).data;
    const screen = document.getElementById('screen').getContext('2d');
    const want = screen.getImageData(b.left, b.top, b.right - b.left, b.bottom - b.top).data;
    if (image.width !== Math.round(at.width * ratio)) return `a picture ${image.width} wide`;
    let differing = 0;
    for (let y = 0; y < image.height; ++y) {
      const sy = Math.floor((at.y * ratio + y - canvasAt.top * ratio) / n) - b.top;
      if (sy < 0 || sy >= b.bottom - b.top) continue;
      for (let x = 0; x < image.width; ++x) {
        const sx = Math.floor((at.x * ratio + x - canvasAt.left * ratio) / n) - b.left;
        if (sx < 0 || sx >= b.right - b.left) continue;
        const i = (y * image.width + x) * 4;
        const j = (sy * (b.right - b.left) + sx) * 4;
        if (got[i] !== want[j] || got[i + 1] !== want[j + 1] || got[i + 2] !== want[j + 2]) {
          differing++;
        }
      }
    }
    return differing;
  }, picture, box, scale, clip, {left: place.left, top: place.top}, place.ratio);
}

// Checks that the dialog is centred in the page at the largest whole scale that fits, in whole
// device pixels; says how it lies.
async function checkDialogLayout(page, name) {
  const place = await canvasPlace(page);
  const box = await drawnBox(page);
  const scale = place.width * place.ratio / place.screenWidth;
  const device = {width: place.innerWidth * place.ratio, height: place.innerHeight * place.ratio};
  const size = {width: box.right - box.left, height: box.bottom - box.top};
  assert.ok(Number.isInteger(scale) && scale >= 1, `${name}: scale ${scale}`);
  assert.equal(place.height * place.ratio / place.screenHeight, scale, name);
  assert.ok(size.width * scale <= device.width && size.height * scale <= device.height,
            `${name}: the dialog ${size.width}x${size.height} fits at ${scale}`);
  assert.ok(size.width * (scale + 1) > device.width || size.height * (scale + 1) > device.height,
            `${name}: and not at ${scale + 1}`);
  // Its middle, in device pixels, within a pixel of the screen of the page's (the frame's outer
  // line may be black, which is why it is not exact).
  const middle = {x: (place.left * place.ratio + (box.left + box.right) / 2 * scale),
                  y: (place.top * place.ratio + (box.top + box.bottom) / 2 * scale)};
  assert.ok(Math.abs(middle.x - device.width / 2) <= scale &&
            Math.abs(middle.y - device.height / 2) <= scale,
            `${name}: the dialog's middle ${JSON.stringify(middle)}`);
  assert.equal(place.rendering, 'pixelated', name);
  assert.equal(await blurredPixels(page, place, box, scale), 0, `${name}: blurred pixels`);
  return `${name}: the dialog, ${size.width}x${size.height}, at ${scale} device pixels per ` +
         `pixel, its middle at ${middle.x}, ${middle.y}`;
}

test('the one-file page runs from file:// and from a host that has it alone: the saver ' +
     'draws in black and white', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'tavelo-one-file-'));
  copyFileSync(oneFilePath, join(folder, 'tavelo.html'));
  const {server, address} = await startServer(folder);
  try {
    for (const url of [oneFilePage, address + 'tavelo.html']) {
      const viewport = {width: 800, height: 600};
      const {page, errors, close} = await openPage(chromium.browser, url, viewport);
      await pause(1000);
      const colours = await canvasColours(page);
      assert.equal(colours.other, 0, url);
      assert.ok(colours.black > 1000 && colours.white > 1000, `${url}: ${JSON.stringify(colours)}`);
      await endSaver(page);
      assert.deepEqual(errors, [], url);
      await close();
    }
  } finally {
    process.kill(server.pid);
    rmSync(folder, {recursive: true, force: true});
  }
});

// Two window sizes, and a device with two pixels per CSS pixel.
const layouts = [
  {width: 800, height: 600, deviceScaleFactor: 1},
  {width: 1280, height: 800, deviceScaleFactor: 1},
  {width: 800, height: 600, deviceScaleFactor: 2},
];

test('the saver has a screen pixel per device pixel; the dialog is centred, at the largest ' +
     'whole scale that fits, in whole pixels', async (t) => {
  for (const viewport of layouts) {
    const name = `${viewport.width}x${viewport.height} at ${viewport.deviceScaleFactor}`;
    const {page, errors, close} = await openPage(chromium.browser, oneFilePage, viewport);
    const saver = await canvasPlace(page);
    assert.deepEqual([saver.screenWidth, saver.screenHeight],
                     [viewport.width * viewport.deviceScaleFactor,
                      viewport.height * viewport.deviceScaleFactor], name);
    assert.deepEqual([saver.left, saver.top, saver.width, saver.height],
                     [0, 0, viewport.width, viewport.height], name);
    await endSaver(page);

    await openSetup(page);
    t.diagnostic(await checkDialogLayout(page, name));
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.tavelo.state === 'menu');
    assert.deepEqual(errors, [], name);
    await close();
  }
});

test('a resize lays the dialog out again; a window of more device pixels than the screen may ' +
     'have gets the largest screen', async (t) => {
  const small = {width: 800, height: 600, deviceScaleFactor: 1};
  const {page, errors, close} = await openPage(chromium.browser, oneFilePage, small);
  await endSaver(page);
  await openSetup(page);
  await page.setViewport({width: 1280, height: 800, deviceScaleFactor: 2});
  await page.waitForFunction(() => innerWidth === 1280 && devicePixelRatio === 2);
  // The page lays the dialog out again when it hears of the new size and of the new pixel
  // ratio, which may come some moments after the window has them: the layout is asked for
  // until it is right, for a few seconds, and then once more to say what is wrong.
  const end = Date.now() + 5000;
  while (Date.now() < end) {
    try {
      await checkDialogLayout(page, 'resized');
      break;
    } catch {
      await pause(50);
    }
  }
  t.diagnostic(await checkDialogLayout(page, 'resized to 1280x800 at 2'));
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.tavelo.state === 'menu');
  await close();

  // 3000 CSS pixels at 3 device pixels each: 9000, above the bound of 8192 a side.
  const wide = {width: 3000, height: 300, deviceScaleFactor: 3};
  const opened = await openPage(chromium.browser, oneFilePage, wide);
  const saver = await canvasPlace(opened.page);
  assert.deepEqual([saver.screenWidth, saver.screenHeight], [8192, 900]);
  await pause(500);
  const colours = await canvasColours(opened.page);
  assert.ok(colours.white > 1000, 'the saver draws');
  await endSaver(opened.page);
  assert.deepEqual([...errors, ...opened.errors], []);
  await opened.close();
});
