// The web build's performance in headless Chromium with a phone's viewport
// (390 × 844 at device pixel ratio 3) on a local server; prints figures, and
// asserts nothing:
//   node bench/web_bench.mjs [SITE]        (SITE: build/web by default)
// - the wasm's size, raw and gzipped, and the browser's version;
// - first frame: from navigation to the home screen drawn (kelvora.ready),
//   on a warm cache (after one visit), median and worst of several loads;
// - a busy local match played live with both sides' fingers tapping lanes:
//   frames a second and the script time of each animation frame (the game's
//   step and the canvas calls), with and without 4× CPU throttling.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { serve } from '../web/serve.mjs';
import { kPhone, launch, phonePage } from '../tests/web/browser.mjs';

const kUsage = `usage: node bench/web_bench.mjs [SITE]
Prints the web build's figures in headless Chromium with a phone's viewport: the wasm's size, the
browser's version, the first frame on a warm cache and a busy local match (SITE: build/web).
  -h, --help  this text`;

function siteOf(args) {
  if (args.includes('-h') || args.includes('--help')) {
    console.log(kUsage);
    process.exit(0);
  }
  const option = args.find((arg) => arg.length > 1 && arg.startsWith('-'));
  const reason = option ? `unknown option ${option}` : args.length > 1 ? `one SITE, not ${args.length}` : '';
  if (reason) {
    console.error(`web_bench: ${reason} (node bench/web_bench.mjs --help shows the usage)`);
    process.exit(2);
  }
  return args[0] || 'build/web';
}

const kSite = siteOf(process.argv.slice(2));
const kWarmLoads = 7;
const kMeasuredSeconds = 8;
// Both sides tap a lane this often, as two busy players do.
const kTapEveryMs = 150;
const kSampleEveryTaps = 8;
// The lanes' ends as fractions of the 540 × 960 layout a script leaves.
const kLaneX = [1 / 6, 2 / 6, 3 / 6, 4 / 6, 5 / 6];
const kSideY = { 1: 0.84, 2: 0.17 };

// Times every animation frame callback of the page (the game's frame runs
// in one) into window.frameScripts, in ms.
function timeFrames() {
  const request = window.requestAnimationFrame.bind(window);
  window.frameScripts = [];
  window.requestAnimationFrame = (callback) => request((now) => {
    const start = performance.now();
    callback(now);
    window.frameScripts.push(performance.now() - start);
  });
}

function percentile(values, share) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
}

async function firstFrame(browser, url) {
  const { page, context } = await phonePage(browser, kPhone);
  await page.goto(url);
  await page.evaluate(() => window.kelvora.ready);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const times = [];
  for (let i = 0; i < kWarmLoads; ++i) {
    await page.reload();
    times.push(await page.evaluate(() => window.kelvora.ready.then(() => performance.now())));
  }
  await context.close();
  return times;
}

async function tapPoints(page) {
  return page.evaluate(({ xs, ys }) => {
    const box = document.getElementById('game').getBoundingClientRect();
    const scale = Math.min(box.width / 540, box.height / 960);
    const left = box.left + (box.width - 540 * scale) / 2;
    const top = box.top + (box.height - 960 * scale) / 2;
    const at = (x, y) => ({ x: left + x * 540 * scale, y: top + y * 960 * scale });
    return { 1: xs.map((x) => at(x, ys[1])), 2: xs.map((x) => at(x, ys[2])) };
  }, { xs: kLaneX, ys: kSideY });
}

async function busyMatch(browser, url, throttle) {
  const { page, context } = await phonePage(browser, kPhone);
  await page.addInitScript(timeFrames);
  await page.goto(url);
  await page.evaluate(() => window.kelvora.ready);
  await page.evaluate(() => window.kelvora.run('frames 1\nclick LocalBtnClick\nrun 0.5'));
  const points = await tapPoints(page);
  const cdp = await context.newCDPSession(page);
  if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });

  let most = 0;
  const tapBoth = async (i) => {
    const one = points[1][i % 5];
    const two = points[2][(i * 3) % 5];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
      touchPoints: [{ x: one.x, y: one.y, id: 1 }, { x: two.x, y: two.y, id: 2 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  // Fill the field first, then measure while the taps go on.
  const fillUntil = Date.now() + 6000;
  for (let i = 0; Date.now() < fillUntil; ++i) {
    await tapBoth(i);
    await new Promise((done) => setTimeout(done, kTapEveryMs));
  }
  await page.evaluate(() => { window.frameScripts = []; window.measureStart = performance.now(); });
  const until = Date.now() + kMeasuredSeconds * 1000;
  for (let i = 0; Date.now() < until; ++i) {
    await tapBoth(i);
    // The snapshot costs a frame's worth of script itself: now and then.
    if (i % kSampleEveryTaps === 0) most = Math.max(most, await page.evaluate(() => window.kelvora.state().sheep.length));
    await new Promise((done) => setTimeout(done, kTapEveryMs));
  }
  const { scripts, seconds, groups, over } = await page.evaluate(() => ({
    scripts: window.frameScripts,
    seconds: (performance.now() - window.measureStart) / 1000,
    groups: window.kelvora.state().groups.length,
    over: window.kelvora.state().gameOver,
  }));
  await context.close();
  return { fps: scripts.length / seconds, scripts, most, groups, over };
}

function ms(value) {
  return value.toFixed(2) + ' ms';
}

// Before the browser starts: the size needs only the built page.
if (!existsSync(join(kSite, 'kelvora.wasm'))) {
  console.error(`web_bench: no ${join(kSite, 'kelvora.wasm')}: build the web preset first (cmake --build --preset web)`);
  process.exit(1);
}
const wasm = readFileSync(join(kSite, 'kelvora.wasm'));
console.log(`wasm: ${(wasm.length / 1024).toFixed(0)} KB, ${(gzipSync(wasm, { level: 9 }).length / 1024).toFixed(0)} KB gzipped`);
const browser = await launch();
const { server, url } = await serve(kSite);
try {
  console.log(`browser: Chromium ${browser.version()}, headless`);
  const loads = await firstFrame(browser, url);
  console.log(`first frame on a warm cache (${kWarmLoads} loads): median ${ms(percentile(loads, 0.5))}, ` +
              `worst ${ms(Math.max(...loads))}`);
  for (const throttle of [1, 4]) {
    const run = await busyMatch(browser, url, throttle);
    console.log(`busy local match, CPU ${throttle}x: ${run.fps.toFixed(1)} frames/s, script per frame ` +
                `median ${ms(percentile(run.scripts, 0.5))}, 95th ${ms(percentile(run.scripts, 0.95))}, ` +
                `worst ${ms(Math.max(...run.scripts))}; up to ${run.most} sheep on the field` +
                (run.over ? ' (the match ended)' : ''));
  }
} finally {
  await browser.close();
  server.close();
}
