// The web half of the screenshot pass, and the contact sheets of both halves:
//   node tools/screens/browser.mjs shoot SITE SCRIPTS OUT SEED SCREEN...
//     serves SITE, plays SCRIPTS/SCREEN.txt on the page for every size and
//     writes OUT/WxH/SCREEN.png
//   node tools/screens/browser.mjs sheet FOLDER TITLE OUT.png SCREEN...
//     puts FOLDER/SCREEN.png side by side, each under its name
// A screen whose script fails, or whose output lacks one of its
// "# expect: TEXT" lines, is named on standard error and makes the status 1;
// the other screens are still shot.
import { readFile, mkdir, rm } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { join } from 'node:path';

import { launch } from '../../tests/web/browser.mjs';
import { serve } from '../../web/serve.mjs';

// The desktop pass's sizes (shoot.sh), each a page of its own shape; the
// largest is a 540 x 960 page drawn at twice the pixels, as on a phone with
// a dense screen.
const kSizes = [
  { name: '390x844', page: { width: 390, height: 844 }, scale: 1 },
  { name: '412x915', page: { width: 412, height: 915 }, scale: 1 },
  { name: '360x800', page: { width: 360, height: 800 }, scale: 1 },
  { name: '768x1024', page: { width: 768, height: 1024 }, scale: 1 },
  { name: '540x960', page: { width: 540, height: 960 }, scale: 1 },
  { name: '1080x1920', page: { width: 540, height: 960 }, scale: 2 },
];
// The game's canvas in layout units, origin at its centre and y up, as the
// scripts' `tap X Y` has it.
const kLayout = { width: 1080, height: 1920 };
const kFrameSeconds = 1 / 60;
// Chromium is busy enough with a few pages at once on a shared machine.
const kPagesAtOnce = 2;
const kSheetTileWidth = 270;
const kSheetColumns = 6;
// A script with this line plays on the page as real touches and real time:
// the page's own scripts use the scripted ads, which draw nothing.
const kLiveMarker = /^#\s*live-on-web\s*$/m;

function expectationsOf(text) {
  return [...text.matchAll(/^#\s*expect:\s*(.+?)\s*$/gm)].map((match) => match[1]);
}

function missing(output, expectations) {
  return expectations.filter((expected) => !output.includes(expected));
}

// Where a layout point is on the page, through the canvas's letterbox.
async function pagePoint(page, x, y) {
  const box = await page.locator('canvas').boundingBox();
  const scale = Math.min(box.width / kLayout.width, box.height / kLayout.height);
  return { x: box.x + box.width / 2 + x * scale, y: box.y + box.height / 2 - y * scale };
}

async function playLiveLine(page, line, output) {
  const [command, ...args] = line.split(/\s+/);
  const wait = (seconds) => page.waitForTimeout(seconds * 1000);
  if (command === 'run' || command === 'sleep') return wait(Number(args[0]));
  if (command === 'frames') return wait(Number(args[0]) * kFrameSeconds);
  if (command === 'back') return page.keyboard.press('Escape');
  if (command === 'state') {
    output.push('state ' + JSON.stringify(await page.evaluate(() => window.kelvora.state())));
    return undefined;
  }
  if (command === 'tap') {
    const point = await pagePoint(page, Number(args[0]), Number(args[1]));
    return page.touchscreen.tap(point.x, point.y);
  }
  throw new Error(`"${line}" cannot be played live on the page`);
}

async function playLive(page, text, consoleLines) {
  const output = [];
  for (const raw of text.split('\n')) {
    const line = raw.trim();
    if (line === '' || line.startsWith('#')) continue;
    await playLiveLine(page, line, output);
  }
  return [...consoleLines, ...output].join('\n');
}

// The page plays on live once a script ends; its next animation frame is
// never granted, which stops its frames, so the shot is the script's last
// frame (or the one after) as on the desktop. Telling the page it is hidden
// would stop them too, but a hidden page pauses its match.
function playScript(page, text) {
  return page.evaluate(async (script) => {
    const printed = await window.kelvora.run(script);
    window.requestAnimationFrame = () => 0;
    return printed;
  }, text);
}

async function shootOne(browser, job) {
  const { base, scripts, out, seed, size, screen } = job;
  const text = await readFile(join(scripts, `${screen}.txt`), 'utf8');
  // A screen that is not reached leaves no picture of an earlier run.
  const file = join(out, size.name, `${screen}.png`);
  await rm(file, { force: true });
  const context = await browser.newContext({
    viewport: size.page, deviceScaleFactor: size.scale, isMobile: true, hasTouch: true,
  });
  try {
    const page = await context.newPage();
    const consoleLines = [];
    page.on('console', (message) => consoleLines.push(message.text()));
    await page.goto(`${base}/?seed=${seed}`);
    await page.evaluate(() => window.kelvora.ready);
    const output = kLiveMarker.test(text) ? await playLive(page, text, consoleLines) : await playScript(page, text);
    await page.screenshot({ path: file });
    const lacking = missing(output, expectationsOf(text));
    if (lacking.length > 0) throw new Error(`the screen was not reached: no ${lacking.join(', no ')}`);
    return null;
  } catch (error) {
    return `web ${size.name} ${screen}: ${error.message.split('\n')[0]}`;
  } finally {
    await context.close();
  }
}

async function inPool(jobs, count, work) {
  const results = [];
  let next = 0;
  async function worker() {
    while (next < jobs.length) {
      const job = jobs[next++];
      results.push(await work(job));
    }
  }
  await Promise.all(Array.from({ length: count }, worker));
  return results;
}

async function shoot([site, scripts, out, seed, ...screens]) {
  if (!existsSync(join(site, 'index.html'))) throw new Error(`${site} holds no web build (no index.html)`);
  const { server, url } = await serve(site);
  const browser = await launch();
  try {
    const jobs = [];
    for (const size of kSizes) {
      await mkdir(join(out, size.name), { recursive: true });
      for (const screen of screens) jobs.push({ base: url.replace(/\/$/, ''), scripts, out, seed, size, screen });
    }
    return (await inPool(jobs, kPagesAtOnce, (job) => shootOne(browser, job))).filter((failure) => failure);
  } finally {
    await browser.close();
    server.close();
  }
}

function sheetHtml(title, tiles) {
  const cells = tiles.map(({ screen, data }) => (data
    ? `<figure><img src="data:image/png;base64,${data}"><figcaption>${screen}</figcaption></figure>`
    : `<figure><div class="gone">no picture</div><figcaption>${screen}</figcaption></figure>`));
  return `<!doctype html><html><head><style>
    body { margin: 0; padding: 12px; background: #222; color: #eee; font: 16px sans-serif; width: max-content; }
    h1 { font-size: 18px; margin: 0 0 10px; }
    main { display: grid; grid-template-columns: repeat(${kSheetColumns}, ${kSheetTileWidth}px); gap: 10px; }
    figure { margin: 0; }
    img, .gone { width: ${kSheetTileWidth}px; aspect-ratio: 9 / 16; display: block; background: #444; }
    .gone { display: flex; align-items: center; justify-content: center; color: #f88; }
    figcaption { text-align: center; padding: 4px 0; }
  </style></head><body><h1>${title}</h1><main>${cells.join('')}</main></body></html>`;
}

async function sheet([folder, title, file, ...screens]) {
  const tiles = [];
  for (const screen of screens) {
    const path = join(folder, `${screen}.png`);
    tiles.push({ screen, data: existsSync(path) ? (await readFile(path)).toString('base64') : null });
  }
  const browser = await launch();
  try {
    const page = await (await browser.newContext()).newPage();
    await page.setContent(sheetHtml(title, tiles));
    await page.screenshot({ path: file, fullPage: true });
  } finally {
    await browser.close();
  }
  return [];
}

async function main() {
  const [command, ...args] = process.argv.slice(2);
  const commands = { shoot, sheet };
  if (!commands[command]) {
    process.stderr.write('usage: browser.mjs shoot SITE SCRIPTS OUT SEED SCREEN... | sheet FOLDER TITLE OUT.png SCREEN...\n');
    return 2;
  }
  const failures = await commands[command](args);
  for (const failure of failures) process.stderr.write(`${failure}\n`);
  return failures.length > 0 ? 1 : 0;
}

main().then((status) => { process.exitCode = status; }, (error) => {
  console.error(`browser.mjs: ${error.message}`);
  process.exitCode = 1;
});
