// lumeno preferences in headless chromium: the real UI plug-in's sheet, the Advanced tab's tree
// with a conflicting choice answered in its message box, Apply and OK; then lumeno print prints
// with what was chosen. A choice whose dependent change the plug-in announces in a message box.
// The 4100N's sheet read as a screen reader reads it, and a control's What's This? menu.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { need, startProgram, launchChromium, openSheet, byText, labelled, waitInPage, screenshot, linesStarting, chooseRow, chooseOption } from './harness.mjs';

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

test('preferences in the browser: a conflict answered, Apply and OK, and the job carries the choices', async (t) => {
  lumeno('printer', 'add', 'Office', '--model', 'Lumeno 4100DN');
  lumeno('settings', 'set', '--printer', 'Office', 'KTOutputOptions', 'Finisher2Holes');
  const sheet = await startProgram(need('LUMENO_BIN'), ['preferences', '-P', 'Office', '--no-open'], { LUMENO_ROOT: root });
  t.after(() => sheet.child.kill('SIGKILL'));
  const page = await openSheet(chromium.browser, sheet.url);
  t.after(() => page.close().catch(() => {}));
  await screenshot(page, 'preferences-paper-output');

  await (await byText(page, 'Advanced', '[role="tab"]')).click();
  await chooseRow(page, 'Binding Edge');
  await chooseOption(page, 'TopSef');
  await chooseRow(page, '2-Sided Printing');
  await screenshot(page, 'preferences-advanced');
  await chooseOption(page, 'Long Edge');
  await waitInPage(page, () => [...document.querySelectorAll('.layer[aria-modal="true"]')].some((l) => l.textContent.includes('There are one or more conflicting settings.')));
  await screenshot(page, 'preferences-conflict');
  await (await byText(page, 'OK', 'button')).click();
  await waitInPage(page, () => document.querySelectorAll('.layer').length === 1);
  await chooseOption(page, 'Short Edge');
  await (await byText(page, 'Apply', 'button')).click();
  await (await byText(page, 'OK', 'button')).click();

  assert.equal(await sheet.exited, 0, sheet.stderr());
  assert.deepEqual(linesStarting(sheet, 'saved as'), ['saved as the printing preferences of "Office"']);
  assert.equal(lumeno('settings', 'get', '--printer', 'Office', 'Duplex'), 'DuplexTumble\n');
  const job = join(root, 'job.ps');
  lumeno('print', '-P', 'Office', '--output', job, join(dirname(need('LUMENO_PAGE_DIR')), 'sample.ps'));
  assert.ok(readFileSync(job, 'latin1').includes('<</Duplex true /Tumble true>> setpagedevice'), 'the job prints on both sides, short edge');
});

test('a choice on the real sheet brings a dependent change, announced in a message box answered in the browser', async (t) => {
  lumeno('printer', 'add', 'Studio', '--model', 'Lumeno 4100DN');
  const given = [['KTOutputOptions', 'Finisher2Holes'], ['PageSize', 'A3'], ['KTStaple', 'MixStapleSingle'], ['KTMixSizePrint', 'True'],
    ['$ImageRotation', 'All']];
  for (const [keyword, value] of given) lumeno('settings', 'set', '--printer', 'Studio', keyword, value);
  const sheet = await startProgram(need('LUMENO_BIN'), ['preferences', '-P', 'Studio', '--no-open'], { LUMENO_ROOT: root });
  t.after(() => sheet.child.kill('SIGKILL'));
  const page = await openSheet(chromium.browser, sheet.url);
  t.after(() => page.close().catch(() => {}));

  await (await byText(page, 'Advanced', '[role="tab"]')).click();
  await chooseRow(page, 'Staple:');
  await chooseOption(page, 'None');
  const box = await waitInPage(page, () => [...document.querySelectorAll('.layer[aria-modal="true"]')]
    .find((l) => l.textContent.includes('Your settings will be changed as follows.'))?.textContent);
  assert.match(await box.jsonValue(), /\[Mixed Size Print\] : \[Off\]/, 'the announcement names the setting that follows');
  await screenshot(page, 'preferences-dependent-change');
  await (await byText(page, 'OK', 'button')).click();
  await waitInPage(page, () => document.querySelectorAll('.layer').length === 1);
  await (await byText(page, 'OK', 'button')).click();

  assert.equal(await sheet.exited, 0, sheet.stderr());
  const stored = ['KTStaple', 'KTMixSizePrint', '$ImageRotation'].map((k) => lumeno('settings', 'get', '--printer', 'Studio', k).trim());
  assert.deepEqual(stored, ['None', 'False', 'None'], 'the choice and the changes it brought are stored');
});

test('the 4100N sheet: labelled for a screen reader, a control\'s What\'s This? menu, Esc leaves it unsaved', async (t) => {
  lumeno('printer', 'add', 'Desk', '--model', 'Lumeno 4100N');
  const sheet = await startProgram(need('LUMENO_BIN'), ['preferences', '-P', 'Desk', '--no-open'], { LUMENO_ROOT: root });
  t.after(() => sheet.child.kill('SIGKILL'));
  const page = await openSheet(chromium.browser, sheet.url);
  t.after(() => page.close().catch(() => {}));
  assert.equal(await page.title(), 'Desk Printing Preferences');
  await screenshot(page, 'preferences-4100n-paper-output');

  // Every drop-down is a combo box named by the label before it in the template.
  const names = [];
  const collect = (node) => {
    if (node.role === 'combobox') names.push(node.name);
    (node.children || []).forEach(collect);
  };
  collect(await page.accessibility.snapshot());
  assert.deepEqual(names, ['Job Type:', 'Paper Size:', 'Paper Source:', 'Paper Type:', 'Paper Color:', '2-Sided Print:',
    'Color Mode:', 'Staple:', 'Hole Punch:', 'Fold:', 'Output Tray:']);

  const size = await labelled(page, 'Paper Size:');
  await size.click({ button: 'right' });
  const menu = await waitInPage(page, () => [...document.querySelectorAll('.layer.menu [role="menuitem"]')].find((i) => i.textContent === "What's This?"));
  assert.equal(await size.evaluate((s) => s.getAttribute('aria-expanded')), 'false', 'the right button does not open the list');
  await screenshot(page, 'preferences-whats-this-menu');
  await menu.asElement().click();
  await waitInPage(page, () => document.querySelectorAll('.layer').length === 1);

  await (await byText(page, 'Advanced', '[role="tab"]')).click();
  await waitInPage(page, () => [...document.querySelectorAll('[role="tab"]')].find((tab) => tab.textContent === 'Advanced')?.getAttribute('aria-selected') === 'true');
  await chooseRow(page, 'Color Mode');
  await screenshot(page, 'preferences-4100n-advanced');
  await page.keyboard.press('Escape');
  assert.equal(await sheet.exited, 0, sheet.stderr());
  assert.deepEqual(linesStarting(sheet, 'saved as'), [], 'Esc saves nothing');
});
