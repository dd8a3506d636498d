// lumeno properties in headless chromium: the printer-properties sheet of the real UI plug-in,
// an installable option changed in the Device Settings tree and confirmed with OK; then the
// printer's stored options, the preferences sheet and a job show it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { need, startProgram, launchChromium, openSheet, byText, screenshot, linesStarting, chooseRow, chooseOption } from './harness.mjs';

let chromium;
let root;
before(async () => {
  chromium = await launchChromium();
  root = mkdtempSync(join(tmpdir(), 'lumeno-browser-'));
});
after(async () => {
  await chromium.close();
  rmSync(root, { recursive: true, force: true });
});

// Runs a lumeno command in this test's store; answers its standard output.
function lumeno(...args) {
  return execFileSync(need('LUMENO_BIN'), args, { env: { ...process.env, LUMENO_ROOT: root }, encoding: 'utf8' });
}

// Runs the preferences sheet from a script; answers its output.
function preferencesScript(script) {
  const path = join(root, 'sheet.script');
  writeFileSync(path, script);
  return lumeno('preferences', '-P', 'Office', '--script', path);
}

test('properties in the browser: the duplex unit taken out in Device Settings, OK, and 2-sided printing is refused', async (t) => {
  lumeno('printer', 'add', 'Office', '--model', 'Lumeno 4100DN');
  const sheet = await startProgram(need('LUMENO_BIN'), ['properties', 'Office', '--no-open'], { LUMENO_ROOT: root });
  t.after(() => sheet.child.kill('SIGKILL'));
  const page = await openSheet(chromium.browser, sheet.url);
  t.after(() => page.close().catch(() => {}));

  await (await byText(page, 'Device Settings', '[role="tab"]')).click();
  await chooseRow(page, 'Duplex Unit');
  await screenshot(page, 'properties-device-settings');
  await chooseOption(page, 'Not Installed');
  await chooseRow(page, 'Duplex Unit: Not Installed');
  await (await byText(page, 'OK', 'button')).click();

  assert.equal(await sheet.exited, 0, sheet.stderr());
  assert.deepEqual(linesStarting(sheet, 'saved as'), ['saved as the installable options of "Office"']);
  assert.equal(lumeno('settings', 'get', '--printer', 'Office', 'KTDuplexOption'), 'False\n');
  const refused = preferencesScript('tab "Advanced"\nitem "2-Sided Printing"\nchoose "Long Edge"\nclick "OK"\n');
  assert.ok(refused.includes(' [2-Sided Printing] : [Long Edge] \n [Duplex Unit] : [Not Installed]'), refused);
  assert.equal(lumeno('settings', 'get', '--printer', 'Office', 'Duplex'), 'None\n');
  const job = join(root, 'job.ps');
  lumeno('print', '-P', 'Office', '--output', job, join(dirname(need('LUMENO_PAGE_DIR')), 'sample.ps'));
  assert.ok(!readFileSync(job, 'latin1').includes('<</Duplex true'), 'without the duplex unit the job is one-sided');
});
