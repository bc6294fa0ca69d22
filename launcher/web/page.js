// The page: runs the module once per run, as the desktop runs a process, in a new instance of
// the program (tavelo-web.js) compiled once. The saver runs first; when it ends, the menu offers
// it again or the setup dialog. CONTROL.INI lives in the browser's local storage between runs,
// byte for byte as the file. The site fetches the program and the fonts; the one-file page
// (made by one-file.mjs) carries them inside it, in window.taveloFiles.
'use strict';

const kWindowsDir = '/tavelo';
const kProfile = kWindowsDir + '/CONTROL.INI';
const kStorageKey = 'tavelo:CONTROL.INI';
const kFontDir = '/usr/share/fonts/truetype/liberation';
const kFonts = ['LiberationSans-Regular.ttf', 'LiberationSans-Bold.ttf'];
// A fetch that neither answers nor fails would leave the page loading for ever.
const kFetchTimeoutMs = 120000;
// The errno of a full disk in this program's C library.
const kNoSpace = 51;

const canvas = document.getElementById('screen');
const menu = document.getElementById('menu');
const status = document.getElementById('status');
const loading = document.getElementById('loading');
const buttons = menu.querySelector('.buttons');

// What the page is doing, for people reading the console and for the page's tests.
const tavelo = window.tavelo = {
  state: 'loading',   // 'loading', 'running', 'menu' or 'failed'
  runs: 0,
  lastStatus: null,
  loadedMs: null,     // from navigation start until the first run starts
  runStartedMs: null, // when the current run started, on the page's clock
  storeError: null,   // why the browser last refused to store the profile, in this run
  storedAt: null,     // when this page last stored the profile, in ms since 1970
  instance: null,
  stats: () => (tavelo.instance && tavelo.instance.taveloStats) || null,
};

// A run ends with exit(), which the program reports by throwing its ExitStatus out of the
// callback that resumed it; the run's end is handled in onExit, so that is no error.
window.addEventListener('error', (e) => {
  if (e.error && e.error.name === 'ExitStatus') e.preventDefault();
});

// The pointer's place, which the saver measures movements from; kept across runs. A finger's
// place counts only while it touches, as it stands nowhere once lifted.
let pointer = null;
document.addEventListener('pointermove', (e) => {
  if (e.isPrimary && e.pointerType !== 'touch') pointer = {x: e.clientX, y: e.clientY};
});

// The canvas takes each touch whole, as pointer events (web_library.js): the browser makes no
// gesture of it. A swipe that ends the saver goes on over the hidden canvas, and the gesture
// the browser would make of it swallowed the next tap, on the menu's buttons.
for (const type of ['touchstart', 'touchmove']) {
  canvas.addEventListener(type, (e) => e.preventDefault(), {passive: false});
}

// Local storage holds text; each byte of the file is kept as one character from 0 to 255.
function bytesToText(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  }
  return text;
}

function textToBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
  return bytes;
}

// The page's local storage; null when the browser keeps the page from it (site data blocked).
function storage() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function loadProfile(FS) {
  FS.mkdirTree(kWindowsDir);
  let stored = null;
  try {
    stored = storage()?.getItem(kStorageKey) ?? null;
  } catch (error) {
    console.warn('The stored settings could not be read:', error);
  }
  if (stored !== null) FS.writeFile(kProfile, textToBytes(stored));
}

// The profile is stored when the module puts a new CONTROL.INI in place: the platform writes
// the new text to a temporary file, which it renames over the old one. The text is stored
// first, whole, in one setItem; when the browser refuses it (the storage quota is exceeded, or
// storage is blocked), the rename fails as it would on a full disk, so that the file and the
// stored text both stay as they were and the module tells the user, as it does when a disk
// refuses its settings. Two pages that save at once each store a whole text; the last wins.
function storeProfileAtRename(FS) {
  const rename = FS.rename;
  FS.rename = function(from, to) {
    if (String(to).replace(/\/+/g, '/').toUpperCase() === kProfile.toUpperCase()) {
      try {
        const store = storage();
        if (!store) throw new Error('the browser keeps this page from its storage');
        store.setItem(kStorageKey, bytesToText(FS.readFile(from)));
        tavelo.storedAt = performance.timeOrigin + performance.now();
      } catch (error) {
        console.warn('The settings could not be stored:', error);
        tavelo.storeError = error.message || String(error);
        throw new FS.ErrnoError(kNoSpace);
      }
    }
    return rename.call(this, from, to);
  };
}

function base64Bytes(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// One of the page's files: from inside the page when it carries them, fetched otherwise.
async function fileBytes(url) {
  const carried = window.taveloFiles && window.taveloFiles[url];
  if (typeof carried === 'string') return base64Bytes(carried);
  const response = await fetch(url, {signal: AbortSignal.timeout(kFetchTimeoutMs)});
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

// The program, loaded once. When it cannot be (a browser without WebAssembly, a file that did
// not come), no run can start: the page says why and offers no buttons, which would all fail
// the same way.
let programFailed = false;
const program = (async () => {
  if (typeof WebAssembly !== 'object') {
    throw new Error('this browser runs no WebAssembly, which the saver is made of ' +
                    '(or it has WebAssembly turned off)');
  }
  const [wasm, ...fonts] = await Promise.all([
    fileBytes('tavelo-web.wasm').then((bytes) => WebAssembly.compile(bytes)),
    ...kFonts.map((name) => fileBytes('fonts/' + name)),
  ]);
  return {wasm, fonts};
})();

program.catch(() => { programFailed = true; });

function showMenu(message) {
  canvas.hidden = true;
  loading.hidden = true;
  menu.hidden = false;
  status.textContent = message || '';
  tavelo.state = 'menu';
  buttons.hidden = programFailed;
  if (!programFailed) document.getElementById('run-saver').focus();
}

function fail(error) {
  console.error(error);
  showMenu(`The saver could not run: ${error.message || error}`);
  tavelo.state = 'failed';
}

// What the menu says after a run that ended with `code`.
function runOutcome(code) {
  const said = [];
  if (code !== 0) said.push(`The saver ended with status ${code}.`);
  if (tavelo.storeError !== null) {
    said.push(`The settings could not be stored in this browser (${tavelo.storeError}); ` +
              'those stored before are kept.');
  }
  return said.join(' ');
}

// One run of the module with this command line ('/s' for the saver, '' for the setup dialog).
async function run(commandLine) {
  const {wasm, fonts} = await program;
  if (tavelo.state === 'running') return;  // a second click while the first run starts
  menu.hidden = true;
  loading.hidden = true;
  canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);  // no stale picture
  canvas.hidden = false;
  canvas.focus();
  tavelo.state = 'running';
  tavelo.runs += 1;
  tavelo.storeError = null;
  const options = {
    canvas,
    taveloPointer: pointer,
    // The saver has one screen pixel per device pixel; the dialogs a screen of their own,
    // scaled up to fit the page (web_library.js).
    taveloScaled: commandLine !== '/s',
    instantiateWasm: (imports, done) => {
      WebAssembly.instantiate(wasm, imports).then((made) => done(made, wasm)).catch(fail);
      return {};
    },
    preRun: [(module) => {
      module.FS.mkdirTree(kFontDir);
      kFonts.forEach((name, i) => module.FS.writeFile(`${kFontDir}/${name}`, fonts[i]));
      loadProfile(module.FS);
      storeProfileAtRename(module.FS);
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onExit: (code) => {
      tavelo.lastStatus = code;
      showMenu(runOutcome(code));
    },
    // The program stopped for good (out of memory, a fault): the page says so.
    onAbort: (what) => fail(new Error(String(what))),
  };
  const instance = await createTavelo(options);
  tavelo.instance = instance;
  if (tavelo.loadedMs === null) tavelo.loadedMs = performance.now();
  const args = ['--display=web', `--windows-dir=${kWindowsDir}`];
  // ?time=SECONDS starts the run at that calendar time, for a picture that repeats.
  const time = new URLSearchParams(location.search).get('time');
  if (time && /^\d+$/.test(time)) args.push(`--time=${time}`);
  if (commandLine) args.push(commandLine);
  tavelo.runStartedMs = performance.now();
  instance.callMain(args);
}

function start(commandLine) {
  run(commandLine).catch(fail);
}

document.getElementById('run-saver').addEventListener('click', () => start('/s'));
document.getElementById('run-setup').addEventListener('click', () => start(''));
start('/s');
