// The page around the game: loads the pictures, sounds and font, starts the
// game once they are in, runs a frame on every animation frame while the
// page is shown (and one as it is hidden, which pauses a match), offers a
// new build once the service worker has taken it in (a banner that reloads
// the page, shown only while no match runs), covers the game with a card
// while the phone is held on its side (which pauses a match), passes the
// device's safe-area insets to the game, and offers the script entry
// tests and bug reports use:
//
//   index.html?seed=N   seeds the match as the runner's --seed does (1 by default)
//   kelvora.ready       a promise, resolved once the home screen is drawn
//   kelvora.run(text)   a fresh game with the page's seed and the stored
//                       settings plays the script's lines (the headless
//                       runner's commands) in frames of 1/60 s, drawing as it
//                       goes; resolves to what the runner would print (log
//                       and state lines) and leaves the page playing live
//                       from where it stopped; a bad line rejects with the
//                       runner's message
//   kelvora.state()     the runner's snapshot of the game, as an object
(function () {
  'use strict';

  // A frame after a long pause (a hidden page, a stall) is clamped by the
  // engine; the first frame after one is this long.
  const kFirstFrameSeconds = 1 / 60;
  // While a script plays, the page gets to draw at least this often.
  const kScriptSliceMs = 12;

  const canvas = document.getElementById('game');
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const updateBanner = document.getElementById('update');
  const safeProbe = document.getElementById('safe');
  const turnCard = document.getElementById('turn');

  // The build this page belongs to: every file it loads is named with it,
  // so that the service worker never answers with another build's copy.
  const build = document.querySelector('meta[name="kelvora-build"]').content;
  function ofThisBuild(path) {
    return path + '?v=' + build;
  }

  let resolveReady;
  let rejectReady;
  const ready = new Promise(function (resolve, reject) {
    resolveReady = resolve;
    rejectReady = reject;
  });

  let module = null;
  let game = 0;
  let scripting = false;
  let scripts = Promise.resolve();

  function seedOf(text) {
    if (text === null || !/^\d{1,15}$/.test(text)) {
      if (text !== null) console.warn('kelvora: the seed "' + text + '" is not a whole number; 1 it is');
      return 1;
    }
    return Number(text);
  }
  const seed = seedOf(new URLSearchParams(location.search).get('seed'));

  function fail(message) {
    loading.classList.add('failed');
    loading.textContent = message;
    console.error('kelvora: ' + message);
    rejectReady(new Error(message));
  }

  function pixelSize() {
    const ratio = window.devicePixelRatio || 1;
    return [Math.max(1, Math.round(canvas.clientWidth * ratio)), Math.max(1, Math.round(canvas.clientHeight * ratio))];
  }

  function takeText(pointer) {
    const text = module.UTF8ToString(pointer);
    module._free(pointer);
    return text;
  }

  // ----- Loading ------------------------------------------------------------
  let loaded = 0;
  let total = 1;
  function progress() {
    ++loaded;
    fill.style.width = Math.round((100 * loaded) / total) + '%';
  }

  function loadPicture(name) {
    const image = new Image();
    image.decoding = 'async';
    image.src = ofThisBuild('pictures/' + name + '.svg');
    // A picture that cannot be had is one warning; the game plays on and
    // leaves it out, as the desktop does.
    return image.decode().then(function () {
      progress();
      return [name, image];
    }, function () {
      console.warn('kelvora: the picture pictures/' + name + '.svg could not be loaded; it is not drawn');
      progress();
      return [name, null];
    });
  }

  // A sound that cannot be had is one warning; the game plays on without it.
  function loadSound(context, name) {
    return fetch(ofThisBuild('sounds/' + name + '.wav'))
      .then(function (response) {
        if (!response.ok) throw new Error('status ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (bytes) {
        return context.decodeAudioData(bytes);
      })
      .then(function (buffer) {
        progress();
        return [name, buffer];
      }, function (error) {
        console.warn('kelvora: the sound sounds/' + name + '.wav cannot be played (' + error + ')');
        progress();
        return [name, null];
      });
  }

  // The display face, which every label names first (engine/web/html5.js),
  // and DejaVu Sans, which draws only what the display face lacks: the
  // browser fetches it when a label first needs it, so the page waits for
  // the display face alone.
  const kDisplayFaces = [['Comfortaa', 'normal', 'Comfortaa-Regular.ttf'], ['Comfortaa', 'bold', 'Comfortaa-Bold.ttf']];
  const kFallbackFaces = [['DejaVu Sans', 'normal', 'DejaVuSans.ttf'], ['DejaVu Sans', 'bold', 'DejaVuSans-Bold.ttf']];

  function fontFace(face) {
    return new FontFace(face[0], 'url(' + ofThisBuild('fonts/' + face[2]) + ')', { weight: face[1] });
  }

  function loadFonts() {
    for (const face of kFallbackFaces) document.fonts.add(fontFace(face));
    return Promise.all(kDisplayFaces.map(function (face) {
      return fontFace(face).load().then(function (done) {
        document.fonts.add(done);
        progress();
      }, function () {
        console.warn('kelvora: the font fonts/' + face[2] + ' could not be loaded; labels use the browser\'s own');
        progress();
      });
    }));
  }

  // Browsers start audio locked; the player's first touch or key opens it.
  function unlockAudioOnFirstTouch(context) {
    const unlock = function () {
      if (context.state !== 'running') context.resume();
    };
    for (const name of ['pointerdown', 'keydown', 'touchend']) {
      window.addEventListener(name, unlock, { capture: true });
    }
  }

  function load() {
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    const context = AudioContext ? new AudioContext() : null;
    if (context) {
      unlockAudioOnFirstTouch(context);
    } else {
      console.warn('kelvora: this browser has no WebAudio; the game plays without sound');
    }
    return fetch(ofThisBuild('assets.json'))
      .then(function (response) {
        if (!response.ok) throw new Error('the list of the game\'s files (assets.json) could not be loaded');
        return response.json();
      })
      .then(function (assets) {
        total = assets.pictures.length + (context ? assets.sounds.length : 0) + kDisplayFaces.length;
        return Promise.all([
          Promise.all(assets.pictures.map(loadPicture)),
          context ? Promise.all(assets.sounds.map(function (name) { return loadSound(context, name); })) : [],
          loadFonts(),
        ]);
      })
      .then(function (parts) {
        return {
          pictures: Object.fromEntries(parts[0].filter(function (entry) { return entry[1] !== null; })),
          sounds: Object.fromEntries(parts[1].filter(function (entry) { return entry[1] !== null; })),
          audioContext: context,
        };
      });
  }

  // ----- Frames ---------------------------------------------------------------
  let last = null;
  let frameRequest = 0;

  // One live frame of the real time since the last one.
  function liveFrame(now) {
    const seconds = last === null ? kFirstFrameSeconds : (now - last) / 1000;
    last = now;
    followUpdate();
    followShape();
    if (scripting) return;
    const size = pixelSize();
    module._kelvora_frame(game, seconds, size[0], size[1]);
  }

  // ----- The page's shape -------------------------------------------------------
  // A phone held on its side: wider than tall, on a touch screen or a page
  // too short for the field. A desktop window is wide but tall enough.
  const sideways = window.matchMedia('(orientation: landscape) and ((pointer: coarse) or (max-height: 540px))');

  // The safe area and the turned card follow the page's shape, read again
  // only after it changed (reading the probe's style costs a style pass): the
  // insets as device pixels, from the probe's padding.
  let shapeChanged = true;
  const noteShapeChange = function () { shapeChanged = true; };
  window.addEventListener('resize', noteShapeChange);
  sideways.addEventListener('change', noteShapeChange);

  function followShape() {
    if (!shapeChanged) return;
    shapeChanged = false;
    const style = getComputedStyle(safeProbe);
    const ratio = window.devicePixelRatio || 1;
    const inset = function (side) { return (parseFloat(style['padding' + side]) || 0) * ratio; };
    module._kelvora_insets(game, inset('Top'), inset('Right'), inset('Bottom'), inset('Left'));
    const turned = sideways.matches;
    if (turnCard.hidden !== turned) return;
    turnCard.hidden = !turned;
    // Turned on its side, a match pauses as the pause button would, and
    // stays paused when turned back until the player resumes.
    if (turned) module.html5.input.away();
  }

  function tick(now) {
    frameRequest = requestAnimationFrame(tick);
    liveFrame(now);
  }

  // The input has just been told that the page is hidden; a hidden page runs
  // no animation frames, so this frame takes the news now, and a match
  // pauses before any of its time passes unseen. (A script that is playing
  // leaves the news to the first live frame after it.)
  function takeTheNewsOfHiding() {
    if (game) liveFrame(performance.now());
  }

  // A hidden page runs no frames; coming back continues from where it was.
  function startFrames() {
    if (frameRequest || document.hidden) return;
    last = null;
    frameRequest = requestAnimationFrame(tick);
  }
  function stopFrames() {
    cancelAnimationFrame(frameRequest);
    frameRequest = 0;
  }
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      stopFrames();
    } else {
      startFrames();
    }
  });

  // ----- Scripts --------------------------------------------------------------
  function nextFrame() {
    return new Promise(function (resolve) {
      requestAnimationFrame(function () { resolve(); });
    });
  }

  async function play(text) {
    await ready;
    scripting = true;
    try {
      if (!module._kelvora_script_begin(game)) throw new Error(takeText(module._kelvora_script_error(game)).trim());
      const lines = String(text).split('\n');
      let sliceStart = performance.now();
      for (let i = 0; i < lines.length && !module._kelvora_script_over(game); ++i) {
        const size = pixelSize();
        const status = module.ccall('kelvora_script_line', 'number', ['number', 'string', 'number', 'number', 'number'],
                                    [game, lines[i], i + 1, size[0], size[1]]);
        if (status !== 0) {
          const message = takeText(module._kelvora_script_error(game)).trim();
          takeText(module._kelvora_script_output(game));
          throw new Error(message);
        }
        if (performance.now() - sliceStart > kScriptSliceMs) {
          await nextFrame();
          sliceStart = performance.now();
        }
      }
      return takeText(module._kelvora_script_output(game));
    } finally {
      module._kelvora_script_end(game);
      scripting = false;
      last = null;
    }
  }

  window.kelvora = {
    ready: ready,
    seed: seed,
    run: function (text) {
      // One script at a time, in the order they were asked for.
      const result = scripts.then(function () { return play(text); });
      scripts = result.catch(function () {});
      return result;
    },
    state: function () {
      if (!game) return null;
      return JSON.parse(takeText(module._kelvora_state(game)));
    },
  };

  // ----- Updates --------------------------------------------------------------
  // The service worker (sw.js) keeps the game for offline play and takes a
  // new build in once it is out, in a cache named by the build, dropping the
  // one before. The page asks for a new build as it loads and whenever it is
  // shown again; once one has taken over, the banner offers it, while no
  // match runs (a reload would end it), and a tap reloads.
  // What the service worker answers with its build's id.
  const kBuildQuestion = 'build?';
  let updateReady = false;

  function matchRunning() {
    return scripting || (game !== 0 && module._kelvora_match_running(game) !== 0);
  }

  // Once a frame: the banner shows exactly while it can be tapped.
  function followUpdate() {
    const show = updateReady && !matchRunning();
    if (updateBanner.hidden === show) updateBanner.hidden = !show;
  }

  function keepUpToDate(workers) {
    workers.register('sw.js').then(function (registration) {
      // Offline, or the server away: the next showing asks again.
      const ask = function () { registration.update().catch(function () {}); };
      ask();
      document.addEventListener('visibilitychange', function () {
        if (!document.hidden) ask();
      });
    }, function (error) {
      console.warn('kelvora: the game cannot be kept for offline play here (' + error + ')');
    });
    // A worker took over: the first one, one of this page's build (the page
    // came from the network before its worker was in), or a newer build's.
    workers.addEventListener('controllerchange', function () {
      const worker = workers.controller;
      if (!worker) return;
      const answer = new MessageChannel();
      answer.port1.onmessage = function (event) {
        if (event.data !== build) updateReady = true;
      };
      worker.postMessage(kBuildQuestion, [answer.port2]);
    });
    updateBanner.addEventListener('click', function () {
      if (!matchRunning()) location.reload();
    });
  }

  // ----- Start ----------------------------------------------------------------
  if ('serviceWorker' in navigator && window.isSecureContext) keepUpToDate(navigator.serviceWorker);

  load()
    .then(function (assets) {
      let drawn = false;
      return createKelvora({
        canvas: canvas,
        locateFile: function (path, folder) { return folder + ofThisBuild(path); },
        pictures: assets.pictures,
        sounds: assets.sounds,
        audioContext: assets.audioContext,
        ofThisBuild: ofThisBuild,
        onDrawn: function () {
          if (drawn) return;
          drawn = true;
          loading.remove();
          resolveReady();
        },
        onHidden: takeTheNewsOfHiding,
        print: function (text) { console.log(text); },
        printErr: function (text) { console.error(text); },
      });
    })
    .then(function (instance) {
      module = instance;
      game = module._kelvora_start(seed);
      if (!game) throw new Error('the game could not start; the console says why');
      startFrames();
    })
    .catch(function (error) {
      fail(error.message || String(error));
    });
})();
