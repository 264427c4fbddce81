// Where the node packages were never installed, launching the browser ends
// the program with status 1 and one line naming playwright-core and the
// command that installs it: a copy of tests/web/browser.mjs in a folder with
// no node_modules above it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const folder = mkdtempSync(join(tmpdir(), 'kelvora-no-packages-'));
try {
  const copy = join(folder, 'browser.mjs');
  copyFileSync(new URL('./browser.mjs', import.meta.url), copy);
  const run = spawnSync(process.execPath,
    ['--input-type=module', '-e', `await (await import(${JSON.stringify(copy)})).launch();`],
    { cwd: folder, encoding: 'utf8' });
  assert.equal(run.status, 1, run.stderr);
  const lines = run.stderr.trimEnd().split('\n');
  assert.equal(lines.length, 1, run.stderr);
  assert.match(lines[0], /playwright-core is not installed: run tools\/setup\.sh --browser-tests/);
  console.log('browser_setup_message: passed');
} finally {
  rmSync(folder, { recursive: true, force: true });
}
