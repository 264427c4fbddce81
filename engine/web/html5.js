// The page's half of the html5 backend, run inside the game's module before
// the C++ side starts (emcc --pre-js): what engine/web/*.cpp call through
// Module.html5. The page (web/page.js) hands in, as module settings, the
// canvas, the decoded pictures (Module.pictures: name -> HTMLImageElement),
// the decoded sounds (Module.sounds: name -> AudioBuffer) and the audio
// context (Module.audioContext), and Module.ofThisBuild, naming a later
// fetch with the build (the music's); Module.onDrawn, if set, hears of every
// drawn frame, and Module.onHidden of the page being hidden, once the input
// has been told.
Module.html5 = (function () {
  'use strict';

  // Each draw item is this many floats (engine/web/WebRenderer.cpp):
  // kind, bottom-left x y, bottom-right x y, top-left x y, width, height
  // (device pixels), r g b a, fill method, fill amount, text or picture
  // number (-1: none), font size (device pixels), alignment, bold.
  const kFloatsPerItem = 19;
  const kBarColour = '#161a14';
  // Rasterised pictures and tinted copies no frame asked for this long go.
  const kUnusedFramesKept = 120;
  const kMaxPixels = 4096;
  // Corner offsets below this many pixels count as none (an unturned item).
  const kUprightSlack = 1e-3;
  // A raster within this many pixels of the drawn size is copied unscaled.
  const kExactCopySlack = 2;
  const kOutline = [0x2b, 0x2b, 0x2b, 0xd0 / 255];
  // The display face; DejaVu Sans draws a character it lacks (web/page.js).
  const kFontFamily = '"Comfortaa", "DejaVu Sans"';
  const FillMethod = { Horizontal: 0, Vertical: 1, Radial: 2 };
  const Align = { Left: 0, Center: 1, Right: 2 };

  const warned = new Set();
  function warnOnce(key, text) {
    if (warned.has(key)) return;
    warned.add(key);
    console.warn('kelvora: ' + text);
  }

  function makeCanvas(width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    return canvas;
  }

  // ----- Drawing -----------------------------------------------------------
  const renderer = (function () {
    const texts = [];
    // "name|w|h" -> {canvas, lastUsed}
    const rasters = new Map();
    // Exact sizes asked for, with the frame they were last asked for in.
    const asked = new Map();
    // A raster's tinted copies: raster canvas -> Map("r,g,b" -> {canvas, lastUsed})
    let tints = new Map();
    let frame = 0;
    let context = null;

    // The smallest of 16 × 2^(k/2) pixels that is at least `pixels`: a
    // size that changes every frame (a tween of scale) is rasterised a
    // handful of times, not every frame.
    function stepSize(pixels) {
      for (let k = 0; ; ++k) {
        const size = Math.round(16 * Math.pow(2, k / 2));
        if (size >= pixels || size >= kMaxPixels) return Math.min(size, kMaxPixels);
      }
    }

    // The picture rasterised at about the size it is drawn at: exactly when
    // the same size was asked for in the frame before, so a still picture
    // is drawn pixel for pixel, else at a step size.
    function raster(name, width, height) {
      const image = Module.pictures[name];
      if (!image) {
        warnOnce('picture ' + name, 'the picture "' + name + '" is missing; it is not drawn');
        return null;
      }
      let w = Math.min(kMaxPixels, Math.max(1, Math.ceil(width)));
      let h = Math.min(kMaxPixels, Math.max(1, Math.ceil(height)));
      const exact = name + '|' + w + '|' + h;
      const before = asked.get(exact);
      asked.set(exact, frame);
      let key = exact;
      if (!rasters.has(exact) && before !== frame - 1 && before !== frame) {
        w = stepSize(w);
        h = stepSize(h);
        key = name + '|' + w + '|' + h;
      }
      let entry = rasters.get(key);
      if (!entry) {
        const canvas = makeCanvas(w, h);
        canvas.getContext('2d').drawImage(image, 0, 0, w, h);
        entry = { canvas: canvas, lastUsed: frame };
        rasters.set(key, entry);
      }
      entry.lastUsed = frame;
      return entry.canvas;
    }

    // The raster with the colour multiplied in, as the desktop tints a
    // picture by its vertex colour; alpha is left to globalAlpha.
    function tinted(source, r, g, b) {
      if (r === 255 && g === 255 && b === 255) return source;
      let copies = tints.get(source);
      if (!copies) {
        copies = new Map();
        tints.set(source, copies);
      }
      const key = r + ',' + g + ',' + b;
      let entry = copies.get(key);
      if (!entry) {
        const canvas = makeCanvas(source.width, source.height);
        const c = canvas.getContext('2d');
        c.drawImage(source, 0, 0);
        c.globalCompositeOperation = 'multiply';
        c.fillStyle = 'rgb(' + key + ')';
        c.fillRect(0, 0, canvas.width, canvas.height);
        c.globalCompositeOperation = 'destination-in';
        c.drawImage(source, 0, 0);
        entry = { canvas: canvas, lastUsed: frame };
        copies.set(key, entry);
      }
      entry.lastUsed = frame;
      return entry.canvas;
    }

    function byte(value) {
      return Math.round(Math.min(1, Math.max(0, value)) * 255);
    }

    // Where a ray from the centre of the unit square, turned `angle`
    // radians clockwise from straight up, leaves it; in (s, t), t up.
    function squareEdge(angle) {
      const dx = Math.sin(angle);
      const dy = Math.cos(angle);
      const reach = 0.5 / Math.max(Math.abs(dx), Math.abs(dy));
      return [0.5 + dx * reach, 0.5 + dy * reach];
    }

    // Clips to the filled part of the item's unit square (image space: u
    // right, v down); nothing to clip when it is full.
    function clipFill(c, method, fill) {
      if (fill >= 1) return;
      c.beginPath();
      if (method === FillMethod.Horizontal) {
        c.rect(0, 0, fill, 1);
      } else if (method === FillMethod.Vertical) {
        c.rect(0, 1 - fill, 1, fill);
      } else {
        const end = fill * 2 * Math.PI;
        const rim = [squareEdge(0)];
        for (let corner = 0; corner < 4; ++corner) {
          const angle = (0.125 + 0.25 * corner) * 2 * Math.PI;
          if (angle < end) rim.push(squareEdge(angle));
        }
        rim.push(squareEdge(end));
        c.moveTo(0.5, 0.5);
        for (const point of rim) c.lineTo(point[0], 1 - point[1]);
        c.closePath();
      }
      c.clip();
    }

    // As the desktop copies an unturned picture whose raster is its drawn
    // size: pixel for pixel, at whole pixels, centred where it is drawn.
    // False when the item is turned or scaled away from its raster.
    function copyUpright(c, picture, x0, y0, exX, exY, eyX, eyY) {
      const width = exX;
      const height = -eyY;
      if (Math.abs(exY) > kUprightSlack || Math.abs(eyX) > kUprightSlack || width <= 0 || height <= 0) return false;
      if (Math.abs(width - picture.width) > kExactCopySlack || Math.abs(height - picture.height) > kExactCopySlack) {
        return false;
      }
      c.setTransform(1, 0, 0, 1, 0, 0);
      c.drawImage(picture, Math.round(x0 + (width - picture.width) / 2), Math.round(y0 - height + (height - picture.height) / 2));
      return true;
    }

    function drawPicture(c, block, o) {
      const fill = Math.min(1, Math.max(0, block[o + 14]));
      if (fill <= 0) return;
      const x0 = block[o + 1], y0 = block[o + 2];
      const exX = block[o + 3] - x0, exY = block[o + 4] - y0;
      const eyX = block[o + 5] - x0, eyY = block[o + 6] - y0;
      const r = byte(block[o + 9]), g = byte(block[o + 10]), b = byte(block[o + 11]);
      const alpha = Math.min(1, Math.max(0, block[o + 12]));
      const id = block[o + 15];
      let picture = null;
      if (id >= 0) {
        const source = raster(texts[id], block[o + 7], block[o + 8]);
        if (!source) return;
        picture = tinted(source, r, g, b);
      }
      c.globalAlpha = alpha;
      if (picture && fill >= 1 && copyUpright(c, picture, x0, y0, exX, exY, eyX, eyY)) return;
      c.save();
      // The unit square onto the item: u along its bottom edge, v from its
      // top edge down.
      c.setTransform(exX, exY, -eyX, -eyY, x0 + eyX, y0 + eyY);
      clipFill(c, block[o + 13], fill);
      if (picture) {
        c.drawImage(picture, 0, 0, 1, 1);
      } else {
        c.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
        c.fillRect(0, 0, 1, 1);
      }
      c.restore();
    }

    // Light text gets the dark outline; dark text sits on light panels.
    function wantsOutline(r, g, b) {
      return 0.2126 * r + 0.7152 * g + 0.0722 * b > 0.6;
    }

    // As the desktop lays out a label: the text at the font's pixel size
    // (with its outline), shrunk to the box's width when wider, aligned
    // across and centred up and down, turned with the box.
    function drawLabel(c, block, o) {
      const pixelSize = Math.round(block[o + 16]);
      const text = texts[block[o + 15]];
      if (pixelSize <= 0 || !text) return;
      const x0 = block[o + 1], y0 = block[o + 2];
      const exX = block[o + 3] - x0, exY = block[o + 4] - y0;
      const eyX = block[o + 5] - x0, eyY = block[o + 6] - y0;
      const width = Math.hypot(exX, exY);
      const height = Math.hypot(eyX, eyY);
      if (width <= 0 || height <= 0) return;
      const red = Math.min(1, Math.max(0, block[o + 9]));
      const green = Math.min(1, Math.max(0, block[o + 10]));
      const blue = Math.min(1, Math.max(0, block[o + 11]));
      const alpha = Math.min(1, Math.max(0, block[o + 12]));
      const outlined = wantsOutline(red, green, blue);
      const outline = outlined ? Math.max(1, Math.round(pixelSize / 12)) : 0;

      c.save();
      c.setTransform(exX / width, exY / width, -eyX / height, -eyY / height, x0 + eyX, y0 + eyY);
      c.font = (block[o + 18] ? 'bold ' : '') + pixelSize + 'px ' + kFontFamily;
      const metrics = c.measureText(text);
      const ascent = metrics.fontBoundingBoxAscent;
      const descent = metrics.fontBoundingBoxDescent;
      let extentX = metrics.width + 2 * outline;
      let extentY = ascent + descent + 2 * outline;
      const shrink = extentX > width ? width / extentX : 1;
      extentX *= shrink;
      extentY *= shrink;
      const align = block[o + 17];
      const left = align === Align.Center ? (width - extentX) / 2 : align === Align.Right ? width - extentX : 0;
      c.translate(left, (height - extentY) / 2);
      c.scale(shrink, shrink);
      c.globalAlpha = alpha;
      c.textBaseline = 'alphabetic';
      c.textAlign = 'left';
      const baseline = outline + ascent;
      if (outlined) {
        c.lineJoin = 'round';
        c.lineWidth = 2 * outline;
        c.strokeStyle = 'rgba(' + Math.round(kOutline[0] * red) + ',' + Math.round(kOutline[1] * green) + ',' +
                        Math.round(kOutline[2] * blue) + ',' + kOutline[3] + ')';
        c.strokeText(text, outline, baseline);
      }
      c.fillStyle = 'rgb(' + byte(red) + ',' + byte(green) + ',' + byte(blue) + ')';
      c.fillText(text, outline, baseline);
      c.restore();
    }

    // (The optimiser of this emscripten reads no destructuring, so the maps
    // are walked with forEach.)
    function dropUnused() {
      rasters.forEach(function (entry, key) {
        if (frame - entry.lastUsed > kUnusedFramesKept) rasters.delete(key);
      });
      asked.forEach(function (last, key) {
        if (frame - last > kUnusedFramesKept) asked.delete(key);
      });
      const kept = new Map();
      tints.forEach(function (copies, source) {
        copies.forEach(function (entry, key) {
          if (frame - entry.lastUsed > kUnusedFramesKept) copies.delete(key);
        });
        if (copies.size > 0) kept.set(source, copies);
      });
      tints = kept;
    }

    return {
      setText: function (id, text) {
        texts[id] = text;
      },
      // The visible area (the canvas and what the page shows beyond it) is
      // (left, top) to (right, bottom) in device pixels; what reaches past it
      // stays out of the bars.
      draw: function (block, count, width, height, left, top, right, bottom) {
        ++frame;
        const canvas = Module.canvas;
        if (canvas.width !== width || canvas.height !== height) {
          canvas.width = width;
          canvas.height = height;
        }
        if (!context) context = canvas.getContext('2d', { alpha: false });
        const c = context;
        c.setTransform(1, 0, 0, 1, 0, 0);
        c.globalAlpha = 1;
        c.fillStyle = kBarColour;
        c.fillRect(0, 0, width, height);
        c.save();
        c.beginPath();
        c.rect(left, top, right - left, bottom - top);
        c.clip();
        c.imageSmoothingQuality = 'high';
        for (let i = 0; i < count; ++i) {
          const o = i * kFloatsPerItem;
          if (block[o] === 1) {
            drawLabel(c, block, o);
          } else {
            drawPicture(c, block, o);
          }
        }
        c.restore();
        dropUnused();
        if (Module.onDrawn) Module.onDrawn(count);
      },
      rasterCount: function () {
        return rasters.size;
      },
    };
  })();

  // ----- Input -------------------------------------------------------------
  const input = (function () {
    let target = 0;
    let listening = false;
    // Where a pointer that the browser took away is released: far outside
    // the canvas, so the press it ends clicks nothing.
    const kNowhere = -1e6;

    function send(event, pressed, x, y) {
      if (!target) return;
      const canvas = Module.canvas;
      const ratio = canvas.width / Math.max(1, canvas.clientWidth);
      const box = canvas.getBoundingClientRect();
      Module._kelvora_web_pointer(target, pressed ? 1 : 0, event.pointerId,
                                  x === undefined ? (event.clientX - box.left) * ratio : x,
                                  y === undefined ? (event.clientY - box.top) * ratio : y,
                                  canvas.width, canvas.height);
    }

    function listen() {
      if (listening) return;
      listening = true;
      const canvas = Module.canvas;
      canvas.addEventListener('pointerdown', function (event) {
        if (event.pointerType === 'mouse' && event.button !== 0) return;
        event.preventDefault();
        try {
          canvas.setPointerCapture(event.pointerId);
        } catch (e) {
          // A pointer that is already gone is released by its own event.
        }
        send(event, true);
      });
      canvas.addEventListener('pointerup', function (event) {
        if (event.pointerType === 'mouse' && event.button !== 0) return;
        event.preventDefault();
        send(event, false);
      });
      canvas.addEventListener('pointercancel', function (event) {
        send(event, false, kNowhere, kNowhere);
      });
      // No long-press menu, no selection, no drag of the canvas' picture.
      for (const name of ['contextmenu', 'selectstart', 'dragstart']) {
        window.addEventListener(name, function (event) {
          event.preventDefault();
        });
      }
      // Touches are the game's; the page never scrolls or zooms with them.
      canvas.addEventListener('touchstart', function (event) {
        event.preventDefault();
      }, { passive: false });
      canvas.addEventListener('touchmove', function (event) {
        event.preventDefault();
      }, { passive: false });
      window.addEventListener('keydown', function (event) {
        if (event.key === 'Escape' && !event.repeat) {
          event.preventDefault();
          back();
        }
      });
      // The browser's Back button is the game's back key: a guard entry in
      // the history takes each Back, and is put back at once, so Back never
      // leaves the page while the game runs.
      // (A reload stays on the guard entry; it needs no second one.)
      if (!history.state || !history.state.kelvora) history.pushState({ kelvora: true }, '');
      window.addEventListener('popstate', function () {
        history.pushState({ kelvora: true }, '');
        back();
      });
      // A hidden page (another tab, the phone's home screen) is the game
      // going to the background. A hidden page runs no animation frames, so
      // Module.onHidden runs the one frame that takes the news at once: the
      // game pauses before its time can move on.
      document.addEventListener('visibilitychange', function () {
        if (!document.hidden || !target) return;
        Module._kelvora_web_background(target);
        if (Module.onHidden) Module.onHidden();
      });
    }

    function back() {
      if (target) Module._kelvora_web_back(target);
    }

    return {
      attach: function (pointer) {
        target = pointer;
        if (pointer) listen();
      },
      // The player cannot play for now (the phone turned on its side): the
      // game takes it as going to the background, and a match pauses.
      away: function () {
        if (target) Module._kelvora_web_background(target);
      },
    };
  })();

  // ----- Sound -------------------------------------------------------------
  const audio = (function () {
    // The effect playing on each channel (engine/services/EffectChannels.h
    // picks the channel); a new effect on a busy channel cuts its effect.
    const channels = new Map();
    // The music: the track wanted (none: ''), its decoded buffers by name
    // (its level is the file's own), and the looping source while it
    // sounds. A hidden page's music is suspended with the page's audio and
    // goes on where it was.
    let wantedTrack = '';
    const tracks = new Map();
    let musicSource = null;
    let listening = false;

    function stop(channel) {
      const source = channels.get(channel);
      if (!source) return;
      channels.delete(channel);
      try {
        source.stop();
      } catch (e) {
        // Already ended.
      }
    }

    function stopMusic() {
      if (!musicSource) return;
      const source = musicSource;
      musicSource = null;
      try {
        source.stop();
      } catch (e) {
        // Already ended.
      }
    }

    // Starts the wanted track once its buffer is here and the page's audio
    // is unlocked; called again whenever either changes.
    function startMusic() {
      const context = Module.audioContext;
      const buffer = tracks.get(wantedTrack);
      if (musicSource || !wantedTrack || !buffer || !context || context.state !== 'running') return;
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = true;
      source.connect(context.destination);
      musicSource = source;
      source.start();
    }

    // The track is fetched the first time it is wanted, after the first
    // frame; one that cannot be had is one warning and no music.
    function fetchTrack(context, name) {
      if (tracks.has(name)) return;
      tracks.set(name, null);
      fetch(Module.ofThisBuild ? Module.ofThisBuild('music/' + name + '.wav') : 'music/' + name + '.wav')
        .then(function (response) {
          if (!response.ok) throw new Error('status ' + response.status);
          return response.arrayBuffer();
        })
        .then(function (bytes) {
          return context.decodeAudioData(bytes);
        })
        .then(function (buffer) {
          tracks.set(name, buffer);
          startMusic();
        }, function (error) {
          warnOnce('music ' + name, 'the music music/' + name + '.wav cannot be played (' + error + ')');
        });
    }

    function listen(context) {
      if (listening) return;
      listening = true;
      // The first touch unlocks the context (web/page.js): the music starts then.
      context.addEventListener('statechange', startMusic);
      let suspended = false;
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'hidden' && musicSource && context.state === 'running') {
          suspended = true;
          context.suspend();
        } else if (document.visibilityState !== 'hidden' && suspended) {
          suspended = false;
          context.resume();
        }
      });
    }

    return {
      play: function (name, channel) {
        const context = Module.audioContext;
        const buffer = Module.sounds ? Module.sounds[name] : null;
        stop(channel);
        if (!context || context.state !== 'running') return;
        if (!buffer) {
          warnOnce('sound ' + name, 'the sound "' + name + '" is missing; it is not played');
          return;
        }
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.connect(context.destination);
        source.onended = function () {
          if (channels.get(channel) === source) channels.delete(channel);
        };
        channels.set(channel, source);
        source.start();
      },
      stop: stop,
      playing: function (channel) {
        return channels.has(channel);
      },
      // '' stops the music.
      music: function (name) {
        const context = Module.audioContext;
        if (name === wantedTrack) return;
        wantedTrack = name;
        stopMusic();
        if (!context || !name) return;
        listen(context);
        fetchTrack(context, name);
        startMusic();
      },
      musicPlaying: function () {
        return musicSource !== null;
      },
    };
  })();

  // ----- Keeping the screen awake ------------------------------------------
  // The Screen Wake Lock, held while the game wants the screen awake and the
  // page is shown: the browser lets go of it when the page is hidden, so it
  // is asked for again on every return. A browser without it, or one that
  // refuses it, leaves the screen to dim as it will, with one log line.
  const wake = (function () {
    let wanted = false;
    let lock = null;
    let asking = false;
    let listening = false;
    // A refused request is asked again at the player's next touch or key, as
    // a browser may grant it only in answer to one; refused then too, it is
    // not asked again.
    let askAtGesture = false;
    let refused = false;
    let said = false;

    function say(text) {
      if (said) return;
      said = true;
      console.log('kelvora: ' + text);
    }

    function letGo() {
      if (!lock) return;
      const held = lock;
      lock = null;
      held.release().catch(function () {
        // Released already.
      });
    }

    function ask(atGesture) {
      if (!wanted || lock || asking || refused || document.hidden) return;
      if (!navigator.wakeLock || !navigator.wakeLock.request) {
        say('this browser cannot keep the screen awake; it may dim during a match');
        return;
      }
      asking = true;
      navigator.wakeLock.request('screen').then(function (sentinel) {
        asking = false;
        lock = sentinel;
        sentinel.addEventListener('release', function () {
          if (lock === sentinel) lock = null;
        });
        // The game stopped wanting it while the browser was deciding.
        if (!wanted) letGo();
      }, function (error) {
        asking = false;
        say('the browser will not keep the screen awake (' + (error && error.name ? error.name : error) +
            '); it may dim during a match');
        if (atGesture) {
          refused = true;
        } else {
          askAtGesture = true;
        }
      });
    }

    function listen() {
      if (listening) return;
      listening = true;
      document.addEventListener('visibilitychange', function () {
        if (!document.hidden) ask(false);
      });
      const gesture = function () {
        if (!askAtGesture) return;
        askAtGesture = false;
        ask(true);
      };
      for (const name of ['pointerdown', 'keydown']) window.addEventListener(name, gesture, { capture: true });
    }

    return {
      keepAwake: function (on) {
        wanted = on;
        listen();
        if (on) {
          ask(false);
        } else {
          letGo();
        }
      },
    };
  })();

  // ----- Application services ---------------------------------------------
  const app = (function () {
    let target = 0;
    return {
      attach: function (pointer) {
        target = pointer;
      },
      // In a new tab, which knows nothing of this page.
      open: function (url) {
        const tab = window.open(url, '_blank');
        if (!tab) return false;
        try {
          tab.opener = null;
        } catch (e) {
          // A tab of another origin keeps its own opener.
        }
        return true;
      },
      copy: function (text) {
        if (!window.isSecureContext || !navigator.clipboard || !navigator.clipboard.writeText) return false;
        navigator.clipboard.writeText(text).catch(function (error) {
          console.warn('kelvora: the browser refused the clipboard: ' + error);
          if (target) Module._kelvora_web_copy_refused(target);
        });
        return true;
      },
    };
  })();

  // ----- The plugin's answers ----------------------------------------------
  const plugin = (function () {
    let bridge = 0;
    let listening = false;

    function report() {
      if (bridge) Module._kelvora_web_online(bridge, navigator.onLine ? 1 : 0);
    }

    return {
      attach: function (pointer) {
        bridge = pointer;
        if (!pointer || listening) return;
        listening = true;
        window.addEventListener('online', report);
        window.addEventListener('offline', report);
      },
      online: function () {
        return navigator.onLine;
      },
      // The region of the browser's first language: "US" for "en-US".
      country: function () {
        const language = (navigator.languages && navigator.languages[0]) || navigator.language || '';
        try {
          return new Intl.Locale(language).region || '';
        } catch (e) {
          return '';
        }
      },
      // The share sheet where the browser has one; false sends the text to
      // the clipboard instead.
      share: function (title, text) {
        if (!navigator.share) return false;
        navigator.share({ title: title, text: text }).catch(function () {
          // The player closed the sheet.
        });
        return true;
      },
    };
  })();

  // ----- Stored files --------------------------------------------------------
  const storage = (function () {
    // What storage holds for each file, as last read or written.
    const stored = new Map();
    // Set when another tab of the page changed a stored file since the last sync.
    let changedElsewhere = false;

    function plainName(name) {
      return name.length > 0 && name !== '.' && name !== '..' && name.indexOf('/') < 0;
    }

    function files(folder) {
      return FS.readdir(folder).filter(function (name) {
        // A temporary file of a write in progress is never kept.
        if (!plainName(name) || name.indexOf('.tmp-') >= 0) return false;
        return FS.isFile(FS.stat(folder + '/' + name).mode);
      });
    }

    function take(folder, name, text) {
      const path = folder + '/' + name;
      if (text === null) {
        if (FS.analyzePath(path).exists) FS.unlink(path);
        stored.delete(name);
      } else {
        FS.writeFile(path, text);
        stored.set(name, text);
      }
    }

    // Another tab's write reaches this tab's folder at once, so this tab's
    // next write merges with it rather than writing over it; the sync after
    // tells the game to read its settings again. (A tab never hears of its
    // own writes.)
    function follow(local, folder, prefix) {
      window.addEventListener('storage', function (event) {
        if (event.storageArea !== local) return;
        if (event.key === null) {
          for (const name of Array.from(stored.keys())) take(folder, name, null);
        } else if (event.key.indexOf(prefix) === 0 && plainName(event.key.substring(prefix.length))) {
          take(folder, event.key.substring(prefix.length), event.newValue);
        } else {
          return;
        }
        changedElsewhere = true;
      });
    }

    return {
      restore: function (folder, prefix) {
        let local;
        try {
          local = window.localStorage;
          local.getItem(prefix);
        } catch (e) {
          return false;
        }
        if (!local) return false;
        for (let i = 0; i < local.length; ++i) {
          const key = local.key(i);
          if (!key || key.indexOf(prefix) !== 0) continue;
          const name = key.substring(prefix.length);
          if (!plainName(name)) continue;
          take(folder, name, local.getItem(key));
        }
        follow(local, folder, prefix);
        return true;
      },
      // Bit 1: every changed file was stored (none met a full storage); bit
      // 2: another tab changed a stored file since the last sync.
      sync: function (folder, prefix) {
        const local = window.localStorage;
        const present = new Set(files(folder));
        // Entries of files that are gone go first, so that a file renamed
        // (a damaged one kept aside) finds the room its old entry held.
        for (const name of Array.from(stored.keys())) {
          if (present.has(name)) continue;
          local.removeItem(prefix + name);
          stored.delete(name);
        }
        let ok = true;
        for (const name of present) {
          const text = FS.readFile(folder + '/' + name, { encoding: 'utf8' });
          if (stored.get(name) === text) continue;
          try {
            local.setItem(prefix + name, text);
            stored.set(name, text);
          } catch (e) {
            ok = false;
          }
        }
        const status = (ok ? 1 : 0) | (changedElsewhere ? 2 : 0);
        changedElsewhere = false;
        return status;
      },
    };
  })();

  return {
    renderer: renderer,
    input: input,
    wake: wake,
    audio: audio,
    app: app,
    plugin: plugin,
    storage: storage,
    // The game's log on the page's console: warnings as warnings.
    console: function (text, error) {
      for (const line of text.split('\n')) {
        if (error) {
          console.error(line);
        } else if (line.indexOf('log warning:') === 0) {
          console.warn(line);
        } else {
          console.log(line);
        }
      }
    },
  };
})();
