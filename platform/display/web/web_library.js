// The page's side of the web display (web_driver.cpp): the canvas, the page's input events,
// waiting for them, and the presents. The page gives the canvas as Module.canvas before the run.
//
// The canvas is laid out in one of two ways. For the saver (the page's default), the screen has
// one pixel per device pixel of the window, so that the saver is drawn as sharp as the screen
// allows. With Module.taveloScaled (the dialogs), the screen has a fixed size of its own and the
// canvas shows it at the largest whole number of device pixels per pixel at which the windows
// shown in the run (the dialog, and then any box over it) fit in the page, with them in the
// middle of the page; the canvas keeps whole pixels (image-rendering: pixelated), and a resize
// lays it out again.
//
// Input comes as pointer events, so that a finger works as a mouse does: a touch is the left
// button, a swipe a movement with it held. While an edit control has the keyboard, a text field
// of the page's (kept under the canvas, where nobody sees it) has the page's focus, so that a
// phone shows its on-screen keyboard; what is typed there comes in as key presses.
mergeInto(LibraryManager.library, {
  $TaveloWeb: {
    screen: null,      // {canvas, context, image, width, height} while the display is open
    wake: null,        // ends the current wait early
    dirty: null,       // what changed since the last frame: {left, top, right, bottom}
    pixels: 0,         // where the framebuffer is, and its size
    frameWidth: 0,
    frameHeight: 0,
    frameRequest: 0,
    listeners: [],
    field: null,       // the page's text field (textField), once made
    // The pointer's place on the page as last seen, in CSS pixels, kept from run to run.
    pointer: null,
    // The fixed screen of the scaled layout: the size of the classic displays that the dialogs
    // were drawn for.
    scaledWidth: 640,
    scaledHeight: 480,
    // The largest screen side, as the headless display's: a window of many device pixels (a
    // large screen at a high zoom) would otherwise ask for a framebuffer of gigabytes.
    maxSide: 8192,
    stats: {frames: 0},  // frames drawn on the canvas in this run

    modifiers: function(e) {
      return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
    },
    // The character that a key event types, as a code point; 0 for keys such as Enter or F1,
    // whose names are longer than one character.
    keyChar: function(e) {
      var c = e.key.codePointAt(0);
      return e.key.length === (c > 0xffff ? 2 : 1) ? c : 0;
    },
    post: function(kind, vk, keyChar, modifiers, button, x, y) {
      _tavelo_web_event(kind, vk, keyChar, modifiers, button, x, y);
      if (TaveloWeb.wake) TaveloWeb.wake();
    },
    // The browser keeps these keys: reload, full screen and its own tools.
    browserKeys: ['F5', 'F11', 'F12'],
    onKey: function(kind, e) {
      if (TaveloWeb.browserKeys.indexOf(e.key) >= 0 || e.metaKey) return;
      // An on-screen keyboard's keys name no key (229 is "being composed"); their text comes to
      // the text field as input events instead, which onTextInput takes.
      if (e.isComposing || e.keyCode === 229 || e.key === 'Unidentified') return;
      e.preventDefault();
      // keyCode follows Windows' virtual-key codes, letters and digits by the layout.
      TaveloWeb.post(kind, e.keyCode & 0xff, TaveloWeb.keyChar(e), TaveloWeb.modifiers(e), 0, 0, 0);
    },
    // Windows numbers the buttons left, right, middle; the page left, middle, right.
    buttons: [0, 2, 1],
    // A place on the page (CSS pixels) as a pixel of the screen, within the screen.
    toScreen: function(clientX, clientY) {
      const s = TaveloWeb.screen;
      const r = s.canvas.getBoundingClientRect();
      const sx = r.width > 0 ? s.width / r.width : 1, sy = r.height > 0 ? s.height / r.height : 1;
      const x = Math.floor((clientX - r.left) * sx), y = Math.floor((clientY - r.top) * sy);
      return {x: Math.min(s.width - 1, Math.max(0, x || 0)),
              y: Math.min(s.height - 1, Math.max(0, y || 0))};
    },
    // A pointer event: the mouse, a pen, or the first finger on the screen (a second finger
    // is no second pointer to the module). A press holds the pointer for the canvas until it is
    // released, so that a drag goes on beyond the canvas; the browser's end of a touch that it
    // took over (pointercancel) releases the button. A second mouse button pressed or released
    // while one is held comes as a movement that names it.
    onPointer: function(kind, e) {
      if (!e.isPrimary) return;
      if (kind === 2 && e.button >= 0 && e.button <= 2) {
        kind = e.buttons & [1, 4, 2][e.button] ? 3 : 4;
      }
      TaveloWeb.pointer = {x: e.clientX, y: e.clientY};
      const p = TaveloWeb.toScreen(e.clientX, e.clientY);
      const button = e.type === 'pointercancel' ? 0 : e.button;
      if (kind !== 2 && (button < 0 || button > 2)) return;
      // No compatibility mouse events follow, and the page's focus stays where it is.
      if (kind !== 2) e.preventDefault();
      if (kind === 3 && e.target.setPointerCapture) e.target.setPointerCapture(e.pointerId);
      TaveloWeb.post(kind, 0, 0, TaveloWeb.modifiers(e), TaveloWeb.buttons[button] || 0, p.x, p.y);
    },
    // A key press and its release for one typed character: the key's virtual-key code for a
    // letter, a digit or the space, so that the module sees what a keyboard would give it.
    typeChar: function(c) {
      const up = String.fromCodePoint(c).toUpperCase();
      const vk = up.length === 1 && /[A-Z0-9 ]/.test(up) ? up.charCodeAt(0) : 0;
      TaveloWeb.post(0, vk, c, 0, 0, 0, 0);
      TaveloWeb.post(1, vk, 0, 0, 0, 0, 0);
    },
    typeKey: function(vk) {
      TaveloWeb.post(0, vk, 0, 0, 0, 0, 0);
      TaveloWeb.post(1, vk, 0, 0, 0, 0, 0);
    },
    // The text field's input: typed text, a deletion, or a new line. The field stays empty, so
    // that each input holds only what is new.
    onTextInput: function(e) {
      const field = e.target;
      const typeText = (text) => {
        for (const ch of text) TaveloWeb.typeChar(ch.codePointAt(0));
      };
      if (e.type === 'beforeinput') {
        const type = e.inputType;
        if (type === 'deleteContentBackward') TaveloWeb.typeKey(0x08);
        else if (type === 'insertLineBreak' || type === 'insertParagraph') TaveloWeb.typeKey(0x0d);
        else if (e.data && !e.isComposing) typeText(e.data);
        else return;  // a composition: its text comes with its input event
        e.preventDefault();
        return;
      }
      // An input that could not be cancelled (a composition that ended): what it left.
      if (!field.value) return;
      typeText(field.value);
      field.value = '';
    },
    // The page's text field, made the first time that an edit control has the keyboard.
    textField: function() {
      if (TaveloWeb.field) return TaveloWeb.field;
      const field = document.createElement('input');
      field.type = 'password';  // no suggestions, and nothing learnt from what is typed
      field.id = 'tavelo-keyboard';
      field.setAttribute('aria-label', 'Text for the field that has the keyboard');
      field.autocomplete = 'off';
      field.setAttribute('autocapitalize', 'off');
      field.spellcheck = false;
      // Under the canvas; 16px text, as some phones zoom the page into a smaller one.
      field.style.cssText = 'position: fixed; left: 0; top: 0; width: 1px; height: 1px; ' +
          'z-index: -1; opacity: 0; border: 0; padding: 0; font-size: 16px; ' +
          'caret-color: transparent; pointer-events: none;';
      field.addEventListener('beforeinput', TaveloWeb.onTextInput);
      field.addEventListener('input', TaveloWeb.onTextInput);
      document.body.appendChild(field);
      TaveloWeb.field = field;
      return field;
    },
    // Gives the page's focus to the text field while an edit control has the keyboard, and
    // back to the canvas when none has.
    textEntry: function(wanted) {
      const s = TaveloWeb.screen;
      if (!s) return;
      if (wanted) {
        const field = TaveloWeb.textField();
        if (document.activeElement !== field) field.focus({preventScroll: true});
      } else if (TaveloWeb.field && document.activeElement === TaveloWeb.field) {
        s.canvas.focus({preventScroll: true});
      }
    },
    // Device pixels per CSS pixel; 1 when the browser reports none that can be used.
    ratio: function() {
      const r = window.devicePixelRatio;
      return Number.isFinite(r) && r > 0 ? r : 1;
    },
    // The window's size in CSS pixels, at least one pixel a side.
    windowSize: function() {
      const w = Number.isFinite(window.innerWidth) ? window.innerWidth : 0;
      const h = Number.isFinite(window.innerHeight) ? window.innerHeight : 0;
      return {width: Math.max(1, Math.floor(w)), height: Math.max(1, Math.floor(h))};
    },
    // The screen's size when the display opens.
    screenSize: function() {
      if (Module.taveloScaled) {
        return {width: TaveloWeb.scaledWidth, height: TaveloWeb.scaledHeight};
      }
      const win = TaveloWeb.windowSize(), ratio = TaveloWeb.ratio();
      const side = (css) => Math.min(TaveloWeb.maxSide, Math.max(1, Math.round(css * ratio)));
      return {width: side(win.width), height: side(win.height)};
    },
    // Places the canvas on the page: see the top of this file.
    layout: function() {
      const s = TaveloWeb.screen;
      if (!s) return;
      const ratio = TaveloWeb.ratio(), style = s.canvas.style;
      let scale = 1, left = 0, top = 0;
      if (Module.taveloScaled) {
        const win = TaveloWeb.windowSize();
        const f = s.focus || {left: 0, top: 0, right: s.width, bottom: s.height};
        const deviceWidth = win.width * ratio, deviceHeight = win.height * ratio;
        const fw = Math.max(1, f.right - f.left), fh = Math.max(1, f.bottom - f.top);
        scale = Math.max(1, Math.floor(Math.min(deviceWidth / fw, deviceHeight / fh)));
        // At whole CSS pixels, where the browser places a box whatever its position says, so
        // that every pixel of the screen covers the same device pixels.
        left = Math.round((deviceWidth / 2 - (f.left + f.right) * scale / 2) / ratio);
        top = Math.round((deviceHeight / 2 - (f.top + f.bottom) * scale / 2) / ratio);
      }
      style.left = left + 'px';
      style.top = top + 'px';
      style.width = s.width * scale / ratio + 'px';
      style.height = s.height * scale / ratio + 'px';
      s.scale = scale;
    },
    listen: function(target, type, handler) {
      target.addEventListener(type, handler);
      TaveloWeb.listeners.push([target, type, handler]);
    },
    draw: function() {
      TaveloWeb.frameRequest = 0;
      const s = TaveloWeb.screen, d = TaveloWeb.dirty;
      if (!s || !d) return;
      TaveloWeb.dirty = null;
      const w = TaveloWeb.frameWidth, h = TaveloWeb.frameHeight;
      if (!s.image || s.image.width !== w || s.image.height !== h) {
        s.image = s.context.createImageData(w, h);
        s.image32 = new Uint32Array(s.image.data.buffer);
      }
      const left = Math.max(0, d.left), top = Math.max(0, d.top);
      const right = Math.min(w, d.right), bottom = Math.min(h, d.bottom);
      if (right <= left || bottom <= top) return;
      // 0x00RRGGBB words become the canvas's R, G, B, A bytes (little-endian words 0xAABBGGRR).
      const src = HEAPU32, base = TaveloWeb.pixels >> 2, out = s.image32;
      for (var y = top; y < bottom; ++y) {
        for (var i = y * w + left, end = y * w + right; i < end; ++i) {
          var p = src[base + i];
          out[i] = 0xff000000 | ((p & 0xff) << 16) | (p & 0xff00) | ((p >>> 16) & 0xff);
        }
      }
      s.context.putImageData(s.image, 0, 0, left, top, right - left, bottom - top);
      TaveloWeb.stats.frames++;
    },
  },

  tavelo_web_in_page__deps: ['$TaveloWeb'],
  tavelo_web_in_page: function() {
    return typeof document !== 'undefined' && !!Module.canvas;
  },

  tavelo_web_open__deps: ['$TaveloWeb'],
  tavelo_web_open: function(widthOut, heightOut) {
    const canvas = Module.canvas;
    const size = TaveloWeb.screenSize(), width = size.width, height = size.height;
    canvas.width = width;
    canvas.height = height;
    TaveloWeb.screen = {canvas: canvas, context: canvas.getContext('2d'), image: null,
                        width: width, height: height, scale: 1, focus: null};
    TaveloWeb.layout();
    TaveloWeb.stats = {frames: 0};
    Module.taveloStats = TaveloWeb.stats;
    const on = TaveloWeb.listen;
    on(window, 'keydown', (e) => TaveloWeb.onKey(0, e));
    on(window, 'keyup', (e) => TaveloWeb.onKey(1, e));
    // The browser would take a finger's movement as scrolling or zooming the page.
    canvas.style.touchAction = 'none';
    on(canvas, 'pointermove', (e) => TaveloWeb.onPointer(2, e));
    on(canvas, 'pointerdown', (e) => TaveloWeb.onPointer(3, e));
    on(canvas, 'pointerup', (e) => TaveloWeb.onPointer(4, e));
    on(canvas, 'pointercancel', (e) => TaveloWeb.onPointer(4, e));
    on(canvas, 'contextmenu', (e) => e.preventDefault());
    on(window, 'blur', () => TaveloWeb.post(5, 0, 0, 0, 0, 0, 0));
    on(window, 'focus', () => TaveloWeb.post(6, 0, 0, 0, 0, 0, 0));
    on(window, 'resize', () => TaveloWeb.layout());
    canvas.focus();
    HEAP32[widthOut >> 2] = width;
    HEAP32[heightOut >> 2] = height;
  },

  tavelo_web_close__deps: ['$TaveloWeb'],
  tavelo_web_close: function() {
    TaveloWeb.textEntry(false);
    TaveloWeb.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2]); });
    TaveloWeb.listeners = [];
    if (TaveloWeb.frameRequest) cancelAnimationFrame(TaveloWeb.frameRequest);
    TaveloWeb.frameRequest = 0;
    TaveloWeb.dirty = null;
    TaveloWeb.screen = null;
  },

  // Hands control back to the page until an input event comes or `timeout` milliseconds have
  // passed (negative: no limit). Only the page's program is built with Asyncify; the headless
  // launcher for node never opens this display.
#if ASYNCIFY
  tavelo_web_wait__deps: ['$TaveloWeb', '$Asyncify'],
  tavelo_web_wait: function(timeout) {
    return Asyncify.handleSleep((wakeUp) => {
      let timer = 0;
      const done = () => {
        if (!TaveloWeb.wake) return;
        TaveloWeb.wake = null;
        if (timer) clearTimeout(timer);
        wakeUp();
      };
      TaveloWeb.wake = done;
      // Browsers run a timer of more than 2^31 - 1 ms at once, which would turn a far
      // deadline into a busy loop; the display's loop waits again until the deadline.
      if (timeout >= 0) {
        timer = setTimeout(() => {
          timer = 0;
          done();
        }, Math.min(timeout, 0x7fffffff));
      }
    });
  },
#else
  tavelo_web_wait: function(timeout) {
    abort('the web display needs a build with Asyncify');
  },
#endif

  tavelo_web_present__deps: ['$TaveloWeb'],
  tavelo_web_present: function(pixels, width, height, left, top, right, bottom) {
    if (right <= left || bottom <= top) return;
    TaveloWeb.pixels = pixels;
    TaveloWeb.frameWidth = width;
    TaveloWeb.frameHeight = height;
    const d = TaveloWeb.dirty;
    TaveloWeb.dirty = d ? {left: Math.min(d.left, left), top: Math.min(d.top, top),
                           right: Math.max(d.right, right), bottom: Math.max(d.bottom, bottom)}
                        : {left: left, top: top, right: right, bottom: bottom};
    if (!TaveloWeb.frameRequest) TaveloWeb.frameRequest = requestAnimationFrame(TaveloWeb.draw);
  },

  tavelo_web_text_entry__deps: ['$TaveloWeb'],
  tavelo_web_text_entry: function(wanted) {
    TaveloWeb.textEntry(wanted);
  },

  // The cursor over the canvas: hidden, or the shape that the window under it chose (the
  // display's CursorShape: the arrow, the move cursor, the I-beam).
  tavelo_web_show_cursor__deps: ['$TaveloWeb'],
  tavelo_web_show_cursor: function(visible) {
    TaveloWeb.cursorHidden = !visible;
    if (TaveloWeb.screen) {
      TaveloWeb.screen.canvas.style.cursor =
          visible ? (TaveloWeb.cursorShape || 'default') : 'none';
    }
  },
  tavelo_web_cursor_shape__deps: ['$TaveloWeb'],
  tavelo_web_cursor_shape: function(shape) {
    TaveloWeb.cursorShape = ['default', 'move', 'text'][shape] || 'default';
    if (TaveloWeb.screen && !TaveloWeb.cursorHidden)
      TaveloWeb.screen.canvas.style.cursor = TaveloWeb.cursorShape;
  },

  // The pointer's last known place on the screen, as the canvas now lies.
  tavelo_web_pointer__deps: ['$TaveloWeb'],
  tavelo_web_pointer: function(xOut, yOut) {
    const p = TaveloWeb.pointer || Module.taveloPointer;
    if (!p || !TaveloWeb.screen) return false;
    const at = TaveloWeb.toScreen(p.x, p.y);
    HEAP32[xOut >> 2] = at.x;
    HEAP32[yOut >> 2] = at.y;
    return true;
  },

  // A window is shown: in the scaled layout, the page fits and centres every window shown so
  // far in the run (it grows; it does not shrink when one goes, so the dialog stays in place).
  tavelo_web_window_shown__deps: ['$TaveloWeb'],
  tavelo_web_window_shown: function(left, top, right, bottom) {
    const s = TaveloWeb.screen;
    if (!s || !Module.taveloScaled) return;
    const clip = (v, most) => Math.min(most, Math.max(0, v));
    const r = {left: clip(left, s.width), top: clip(top, s.height),
               right: clip(right, s.width), bottom: clip(bottom, s.height)};
    if (r.right <= r.left || r.bottom <= r.top) return;
    const f = s.focus;
    s.focus = !f ? r : {left: Math.min(f.left, r.left), top: Math.min(f.top, r.top),
                        right: Math.max(f.right, r.right), bottom: Math.max(f.bottom, r.bottom)};
    TaveloWeb.layout();
  },
});
