// Debian's Chromium driven by playwright-core, for the browser tests, the
// screenshot pass and the performance script: found on PATH (or
// KELVORA_CHROMIUM), started with the flags that keep it off the network,
// with a phone-sized page. Without Chromium or playwright-core, launching
// says in one line what is missing and how to install it, and ends the
// program with status 1.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { basename } from 'node:path';

const kInstall = 'run tools/setup.sh --browser-tests';

// Chromium reaches for the network on its own (updates, sync, field
// trials); the tests' machine has none to give.
const kQuietFlags = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                     '--no-first-run', '--disable-quic', '--disable-features=Translate,MediaRouter',
                     '--autoplay-policy=no-user-gesture-required'];

export const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// What the machine lacks to drive the browser.
class MissingSetup extends Error {}

function chromiumPath() {
  const given = process.env.KELVORA_CHROMIUM;
  if (given) {
    if (!existsSync(given)) throw new MissingSetup(`KELVORA_CHROMIUM names ${given}, which is not there`);
    return given;
  }
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // Not this one.
    }
  }
  throw new MissingSetup(`no chromium on PATH: ${kInstall} (Debian's chromium), or set KELVORA_CHROMIUM`);
}

// Loaded when a browser is first launched, so that a missing package is one
// line rather than a failed import.
async function playwright() {
  try {
    return await import('playwright-core');
  } catch (error) {
    if (error?.code !== 'ERR_MODULE_NOT_FOUND') throw error;
    throw new MissingSetup(`the node package playwright-core is not installed: ${kInstall} (npm ci)`);
  }
}

export async function launch(extraArgs = []) {
  try {
    const { chromium } = await playwright();
    return await chromium.launch({ executablePath: chromiumPath(), headless: true, args: [...kQuietFlags, ...extraArgs] });
  } catch (error) {
    if (!(error instanceof MissingSetup)) throw error;
    console.error(`${basename(process.argv[1] ?? 'node')}: ${error.message}`);
    process.exit(1);
  }
}

// A page that records its console's errors and warnings and the page's own
// failures.
export async function phonePage(browser, options = {}) {
  const context = await browser.newContext({ ...kPhone, ...options });
  // Waits are on the page's promises and the game's state; a busy machine
  // only makes them slower, and ctest's own timeout ends a hung test.
  context.setDefaultTimeout(0);
  const page = await context.newPage();
  const messages = [];
  page.on('console', (message) => messages.push({ type: message.type(), text: message.text() }));
  page.on('pageerror', (error) => messages.push({ type: 'pageerror', text: String(error) }));
  return { context, page, messages, errors: () => messages.filter((m) => m.type === 'error' || m.type === 'pageerror') };
}
