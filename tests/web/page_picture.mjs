// The README's pictures of the page: the saver four seconds after the page loaded, at a fixed
// start time so that the picture repeats, and the page once a key has ended it.
// Usage: node tests/web/page_picture.mjs SAVER.png MENU.png
import {openPage, startBrowser} from './chromium.mjs';

const [saverPicture, menuPicture] = process.argv.slice(2);
if (!saverPicture || !menuPicture) {
  console.error('usage: node tests/web/page_picture.mjs SAVER.png MENU.png');
  process.exit(2);
}
const viewport = {width: 800, height: 500};
const chromium = await startBrowser(viewport);
try {
  const {page} = await openPage(chromium.browser, chromium.address, viewport, '?time=1000000000');
  await new Promise((resolve) => setTimeout(resolve, 4000));
  await page.screenshot({path: saverPicture});
  await page.keyboard.press('a');
  await page.waitForFunction(() => window.tavelo.state === 'menu');
  await page.screenshot({path: menuPicture});
} finally {
  await chromium.stop();
}
