// The page: runs the module once per run, as the desktop runs a process, in a new instance of
// the program (tavelo-web.js) compiled once. The saver runs first; when it ends, the menu offers
// it again or the setup dialog. CONTROL.INI lives in the browser's local storage between runs,
// byte for byte as the file.
'use strict';

const kWindowsDir = '/tavelo';
const kProfile = kWindowsDir + '/CONTROL.INI';
const kStorageKey = 'tavelo:CONTROL.INI';
const kFontDir = '/usr/share/fonts/truetype/liberation';
const kFonts = ['LiberationSans-Regular.ttf', 'LiberationSans-Bold.ttf'];

const canvas = document.getElementById('screen');
const menu = document.getElementById('menu');
const status = document.getElementById('status');
const loading = document.getElementById('loading');

// What the page is doing, for people reading the console and for the page's tests.
const tavelo = window.tavelo = {
  state: 'loading',   // 'loading', 'running', 'menu' or 'failed'
  runs: 0,
  lastStatus: null,
  loadedMs: null,     // from navigation start until the first run starts
  runStartedMs: null, // when the current run started, on the page's clock
  instance: null,
  stats: () => (tavelo.instance && tavelo.instance.taveloStats) || null,
};

// A run ends with exit(), which the program reports by throwing its ExitStatus out of the
// callback that resumed it; the run's end is handled in onExit, so that is no error.
window.addEventListener('error', (e) => {
  if (e.error && e.error.name === 'ExitStatus') e.preventDefault();
});

// The pointer's place, which the saver measures movements from; kept across runs.
let pointer = null;
document.addEventListener('mousemove', (e) => { pointer = {x: e.clientX, y: e.clientY}; });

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

function loadProfile(FS) {
  FS.mkdirTree(kWindowsDir);
  const stored = localStorage.getItem(kStorageKey);
  if (stored !== null) FS.writeFile(kProfile, textToBytes(stored));
}

function saveProfile(FS) {
  let bytes;
  try {
    bytes = FS.readFile(kProfile);
  } catch {
    return;  // the run wrote no profile
  }
  localStorage.setItem(kStorageKey, bytesToText(bytes));
}

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

const program = (async () => {
  const [wasm, ...fonts] = await Promise.all([
    WebAssembly.compileStreaming(fetch('tavelo-web.wasm')),
    ...kFonts.map((name) => fetchBytes('fonts/' + name)),
  ]);
  return {wasm, fonts};
})();

function showMenu(message) {
  canvas.hidden = true;
  loading.hidden = true;
  menu.hidden = false;
  status.textContent = message || '';
  tavelo.state = 'menu';
  document.getElementById('run-saver').focus();
}

function fail(error) {
  console.error(error);
  showMenu(`The saver could not run: ${error.message || error}`);
  tavelo.state = 'failed';
}

// One run of the module with this command line ('/s' for the saver, '' for the setup dialog).
async function run(commandLine) {
  const {wasm, fonts} = await program;
  menu.hidden = true;
  loading.hidden = true;
  canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);  // no stale picture
  canvas.hidden = false;
  canvas.focus();
  tavelo.state = 'running';
  tavelo.runs += 1;
  let instance = null;
  const options = {
    canvas,
    taveloPointer: pointer,
    instantiateWasm: (imports, done) => {
      WebAssembly.instantiate(wasm, imports).then((made) => done(made, wasm));
      return {};
    },
    preRun: [(module) => {
      module.FS.mkdirTree(kFontDir);
      kFonts.forEach((name, i) => module.FS.writeFile(`${kFontDir}/${name}`, fonts[i]));
      loadProfile(module.FS);
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onExit: (code) => {
      saveProfile(instance.FS);
      tavelo.lastStatus = code;
      showMenu(code === 0 ? '' : `The saver ended with status ${code}.`);
    },
  };
  instance = await createTavelo(options);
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
