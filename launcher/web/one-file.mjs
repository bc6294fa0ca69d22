// Makes the page as one file: node one-file.mjs SITE_DIR OUT.html. The site's index.html with
// its style sheet, scripts and icon written inside it, and the program (tavelo-web.wasm) and the
// fonts inside it as base64 text in window.taveloFiles, which page.js reads in place of
// fetching them. The file runs from file:// (where the browser fetches nothing) and from any
// static host.
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node one-file.mjs SITE_DIR OUT.html');
  process.exit(2);
}
const carried = ['tavelo-web.wasm', 'fonts/LiberationSans-Regular.ttf',
                 'fonts/LiberationSans-Bold.ttf'];
const text = (name) => readFileSync(join(site, name), 'utf8');

// Text inside a <style> or <script> element ends at the first "</" of its closing tag; none of
// ours has one, and a file that did would be cut there, so it is refused.
function inline(name, tag) {
  const body = text(name);
  if (new RegExp(`</${tag}`, 'i').test(body)) {
    throw new Error(`${name} holds "</${tag}", which would end the element early`);
  }
  return `<${tag}>\n${body}\n</${tag}>`;
}

const files = Object.fromEntries(
    carried.map((name) => [name, readFileSync(join(site, name)).toString('base64')]));
let page = text('index.html');
// Each reference to a site file is replaced once; a reference that is missing is an error,
// so that the one-file page cannot quietly fall back to fetching.
function replaceOnce(from, to) {
  if (!page.includes(from)) throw new Error(`index.html has no ${from}`);
  page = page.replace(from, () => to);
}
replaceOnce('<link rel="stylesheet" href="page.css">', inline('page.css', 'style'));
replaceOnce('<link rel="icon" href="tavelo.ico">',
            '<link rel="icon" href="data:image/x-icon;base64,' +
                readFileSync(join(site, 'tavelo.ico')).toString('base64') + '">');
replaceOnce('<script src="tavelo-web.js"></script>',
            `<script>\nwindow.taveloFiles = ${JSON.stringify(files)};\n</script>\n` +
            inline('tavelo-web.js', 'script'));
replaceOnce('<script src="page.js"></script>', inline('page.js', 'script'));
writeFileSync(out, page);
console.log(`one-file page: ${out} (${(Buffer.byteLength(page) / 1024).toFixed(0)} KiB)`);
