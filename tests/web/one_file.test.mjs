// The page as one file (build-web/tavelo.html), opened from file://, where the browser fetches
// nothing: the saver draws, and the page lays the screen out for the window and the device's
// pixels. Run by scripts/web-check.sh after scripts/web.sh has built the page.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';

import {canvasColours, endSaver, oneFilePage, openPage, openSetup, pause,
        startBrowser} from './chromium.mjs';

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
// of its own colour, with nothing blurred between them.
async function blurredPixels(page, place, box, scale) {
  const clip = {x: place.left + box.left * scale / place.ratio,
                y: place.top + box.top * scale / place.ratio,
                width: (box.right - box.left) * scale / place.ratio,
                height: (box.bottom - box.top) * scale / place.ratio};
  const picture = await page.screenshot({clip, encoding: 'base64'});
  return page.evaluate(async (png, b, n) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const shot = new OffscreenCanvas(image.width, image.height).getContext('2d');
    shot.drawImage(image, 0, 0);
    const got = shot.getImageData(0, 0, image.width, image.height).data;
    const screen = document.getElementById('screen').getContext('2d');
    const want = screen.getImageData(b.left, b.top, b.right - b.left, b.bottom - b.top).data;
    if (image.width !== (b.right - b.left) * n) return `a picture ${image.width} wide`;
    let differing = 0;
    for (let y = 0; y < image.height; ++y) {
      for (let x = 0; x < image.width; ++x) {
        const i = (y * image.width + x) * 4;
        const j = (Math.floor(y / n) * (b.right - b.left) + Math.floor(x / n)) * 4;
        if (got[i] !== want[j] || got[i + 1] !== want[j + 1] || got[i + 2] !== want[j + 2]) {
          differing++;
        }
      }
    }
    return differing;
  }, picture, box, scale);
}

test('the one-file page runs from file://: the saver draws in black and white', async () => {
  const viewport = {width: 800, height: 600};
  const {page, errors, close} = await openPage(chromium.browser, oneFilePage, viewport);
  assert.match(page.url(), /^file:/);
  await pause(1000);
  const colours = await canvasColours(page);
  assert.equal(colours.other, 0);
  assert.ok(colours.black > 1000 && colours.white > 1000, JSON.stringify(colours));
  await endSaver(page);
  assert.deepEqual(errors, []);
  await close();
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
    // Its middle, in device pixels, within a device pixel of the page's (the frame's outer line
    // may be black, which is why it is not exact).
    const middle = {x: (place.left * place.ratio + (box.left + box.right) / 2 * scale),
                    y: (place.top * place.ratio + (box.top + box.bottom) / 2 * scale)};
    assert.ok(Math.abs(middle.x - device.width / 2) <= scale &&
              Math.abs(middle.y - device.height / 2) <= scale,
              `${name}: the dialog's middle ${JSON.stringify(middle)}`);
    assert.equal(place.rendering, 'pixelated', name);
    assert.equal(await blurredPixels(page, place, box, scale), 0, `${name}: blurred pixels`);
    t.diagnostic(`${name}: the dialog, ${size.width}x${size.height}, at ${scale} device ` +
                 `pixels per pixel, its middle at ${middle.x}, ${middle.y}`);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.tavelo.state === 'menu');
    assert.deepEqual(errors, [], name);
    await close();
  }
});
