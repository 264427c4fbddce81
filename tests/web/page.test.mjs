// The web build's page in Debian's Chromium, one case per run:
//   node tests/web/page.test.mjs CASE
// with KELVORA_SITE (the built page's folder) and, for the scripted match,
// KELVORA_BINARY (the native runner), for the online match KELVORA_RELAY
// (the relay program). Every wait is on the page's own promises or on a
// condition of the game's state, never on a length of time.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { serve } from '../../web/serve.mjs';
import { kPhone, launch, phonePage } from './browser.mjs';

const kSite = process.env.KELVORA_SITE || 'build/web';
const kGoldenFolder = new URL('../sdl/golden/', import.meta.url);
// As the desktop's golden pictures are compared (tests/sdl): each channel
// within this much, on a share of the pixels below.
const kTolerance = 24;
// The browser's font engine draws the glyphs' edges a little unlike
// SDL_ttf's, and the win screen is mostly text.
const kRequiredShareOfText = 0.975;
// The home screen's title and captions: the browser's glyphs run about 2%
// narrower, which a left-aligned caption gathers at its right end.
const kRequiredShareOfHome = 0.985;
// Seed 1, as the desktop's test plays: its win screen comes at the first
// whole second the match is over (213 s), then two more seconds.
const kSecondsToTheWin = 213;
const kGoldenScreens = [
  { name: 'home', panel: 'home', script: 'run 2', share: kRequiredShareOfHome },
  { name: 'win', panel: 'win', share: kRequiredShareOfText,
    script: 'frames 1\nclick ComputerBtnClick\n' + 'run 1\n'.repeat(kSecondsToTheWin) + 'run 2' },
];
// The desktop's golden pictures are of a 540 × 960 window.
const kGoldenSize = { viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 };
const kStorageKey = 'kelvora:settings.json';
// The most of a damaged entry the page keeps aside (engine/web/StorageMirror.h).
const kMaxKeptAsideBytes = 1024 * 1024;

// The side-1 and side-2 ends of the middle lane, as fractions of a
// 540 × 960 canvas (the script's layout, letterboxed into the page).
const kLaneEnds = { side1: { x: 0.5, y: 0.84 }, side2: { x: 0.5, y: 0.17 } };
// The home screen's "Computer" button, in the same fractions.
const kComputerButton = { x: 0.5, y: 0.58 };
const kShareButton = { x: 360 / 540, y: 896 / 960 };
const kSoundButton = { x: 180 / 540, y: 896 / 960 };

// A computer match that the computer wins, with the player never tapping.
const kComputerMatch = 'frames 1\nclick ComputerBtnClick\nrun 300\nstate\n';
// A local match that side 1 wins: it sends a sheep every half second,
// side 2 one every two seconds.
const kLocalMatch = ['frames 1', 'click LocalBtnClick', 'run 0.5',
  ...Array.from({ length: 600 }, (_, i) => (i % 4 === 0 ? [`lane 1 ${i % 5}`, `lane 2 ${(i * 3) % 5}`] : [`lane 1 ${i % 5}`])
    .concat('run 0.5').join('\n')), 'state', ''].join('\n');

// Run before the page's own scripts: the page's visibility under the test's
// hand (headless Chromium never hides a page), held back animation frames
// while it is hidden as a browser holds them, and a Screen Wake Lock that
// records what is asked of it and is let go of on hiding as a browser lets
// go of it: `way` is "granted", "refused" (every request rejected) or
// "missing" (no navigator.wakeLock).
function emulateVisibilityAndWakeLock(way) {
  let hidden = false;
  Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(Document.prototype, 'visibilityState', { configurable: true,
    get: () => (hidden ? 'hidden' : 'visible') });
  const browserFrame = window.requestAnimationFrame.bind(window);
  const waiting = new Map();
  let nextId = 1;
  let asked = false;
  const ask = () => {
    if (asked || hidden) return;
    asked = true;
    browserFrame((now) => {
      asked = false;
      if (hidden) return;
      const due = Array.from(waiting.values());
      waiting.clear();
      for (const callback of due) callback(now);
    });
  };
  window.requestAnimationFrame = (callback) => {
    waiting.set(nextId, callback);
    ask();
    return nextId++;
  };
  window.cancelAnimationFrame = (id) => waiting.delete(id);

  window.wakeLog = [];
  let held = null;
  const lock = {
    request(type) {
      window.wakeLog.push('request ' + type);
      if (way === 'refused') return Promise.reject(new DOMException('not now', 'NotAllowedError'));
      const sentinel = new EventTarget();
      sentinel.release = () => {
        if (held === sentinel) {
          held = null;
          window.wakeLog.push('release');
          sentinel.dispatchEvent(new Event('release'));
        }
        return Promise.resolve();
      };
      held = sentinel;
      return Promise.resolve(sentinel);
    },
  };
  if (way === 'missing') {
    delete Navigator.prototype.wakeLock;
  } else {
    Object.defineProperty(Navigator.prototype, 'wakeLock', { configurable: true, get: () => lock });
  }
  window.wakeLockHeld = () => held !== null;
  window.setHidden = (value) => {
    hidden = value;
    if (hidden && held) held.release();
    document.dispatchEvent(new Event('visibilitychange'));
    ask();
  };
}

async function openPage(browser, url, options = {}) {
  const opened = await phonePage(browser, options);
  await opened.page.goto(url);
  await opened.page.evaluate(() => window.kelvora.ready);
  return opened;
}

function state(page) {
  return page.evaluate(() => window.kelvora.state());
}

// Resolves after the page has drawn `count` more animation frames.
function frames(page, count) {
  return page.evaluate((n) => new Promise((done) => {
    const next = (left) => (left === 0 ? done() : requestAnimationFrame(() => next(left - 1)));
    next(n);
  }), count);
}

// The page's canvas in the letterboxed area of a 540 × 960 layout: from
// fractions of that layout to page coordinates.
async function layoutPoint(page, fraction) {
  return page.evaluate((f) => {
    const box = document.getElementById('game').getBoundingClientRect();
    const scale = Math.min(box.width / 540, box.height / 960);
    const left = box.left + (box.width - 540 * scale) / 2;
    const top = box.top + (box.height - 960 * scale) / 2;
    return { x: left + f.x * 540 * scale, y: top + f.y * 960 * scale };
  }, fraction);
}

// Compares two PNG pictures in the browser (it decodes them); resolves to
// the share of pixels whose every channel is within the tolerance.
async function closeShare(browser, actual, expected) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async ({ a, b, tolerance }) => {
      const decode = async (base64) => {
        const image = new Image();
        image.src = 'data:image/png;base64,' + base64;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const c = canvas.getContext('2d');
        c.drawImage(image, 0, 0);
        return c.getImageData(0, 0, image.width, image.height);
      };
      const [x, y] = [await decode(a), await decode(b)];
      if (x.width !== y.width || x.height !== y.height) return -1;
      let close = 0;
      for (let i = 0; i < x.data.length; i += 4) {
        let ok = true;
        for (let k = 0; k < 3; ++k) ok = ok && Math.abs(x.data[i + k] - y.data[i + k]) <= tolerance;
        if (ok) ++close;
      }
      return close / (x.width * x.height);
    }, { a: actual.toString('base64'), b: expected.toString('base64'), tolerance: kTolerance });
  } finally {
    await page.close();
  }
}

// What the native headless runner prints for the script, seed and a fresh
// data folder.
function nativeRun(script, seed) {
  const binary = process.env.KELVORA_BINARY;
  assert.ok(binary, 'KELVORA_BINARY names the native runner');
  const folder = mkdtempSync(join(tmpdir(), 'kelvora-web-'));
  try {
    const file = join(folder, 'script.txt');
    writeFileSync(file, script);
    return execFileSync(binary, ['--headless', '--seed', String(seed), '--data-dir', join(folder, 'data'),
      '--script', file], { encoding: 'utf8' });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

function lastState(output) {
  const line = output.trimEnd().split('\n').reverse().find((text) => text.startsWith('state '));
  return JSON.parse(line.substring('state '.length));
}

const cases = {
  // The page loads without a console error and shows the desktop's golden
  // screens: the home screen two seconds in, and the win screen of the
  // computer's match, reached as the desktop's test reaches them.
  async golden_screens({ browser, url }) {
    const { page, messages, errors } = await openPage(browser, url, kGoldenSize);
    for (const screen of kGoldenScreens) {
      // The canvas as the script's last frame left it, before the page's
      // next live frame can draw over it (the canvas fills the page).
      const shot = Buffer.from(await page.evaluate(async (script) => {
        await window.kelvora.run(script);
        return document.getElementById('game').toDataURL('image/png').split(',')[1];
      }, screen.script), 'base64');
      assert.equal((await state(page)).panels[screen.panel], true, screen.name);
      const share = await closeShare(browser, shot, readFileSync(new URL(screen.name + '.png', kGoldenFolder)));
      console.log(`${screen.name}: ${(100 * share).toFixed(2)}% of the pixels within ${kTolerance}`);
      const output = process.env.KELVORA_TEST_OUTPUT;
      if (share < screen.share && output) writeFileSync(join(output, `web_${screen.name}.actual.png`), shot);
      assert.ok(share >= screen.share, `${screen.name} matches its golden picture on ${share} of the pixels`);
    }
    assert.deepEqual(errors(), [], JSON.stringify(messages));
  },

  // A picture the server cannot give is one warning naming it; the game
  // starts without it.
  async missing_picture({ browser, url }) {
    const { page, messages, errors } = await phonePage(browser, kPhone);
    await page.route('**/pictures/cloud.svg?*', (route) => route.fulfill({ status: 404, body: 'not found' }));
    await page.goto(url);
    await page.evaluate(() => window.kelvora.ready);
    const warnings = messages.filter((m) => m.type === 'warning' && m.text.includes('pictures/cloud.svg'));
    assert.equal(warnings.length, 1, JSON.stringify(messages));
    assert.equal((await state(page)).panels.home, true);
    // The browser's own line about the failed request is not the game's.
    assert.deepEqual(errors().filter((m) => !m.text.includes('404')), [], JSON.stringify(messages));
  },

  // One finger in a lane of each side, at once: each side launches a sheep.
  async two_fingers({ browser, url }) {
    const { page, context } = await openPage(browser, url, kPhone);
    await page.evaluate(() => window.kelvora.run('frames 1\nclick LocalBtnClick\nrun 1'));
    assert.equal((await state(page)).sheep.length, 0);
    const [one, two] = [await layoutPoint(page, kLaneEnds.side1), await layoutPoint(page, kLaneEnds.side2)];
    const cdp = await context.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
      touchPoints: [{ x: one.x, y: one.y, id: 1 }, { x: two.x, y: two.y, id: 2 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForFunction(() => {
      const sides = window.kelvora.state().sheep.map((sheep) => sheep.side);
      return sides.includes(1) && sides.includes(2);
    });
  },

  // A player's touch unlocks the page's audio and the game's clips play
  // through WebAudio; with the sound switched off they do not. (The music's
  // looping source has its own switch and is not counted.)
  async sound({ browser, url }) {
    const { page } = await phonePage(browser, kPhone);
    await page.addInitScript(() => {
      window.soundStarts = 0;
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (...args) {
        if (!this.loop) ++window.soundStarts;
        return start.apply(this, args);
      };
    });
    await page.goto(url);
    await page.evaluate(() => window.kelvora.ready);
    const playComputer = async () => {
      const button = await layoutPoint(page, kComputerButton);
      await page.touchscreen.tap(button.x, button.y);
      await page.waitForFunction(() => window.kelvora.state().panels.gamePlay);
      return page.evaluate(() => window.soundStarts);
    };
    await page.evaluate(() => window.kelvora.run('run 2'));
    assert.ok(await playComputer() > 0, 'a clip played');

    await page.evaluate(() => window.kelvora.run('frames 1\nclick SoundBtnClick\nrun 2'));
    const before = await page.evaluate(() => window.soundStarts);
    assert.equal(await playComputer(), before, 'no clip played with the sound off');
  },

  // The home screen's share button: the browser's share sheet where it has
  // one, else the clipboard; a copy the browser refuses later is said so.
  async share({ browser, url }) {
    for (const way of ['sheet', 'clipboard', 'refused']) {
      const { page, context, messages } = await phonePage(browser, kPhone);
      await context.grantPermissions(['clipboard-read', 'clipboard-write']);
      await page.addInitScript((how) => {
        window.shared = [];
        if (how === 'sheet') {
          navigator.share = (data) => { window.shared.push(data.text); return Promise.resolve(); };
        } else {
          delete Navigator.prototype.share;
        }
        if (how === 'refused') navigator.clipboard.writeText = () => Promise.reject(new Error('not allowed'));
      }, way);
      await page.goto(url);
      await page.evaluate(() => window.kelvora.ready);
      // Past the home screen's entrance, in the game's own time.
      await page.waitForFunction(() => window.kelvora.state().time > 2);
      const refusal = way === 'refused'
        ? page.waitForEvent('console', (m) => m.text().includes('cannot set the clipboard: the browser refused it'))
        : null;
      const button = await layoutPoint(page, kShareButton);
      await page.touchscreen.tap(button.x, button.y);
      if (way === 'sheet') {
        await page.waitForFunction(() => window.shared.length === 1);
        assert.match(await page.evaluate(() => window.shared[0]), /Download And Play/);
      } else if (way === 'clipboard') {
        await page.waitForFunction(async () => (await navigator.clipboard.readText()).includes('Download And Play'));
      } else {
        await refusal;
      }
      assert.equal(messages.filter((m) => m.text.includes('the browser refused it')).length, way === 'refused' ? 1 : 0);
      await context.close();
    }
  },

  // Whole matches through kelvora.run print what the native runner prints
  // for the same script and seed, to the win screen.
  async scripted_match({ browser }) {
    for (const [seed, script] of [[7, kComputerMatch], [11, kLocalMatch]]) {
      const { page, context } = await openPage(browser, `${this.url}?seed=${seed}`, kPhone);
      const web = await page.evaluate((text) => window.kelvora.run(text), script);
      const native = nativeRun(script, seed);
      assert.equal(web, native, `seed ${seed}: the page prints what the native runner prints`);
      assert.equal(lastState(web).gameOver, true, `seed ${seed}: the match reached the win screen`);
      await context.close();
    }
  },

  // The sound switch and the counts are kept across a reload.
  async settings_survive_reload({ browser, url }) {
    const { page } = await openPage(browser, `${url}?seed=7`, kPhone);
    const played = lastState(await page.evaluate((match) => window.kelvora.run('frames 1\nclick SoundBtnClick\n' + match),
      kComputerMatch));
    assert.equal(played.sound.enabled, false);
    assert.equal(played.gameOver, true);
    await page.reload();
    await page.evaluate(() => window.kelvora.ready);
    const after = await state(page);
    assert.equal(after.sound.enabled, false);
    assert.deepEqual(after.settings, played.settings);
    assert.ok(Object.values(after.settings).some((value) => value === 1), JSON.stringify(after.settings));
  },

  // A damaged stored entry: one warning, the defaults, and the entry kept
  // aside, still there after the game writes its settings again.
  async damaged_entry_kept({ browser, url }) {
    const { page, messages } = await openPage(browser, url, kPhone);
    const damaged = '{"sound": "off", "player1WinningCount": 3';
    await page.evaluate(([key, text]) => localStorage.setItem(key, text), [kStorageKey, damaged]);
    messages.length = 0;
    await page.reload();
    await page.evaluate(() => window.kelvora.ready);
    const warnings = messages.filter((m) => m.text.includes('settings.json') && m.text.includes('starting from defaults'));
    assert.equal(warnings.length, 1, JSON.stringify(messages));
    assert.equal((await state(page)).settings.player1WinningCount, null);
    await page.evaluate(() => window.kelvora.run('frames 1\nclick SoundBtnClick\nframes 1'));
    await frames(page, 2);
    const stored = await page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));
    const aside = Object.keys(stored).filter((key) => key.startsWith(kStorageKey + '.bad-'));
    assert.equal(aside.length, 1, JSON.stringify(stored));
    assert.equal(stored[aside[0]], damaged);
    assert.notEqual(stored[kStorageKey], damaged);
  },

  // A damaged entry too large to read, beside an older kept-aside copy:
  // one warning (storage never fills), and of the damaged copies only the
  // newest is kept, cut to what the store would read.
  async damaged_entry_too_large({ browser, url }) {
    const { page, messages } = await openPage(browser, url, kPhone);
    const damaged = '{"sound": "' + 'x'.repeat(4.9e6);
    await page.evaluate(([key, text]) => {
      localStorage.setItem(key + '.bad-1', 'an older damaged copy');
      localStorage.setItem(key, text);
    }, [kStorageKey, damaged]);
    messages.length = 0;
    await page.reload();
    await page.evaluate(() => window.kelvora.ready);
    await page.evaluate(() => window.kelvora.run('frames 1\nclick SoundBtnClick\nframes 1'));
    await frames(page, 2);
    const warnings = messages.filter((m) => /settings\.json|local storage/.test(m.text));
    assert.equal(warnings.length, 1, JSON.stringify(warnings).substring(0, 2000));
    assert.match(warnings[0].text, /settings\.json is larger than 1 MB; starting from defaults/);
    const stored = await page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));
    assert.deepEqual(Object.keys(stored).sort(), [kStorageKey, kStorageKey + '.bad-2']);
    assert.equal(stored[kStorageKey + '.bad-2'], damaged.substring(0, kMaxKeptAsideBytes));
    assert.notEqual(JSON.parse(stored[kStorageKey]).sound, undefined);
    messages.length = 0;
    await page.reload();
    await page.evaluate(() => window.kelvora.ready);
    assert.deepEqual(messages.filter((m) => /settings\.json|local storage/.test(m.text)), []);
  },

  // Two tabs on one origin share the stored settings: a tab that has played
  // a match and a tab that switches the sound keep each other's changes, and
  // each tab's game sees what the other stored.
  async two_tabs_keep_counts({ browser, url }) {
    const a = await openPage(browser, `${url}?seed=7`, kPhone);
    const tabB = await a.page.context().newPage();
    await tabB.goto(`${url}?seed=7`);
    await tabB.evaluate(() => window.kelvora.ready);
    await until(tabB, 'the home screen is in', () => window.kelvora.state().time > 2);

    const played = lastState(await a.page.evaluate((match) => window.kelvora.run(match), kComputerMatch));
    assert.equal(played.gameOver, true);
    const counts = Object.fromEntries(Object.entries(played.settings).filter(([key]) => key.endsWith('Count')));
    assert.ok(Object.values(counts).some((value) => value === 1), JSON.stringify(counts));
    await until(tabB, "B's game sees A's counts", (expected) => {
      const mine = window.kelvora.state().settings;
      return Object.entries(expected).every(([key, value]) => mine[key] === value);
    }, counts);

    const button = await layoutPoint(tabB, kSoundButton);
    await tabB.touchscreen.tap(button.x, button.y);
    await until(tabB, "B's sound switch is stored", (key) => JSON.parse(localStorage.getItem(key) ?? '{}').sound != null,
      kStorageKey);
    const stored = await storedSettings(tabB);
    for (const [key, value] of Object.entries(counts)) assert.equal(stored[key] ?? null, value, key);
    await until(a.page, "A's game sees B's sound switch", (sound) => window.kelvora.state().settings.sound === sound,
      stored.sound);
    assert.deepEqual(a.errors(), [], JSON.stringify(a.messages));
  },

  // After one visit the page starts with the network gone; the browser's
  // going offline reaches the game's connectivity callback.
  async offline_start({ browser, url, server }) {
    const { page, context, messages, errors } = await openPage(browser, url, kPhone);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await new Promise((done) => server.close(done));
    const disconnected = page.waitForEvent('console', (m) => m.text().includes('NET STATUS => Internet Disconnected'));
    await context.setOffline(true);
    await disconnected;
    messages.length = 0;
    await page.reload();
    await page.evaluate(() => window.kelvora.ready);
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
    assert.equal((await state(page)).panels.home, true);
    // What installing asks for comes from the cache too.
    const manifest = await page.evaluate(async () => {
      const found = await (await fetch('manifest.webmanifest')).json();
      const icons = await Promise.all(found.icons.map(async (icon) => (await fetch(icon.src)).ok));
      return { display: found.display, orientation: found.orientation, icons };
    });
    assert.deepEqual(manifest, { display: 'standalone', orientation: 'portrait', icons: [true, true, true] });
    // The labels' display face is loaded, both weights, and its licence is
    // served with it; the fallback waits until a label needs it.
    const fonts = await page.evaluate(async () => {
      const licence = await (await fetch('fonts/Comfortaa-LICENSE.txt')).text();
      const weight = (w) => ({ normal: '400', bold: '700' })[w] || String(w);
      const loaded = [...document.fonts].filter((face) => face.status === 'loaded')
        .map((face) => face.family.replace(/"/g, '') + ' ' + weight(face.weight));
      return { licence: licence.includes('SIL OPEN FONT LICENSE'), loaded: loaded.sort() };
    });
    assert.deepEqual(fonts, { licence: true, loaded: ['Comfortaa 400', 'Comfortaa 700'] });
    assert.deepEqual(errors(), [], JSON.stringify(messages));
  },

  // The browser's Back button is the game's back key (in a match it asks
  // whether to leave) and never leaves the page; Escape is the back key too.
  async back_button({ browser, url }) {
    const { page } = await openPage(browser, url, kPhone);
    await page.evaluate(() => { window.samePage = true; });
    const address = page.url();
    const toMatch = 'frames 1\nclick LocalBtnClick\nrun 1';
    const exitShown = () => page.waitForFunction(() => window.kelvora.state().panels.exit);
    await page.evaluate((script) => window.kelvora.run(script), toMatch);
    for (let i = 0; i < 3; ++i) {
      await page.evaluate(() => new Promise((done) => {
        window.addEventListener('popstate', () => requestAnimationFrame(() => requestAnimationFrame(done)), { once: true });
        history.back();
      }));
    }
    await exitShown();
    assert.equal(page.url(), address);
    assert.equal(await page.evaluate(() => window.samePage), true);

    await page.evaluate((script) => window.kelvora.run(script), toMatch);
    assert.equal((await state(page)).panels.exit, false);
    await page.keyboard.press('Escape');
    await exitShown();
  },
};

// A page hidden during a match (another tab, the phone's home screen) pauses
// it at once: on its return the pause card shows and the match's time has not
// moved. The screen is kept awake while the page is shown, asked for again
// on the return.
cases.hidden_page = async function ({ browser, url }) {
  const { page, messages, errors } = await phonePage(browser, kPhone);
  await page.addInitScript(emulateVisibilityAndWakeLock, 'granted');
  await page.goto(url);
  await page.evaluate(() => window.kelvora.ready);
  await page.waitForFunction(() => window.wakeLockHeld());
  await page.evaluate(() => window.kelvora.run('frames 1\nclick ComputerBtnClick\nrun 2'));
  // Live, as a player plays it, until the match's time is well under way.
  await page.waitForFunction(() => window.kelvora.state().time > 3);
  const hidden = await page.evaluate(() => {
    window.setHidden(true);
    return window.kelvora.state();
  });
  assert.equal(hidden.panels.pause, true, 'the pause card is up as the page is hidden');
  assert.equal(hidden.timeScale, 0);
  assert.equal(await page.evaluate(() => window.wakeLockHeld()), false);

  await page.evaluate(() => window.setHidden(false));
  await frames(page, 30);
  const back = await state(page);
  assert.equal(back.panels.pause, true, 'the pause card shows on the return');
  assert.equal(back.panels.gamePlay, true);
  assert.equal(back.time, hidden.time, 'no match time passed');
  assert.ok(back.frame > hidden.frame + 20, 'the page runs frames again');
  assert.equal(await page.evaluate(() => window.wakeLockHeld()), true, 'the screen is kept awake again');
  assert.deepEqual(await page.evaluate(() => window.wakeLog), ['request screen', 'release', 'request screen']);

  // Over the home screen a hidden page changes nothing.
  await page.evaluate(() => window.kelvora.run('run 1'));
  await page.evaluate(() => window.setHidden(true));
  await page.evaluate(() => window.setHidden(false));
  await frames(page, 2);
  const home = await state(page);
  assert.equal(home.panels.home, true);
  assert.equal(home.panels.pause, false);
  assert.equal(home.timeScale, 1);
  assert.deepEqual(errors(), [], JSON.stringify(messages));
};

// A phone turned on its side shows the card that asks for it upright, over
// a match paused as the pause button pauses it; turned back, the card goes
// and the match stays paused until the player resumes. Over the home screen
// the card only shows.
cases.turned_phone = async function ({ browser, url }) {
  const { page, messages, errors } = await openPage(browser, url, kPhone);
  const card = page.locator('#turn');
  const sideways = { width: kPhone.viewport.height, height: kPhone.viewport.width };
  await page.setViewportSize(sideways);
  await card.waitFor({ state: 'visible' });
  assert.match(await card.textContent(), /Turn your phone upright/);
  await page.setViewportSize(kPhone.viewport);
  await card.waitFor({ state: 'hidden' });
  assert.equal((await state(page)).panels.home, true, 'the home screen is as it was');

  await page.evaluate(() => window.kelvora.run('frames 1\nclick ComputerBtnClick\nrun 2'));
  await page.waitForFunction(() => window.kelvora.state().time > 3);
  await page.setViewportSize(sideways);
  await card.waitFor({ state: 'visible' });
  await until(page, 'the match to pause', () => window.kelvora.state().panels.pause);
  const paused = await state(page);
  assert.equal(paused.timeScale, 0);

  await page.setViewportSize(kPhone.viewport);
  await card.waitFor({ state: 'hidden' });
  await frames(page, 30);
  const upright = await state(page);
  assert.equal(upright.panels.pause, true, 'still paused once upright');
  assert.equal(upright.time, paused.time, 'no match time passed');
  assert.deepEqual(errors(), [], JSON.stringify(messages));
};

// A browser without the wake lock, or one that refuses it, plays on with at
// most one line on the console; a refusal is asked again at the next touch,
// and not after a refusal of that.
cases.wake_lock_refused = async function ({ browser, url }) {
  for (const way of ['missing', 'refused']) {
    const { page, context, messages, errors } = await phonePage(browser, kPhone);
    await page.addInitScript(emulateVisibilityAndWakeLock, way);
    await page.goto(url);
    await page.evaluate(() => window.kelvora.ready);
    await page.waitForFunction(() => window.kelvora.state().time > 2);
    for (let i = 0; i < 2; ++i) {
      const button = await layoutPoint(page, kComputerButton);
      await page.touchscreen.tap(button.x, button.y);
      await page.waitForFunction(() => window.kelvora.state().panels.gamePlay);
      // A fresh game, past the home screen's entrance.
      await page.evaluate(() => window.kelvora.run('run 2'));
    }
    const said = messages.filter((m) => m.text.includes('keep the screen awake'));
    assert.equal(said.length, 1, `${way}: ${JSON.stringify(messages)}`);
    const requests = way === 'missing' ? [] : ['request screen', 'request screen'];
    assert.deepEqual(await page.evaluate(() => window.wakeLog), requests, way);
    assert.equal((await state(page)).panels.home, true, way);
    assert.deepEqual(errors(), [], `${way}: ${JSON.stringify(messages)}`);
    await context.close();
  }
};

// The relay program on a free port of loopback; resolves once it listens,
// to its address and a stop that ends it (also when this program ends
// first).
async function startRelay() {
  const binary = process.env.KELVORA_RELAY;
  assert.ok(binary, 'KELVORA_RELAY names the relay program');
  const relay = spawn(binary, ['--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  // A program that never started ends with an error instead of an exit.
  const ended = new Promise((done) => {
    relay.once('exit', done);
    relay.once('error', done);
  });
  const endIt = () => relay.kill('SIGTERM');
  process.once('exit', endIt);
  const stop = async () => {
    process.off('exit', endIt);
    if (relay.exitCode === null && relay.signalCode === null) endIt();
    await ended;
  };
  let said = '';
  const address = await new Promise((found, failed) => {
    const bound = setTimeout(() => failed(new Error(`the relay did not listen within ${kWaitMs} ms: ${said}`)), kWaitMs);
    relay.stdout.on('data', (chunk) => {
      said += chunk;
      const line = said.match(/relay: listening on (ws:\/\/\S+)/);
      if (line) {
        clearTimeout(bound);
        found(line[1]);
      }
    });
    relay.once('error', failed);
    relay.once('exit', (code, signal) => failed(new Error(`the relay ended (${code ?? signal}) before it listened: ${said}`)));
  }).catch(async (error) => {
    await stop();
    throw error;
  });
  return { address, stop };
}

// Bounds a wait on the game's state, so a match that never comes fails
// with what the page showed instead of hanging until ctest's timeout.
const kWaitMs = 60000;

async function until(page, what, condition, argument) {
  try {
    await page.waitForFunction(condition, argument, { timeout: kWaitMs });
  } catch (error) {
    throw new Error(`${what}: ${error.message}\n${JSON.stringify(await state(page))}`);
  }
}

// The centre of a scene object, as a fraction of the 540 × 960 layout: its
// canvas position (the canvas is 1080 × 1920 about its centre, y up) summed
// along its path of names from the scene's top.
const kScene = JSON.parse(readFileSync(new URL('../../assets/scene.json', import.meta.url), 'utf8'));
const kCanvasSize = { width: 1080, height: 1920 };

// A phone of the canvas's shape: the scene's positions are where the page
// shows its buttons, none moved to a taller screen's edges.
const kCanvasShapedPhone = { ...kPhone, viewport: { width: 390, height: 693 } };

function sceneFraction(path) {
  let objects = kScene.objects;
  let x = 0;
  let y = 0;
  for (const [depth, name] of path.split('/').entries()) {
    const object = objects.find((each) => each.name === name);
    assert.ok(object, `the scene has ${path} (no ${name})`);
    if (depth > 0) {
      assert.ok(!object.scale, `${path}: a scaled object on the way (${name})`);
      x += object.position?.[0] ?? 0;
      y += object.position?.[1] ?? 0;
    }
    objects = object.children ?? [];
  }
  return { x: 0.5 + x / kCanvasSize.width, y: 0.5 - y / kCanvasSize.height };
}

async function touchObject(page, path) {
  const point = await layoutPoint(page, sceneFraction(path));
  await page.touchscreen.tap(point.x, point.y);
}

// The settings the page keeps in its storage (the online counts are not in
// the snapshot's settings).
function storedSettings(page) {
  return page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? '{}'), kStorageKey);
}

async function screenshot(page, name) {
  const folder = process.env.KELVORA_TEST_OUTPUT || tmpdir();
  const file = join(folder, `web_${name}.png`);
  await page.screenshot({ path: file });
  console.log(`${name}: ${file}`);
}

// Two phones play one match through the relay: one creates a room from the
// home screen, the other opens the room's link and joins by itself. Each
// sees its own side at the bottom; a lane tap and an emoji cross; the match
// ends when the first leaves it, which counts as its loss and as the
// other's win.
cases.online_match = async function ({ browser, url }) {
  const relay = await startRelay();
  try {
    const playing = (page) => until(page, 'the match starts', () => window.kelvora.state().online?.state === 'playing');
    const one = await openPage(browser, `${url}?relay=${relay.address}`, kCanvasShapedPhone);
    const a = one.page;
    await until(a, 'the home screen is in', () => window.kelvora.state().time > 2);
    await touchObject(a, 'Canvas/HomePanal/OnlineButton');
    await until(a, 'the online card opens', () => window.kelvora.state().panels.online === 'choice');
    await touchObject(a, 'Canvas/OnlinePanal/ChoiceCard/CreateButton');
    await until(a, 'the room card shows a code', () => window.kelvora.state().panels.online === 'room'
      && /^[A-Z2-9]{6}$/.test(window.kelvora.state().online?.room ?? ''));
    const room = (await state(a)).online.room;

    const two = await openPage(browser, `${url}?relay=${relay.address}&room=${room}`, kCanvasShapedPhone);
    const b = two.page;
    await playing(a);
    await playing(b);
    const [startA, startB] = [await state(a), await state(b)];
    assert.deepEqual([startA.online.side, startB.online.side], [1, 2]);
    assert.deepEqual([startA.online.room, startB.online.room], [room, room]);
    assert.deepEqual([startA.panels.halfTurn, startB.panels.halfTurn], [false, true]);
    assert.deepEqual([startA.panels.gamePlay, startB.panels.gamePlay], [true, true]);

    // A's middle lane by touch: its sheep runs on B's field too.
    const lane = await layoutPoint(a, kLaneEnds.side1);
    await a.touchscreen.tap(lane.x, lane.y);
    await until(b, "A's sheep reaches B's field", () => window.kelvora.state().sheep.some((sheep) => sheep.side === 1));
    await until(a, "A's sheep is on its own field", () => window.kelvora.state().sheep.some((sheep) => sheep.side === 1));

    // B's first emoji button by touch: it flies on A's screen (A sent none).
    assert.equal((await state(a)).emoji, 0);
    await touchObject(b, 'Canvas/ScoreCanvas/EmojiPanal/Emoji0');
    await until(a, "B's emoji reaches A", () => window.kelvora.state().emoji > 0);
    assert.ok((await state(b)).emoji > 0, 'B sees its own emoji');
    await screenshot(a, 'online_side1_playing');
    await screenshot(b, 'online_side2_playing');

    // A's back key asks before it gives up the match.
    await a.keyboard.press('Escape');
    await until(a, 'the leave prompt shows', () => window.kelvora.state().panels.exit);
    assert.deepEqual((await state(a)).exitPrompt, ['Leave the match?', 'It counts as a loss.']);
    await touchObject(a, 'Canvas/ScoreCanvas/ExitPanal/YesButton');

    // The one who left is back home at once, the match done with.
    await until(a, 'A is back home', () => {
      const shown = window.kelvora.state();
      return shown.panels.home && !shown.panels.gamePlay && shown.online === null;
    });
    await until(b, 'B has won', () => {
      const online = window.kelvora.state().online;
      return online?.state === 'ended' && online.result === 'won';
    });
    const [endA, endB] = [await state(a), await state(b)];
    assert.equal(endB.online.words, 'The other player left the match.');
    assert.equal(endB.panels.online, 'end');
    assert.equal(endA.panels.halfTurn, false);
    await until(a, "A's loss is stored", (key) => JSON.parse(localStorage.getItem(key) ?? '{}').onlineLosses === 1, kStorageKey);
    await until(b, "B's win is stored", (key) => JSON.parse(localStorage.getItem(key) ?? '{}').onlineWins === 1, kStorageKey);
    const [storedA, storedB] = [await storedSettings(a), await storedSettings(b)];
    assert.deepEqual([storedA.onlineWins ?? 0, storedA.onlineLosses], [0, 1]);
    assert.deepEqual([storedB.onlineWins, storedB.onlineLosses ?? 0], [1, 0]);
    console.log(`A ends on ${JSON.stringify({ panels: endA.panels, online: endA.online })}`);
    console.log(`B ends on ${JSON.stringify({ panels: endB.panels, online: endB.online })}`);
    await screenshot(a, 'online_side1_end');
    await screenshot(b, 'online_side2_end');
    for (const opened of [one, two]) assert.deepEqual(opened.errors(), [], JSON.stringify(opened.messages));
  } finally {
    await relay.stop();
  }
};

// ----- A new build reaching a returning player --------------------------------
// (Chromium looks for a new worker no sooner than about a minute after it
// registered the one before, so each of these cases waits that long for the
// takeover; a returning player's worker was registered on an earlier visit.)
const kUpdateText = 'A new version is ready — tap to reload';

// A copy of the built site to rebuild under the page's feet, served on its
// own port; `done` stops serving and removes it.
async function servedCopy() {
  const folder = mkdtempSync(join(tmpdir(), 'kelvora-site-'));
  cpSync(kSite, folder, { recursive: true });
  const { server, url } = await serve(folder);
  const done = async () => {
    await new Promise((closed) => server.close(closed));
    rmSync(folder, { recursive: true, force: true });
  };
  return { folder, server, url, done };
}

function buildOf(folder) {
  const found = readFileSync(join(folder, 'index.html'), 'utf8').match(/name="kelvora-build" content="([0-9a-f]+)"/);
  assert.ok(found, 'the built page names its build');
  return found[1];
}

// What a new build changes: its id (in the page and the service worker)
// and the page's script, which says which build it came with.
function rebuild(folder) {
  const old = buildOf(folder);
  const fresh = createHash('sha256').update(old).digest('hex').substring(0, 16);
  for (const file of ['index.html', 'sw.js']) {
    const path = join(folder, file);
    writeFileSync(path, readFileSync(path, 'utf8').replaceAll(old, fresh));
  }
  appendFileSync(join(folder, 'page.js'), `\nwindow.kelvoraScriptBuild = '${fresh}';\n`);
  return fresh;
}

// The build of the page that is loaded, of its script (the old one names
// none), the service worker's caches, and whether the banner shows.
function pageBuild(page) {
  return page.evaluate(async () => ({
    page: document.querySelector('meta[name="kelvora-build"]').content,
    script: window.kelvoraScriptBuild ?? null,
    caches: await caches.keys(),
    banner: !document.getElementById('update').hidden,
  }));
}

// Resolves once a service worker controls the page.
function controlled(page) {
  return page.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((done) => {
    if (navigator.serviceWorker.controller) return done();
    navigator.serviceWorker.addEventListener('controllerchange', () => done(), { once: true });
  })));
}

// Resolves once the worker of `build` controls the page and its cache is
// the only one (a worker is "activated" only after it took the page over).
function takenOver(page, build) {
  return page.evaluate(async (name) => {
    for (;;) {
      const names = await caches.keys();
      const worker = navigator.serviceWorker.controller;
      if (worker?.state === 'activated' && names.length === 1 && names[0] === name) return;
      await new Promise((again) => setTimeout(again, 20));
    }
  }, `kelvora-${build}`);
}

async function reloadAndWait(page) {
  await page.reload();
  await page.evaluate(() => window.kelvora.ready);
}

// A returning player's reload after a new build runs the new page and
// script at once; the new build's worker takes over with no banner (the page
// is already the new one) and drops the old cache, and the new build then
// starts offline too.
cases.new_build_served = async function ({ browser }) {
  const site = await servedCopy();
  try {
    const { page, context, messages, errors } = await openPage(browser, site.url, kPhone);
    await controlled(page);
    const old = buildOf(site.folder);
    assert.deepEqual(await pageBuild(page), { page: old, script: null, caches: [`kelvora-${old}`], banner: false });

    const fresh = rebuild(site.folder);
    await reloadAndWait(page);
    const first = await pageBuild(page);
    assert.deepEqual([first.page, first.script], [fresh, fresh], 'the first reload runs the new build');
    await takenOver(page, fresh);
    await frames(page, 10);
    assert.deepEqual(await pageBuild(page), { page: fresh, script: fresh, caches: [`kelvora-${fresh}`], banner: false });
    await reloadAndWait(page);
    assert.deepEqual(await pageBuild(page), { page: fresh, script: fresh, caches: [`kelvora-${fresh}`], banner: false },
      'the second reload runs the new build');

    await new Promise((closed) => site.server.close(closed));
    await context.setOffline(true);
    messages.length = 0;
    await reloadAndWait(page);
    assert.equal((await pageBuild(page)).page, fresh, 'offline, the new build comes from the cache');
    assert.equal((await state(page)).panels.home, true);
    assert.deepEqual(errors(), [], JSON.stringify(messages));
  } finally {
    await site.done();
  }
};

// A page of the old build hears of the new one: asked for on showing, once
// the new build's worker has taken over the banner waits while a match
// runs, shows on the home screen, and a tap on it loads the new build.
cases.update_banner = async function ({ browser }) {
  const site = await servedCopy();
  try {
    const { page, messages, errors } = await openPage(browser, site.url, kPhone);
    await controlled(page);
    await page.evaluate(() => window.kelvora.run('frames 1\nclick LocalBtnClick\nrun 1'));
    const fresh = rebuild(site.folder);
    // The page is shown again (after another tab, the phone's home screen).
    await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
    await takenOver(page, fresh);
    await frames(page, 30);
    const playing = await state(page);
    assert.equal(playing.panels.gamePlay, true);
    assert.equal(playing.gameOver, false);
    assert.equal((await pageBuild(page)).banner, false, 'no banner while the match runs');

    // Back at the home screen (a fresh game), the banner offers the new build.
    await page.evaluate(() => window.kelvora.run('run 1'));
    const banner = page.locator('#update');
    await banner.waitFor({ state: 'visible', timeout: kWaitMs });
    assert.equal(await banner.textContent(), kUpdateText);
    assert.deepEqual(errors(), [], JSON.stringify(messages));

    const loaded = page.waitForEvent('load');
    await banner.tap();
    await loaded;
    await page.evaluate(() => window.kelvora.ready);
    assert.deepEqual(await pageBuild(page), { page: fresh, script: fresh, caches: [`kelvora-${fresh}`], banner: false });
  } finally {
    await site.done();
  }
};

const name = process.argv[2];
if (!cases[name]) {
  console.error(`usage: node tests/web/page.test.mjs CASE (one of ${Object.keys(cases).join(', ')})`);
  process.exit(2);
}
const { server, url } = await serve(kSite);
const browser = await launch();
try {
  await cases[name].call({ url }, { browser, url, server });
  console.log(`${name}: passed`);
} finally {
  await browser.close();
  server.close();
}
