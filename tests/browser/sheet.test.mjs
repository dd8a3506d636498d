// The test sheet in headless chromium: choosing, a conflict answered in a message box, a
// dependent change announced, tabs, every kind of control, dialogs, menus, help, keyboard use,
// Apply, OK and Cancel. The screenshots in docs/screenshots come from here.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startTestSheet, launchChromium, openSheet, byText, labelled, waitInPage, screenshot, linesStarting, picturesShown, pictureBytes } from './harness.mjs';

let chromium;
before(async () => { chromium = await launchChromium(); });
after(async () => { await chromium.close(); });

// Starts a sheet and opens it; the sheet is killed after the test if it is still running.
async function session(t) {
  const sheet = await startTestSheet();
  t.after(() => sheet.child.kill('SIGKILL'));
  const page = await openSheet(chromium.browser, sheet.url);
  t.after(() => page.close().catch(() => {}));
  return { sheet, page };
}

// The value a form element shows.
function valueOf(el) { return el.evaluate((e) => e.value); }

// Presses Tab and waits until the page shows the focus on another control; the page's own timer
// changes it too, so a change alone does not say the focus has moved.
async function tabAndSettle(page) {
  const before = await page.evaluate(() => document.activeElement?.closest('[data-hwnd]')?.dataset.hwnd ?? '');
  await page.keyboard.press('Tab');
  await waitInPage(page, (b) => (document.activeElement?.closest('[data-hwnd]')?.dataset.hwnd ?? '') !== b, before);
}

// Clicks a tab of the sheet by its caption.
async function chooseTab(page, caption) {
  const tab = await byText(page, caption, '[role="tab"]');
  await tab.click();
  await waitInPage(page, (c) => document.querySelector('[role="tab"][aria-selected="true"]')?.textContent === c, caption);
}

test('choosing options, a conflict answered in its message box, Apply and OK', async (t) => {
  const { sheet, page } = await session(t);
  await screenshot(page, 'paper-page');
  await (await labelled(page, 'Paper size:')).select('Letter');
  await (await byText(page, 'Print on both sides', 'label.choice')).click();
  await waitInPage(page, () => [...document.querySelectorAll('label.choice')].some((l) => l.textContent === 'Print on both sides' && l.querySelector('input').checked));
  await screenshot(page, 'paper-conflict-mark-ready');

  await (await labelled(page, 'Media type:')).select('Transparency');
  const box = await waitInPage(page, () => [...document.querySelectorAll('.layer[aria-modal="true"]')].find((l) => l.textContent.includes('Transparencies cannot be printed on both sides.')));
  assert.ok(box, 'the conflict message box is shown as a modal layer');
  assert.equal(await page.evaluate(() => document.querySelector('.layer').inert), true, 'the sheet behind the box takes no input');
  await screenshot(page, 'conflict-message-box');
  await (await byText(page, 'Yes', 'button')).click();

  await waitInPage(page, () => [...document.querySelectorAll('.static')].some((s) => s.textContent === 'Printing on both sides was turned off for transparencies.'));
  const duplexChecked = await page.evaluate(() => [...document.querySelectorAll('label.choice')].find((l) => l.textContent === 'Print on both sides').querySelector('input').checked);
  assert.equal(duplexChecked, false, 'the dependent change shows on the page');
  await picturesShown(page);
  const picture = await byText(page, 'picture', '.painted[role="img"]');
  const portrait = await pictureBytes(page, picture);
  await (await byText(page, 'Landscape', 'label.choice')).click();
  await waitInPage(page, () => [...document.querySelectorAll('label.choice')].some((l) => l.textContent === 'Landscape' && l.querySelector('input').checked));
  await picturesShown(page);
  const landscape = await pictureBytes(page, picture);
  assert.ok(portrait.startsWith('89504e47') && landscape.startsWith('89504e47'), 'the picture is a PNG');
  assert.notEqual(landscape, portrait, 'the picture follows the orientation as the page painted it');
  await screenshot(page, 'paper-after-conflict');

  await (await byText(page, 'Apply', 'button')).click();
  await waitInPage(page, () => true);
  await chooseTab(page, 'Quality');
  await screenshot(page, 'quality-page');
  await chooseTab(page, 'Status');
  await (await byText(page, 'OK', 'button')).click();
  assert.equal(await sheet.exited, 0);
  assert.deepEqual(linesStarting(sheet, 'applied:'), [
    'applied: paper=Letter media=Transparency duplex=off orientation=landscape',
    'applied: paper=Letter media=Transparency duplex=off orientation=landscape',
  ]);
  assert.deepEqual(linesStarting(sheet, 'result:'), ['result: ok']);
});

test('answering No keeps both sides and puts the media back', async (t) => {
  const { sheet, page } = await session(t);
  await (await byText(page, 'Print on both sides', 'label.choice')).click();
  await (await labelled(page, 'Media type:')).select('Transparency');
  await (await byText(page, 'No', 'button')).click();
  await waitInPage(page, () => document.querySelectorAll('.layer').length === 1);
  await waitInPage(page, () => document.querySelector('select.combo[aria-labelledby] ~ .combo-face') !== null);
  const media = await labelled(page, 'Media type:');
  await waitInPage(page, (el) => el.value === 'Plain', media);
  await page.keyboard.press('Escape');
  assert.equal(await sheet.exited, 0);
  assert.deepEqual(linesStarting(sheet, 'result:'), ['result: cancel']);
});

test('the quality page: arrows, typing within limits, slider, list keys, time, disabled and hidden', async (t) => {
  const { page } = await session(t);
  await chooseTab(page, 'Quality');
  const copies = await labelled(page, 'Copies:');
  await (await byText(page, 'Increase', 'button')).click();
  await (await byText(page, 'Increase', 'button')).click();
  await waitInPage(page, (el) => el.value === '3', copies);

  await copies.focus();
  await page.keyboard.press('End');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('7a');
  await waitInPage(page, (el) => el.value === '7', copies);

  const pin = await labelled(page, 'PIN:');
  assert.equal(await pin.evaluate((e) => e.type), 'password');
  await pin.focus();
  await page.keyboard.type('123456789012');
  await waitInPage(page, (el) => el.value.length === 8, pin);
  assert.ok(!/\d/.test(await valueOf(pin)), 'the page gets only the mask, never the PIN');

  const density = await labelled(page, 'Toner density:');
  await density.evaluate((e) => { e.value = '8'; e.dispatchEvent(new Event('change')); });
  await waitInPage(page, (el) => el.value === '8' && document.body.dataset.changeCount > 0, density);
  await density.focus();
  await page.keyboard.press('ArrowRight');
  await waitInPage(page, (el) => el.value === '9', density);

  const fonts = await labelled(page, 'Fonts:');
  await (await fonts.$('[data-index="1"]')).click();
  await waitInPage(page, (el) => el.querySelector('[aria-selected="true"]')?.dataset.index === '1', fonts);
  await fonts.focus();
  await page.keyboard.press('ArrowDown');
  await waitInPage(page, (el) => el.querySelector('[aria-selected="true"]')?.dataset.index === '2', fonts);

  const time = await labelled(page, 'Print at:');
  await time.evaluate((e) => { e.value = '13:45:10'; e.dispatchEvent(new Event('change')); });
  await waitInPage(page, (el) => el.value === '13:45:10', time);

  const server = await page.evaluate(() => [...document.querySelectorAll('input.edit')].find((e) => e.value === 'print.example').disabled);
  assert.equal(server, true, 'a disabled edit is disabled on the page');
  const hidden = await page.evaluate(() => [...document.querySelectorAll('.static')].find((s) => s.textContent === 'Only for service staff').hidden);
  assert.equal(hidden, true, 'a hidden control is not shown');
  await screenshot(page, 'quality-page-edited');
});

test('a modal dialog, a context menu and help beside the sheet', async (t) => {
  const { sheet, page } = await session(t);
  await chooseTab(page, 'Quality');
  await (await labelled(page, 'Copies:')).focus();
  await page.keyboard.press('F1');
  await waitInPage(page, () => !document.getElementById('help').hidden && document.getElementById('help-frame').src.endsWith('/help/2.html'));
  await waitInPage(page, () => document.getElementById('help-frame').contentDocument?.querySelector('h1')?.textContent === 'Quality');
  await screenshot(page, 'help-beside-the-sheet');

  const fonts = await labelled(page, 'Fonts:');
  await (await fonts.$('[data-index="0"]')).click();
  await fonts.click({ button: 'right' });
  await waitInPage(page, () => document.querySelector('.layer.menu') !== null);
  const disabled = await page.evaluate(() => [...document.querySelectorAll('.layer.menu [role="menuitem"]')].map((i) => `${i.textContent}:${i.getAttribute('aria-disabled') === 'true'}`));
  assert.deepEqual(disabled, ['Refresh:false', 'Remove:true']);
  await screenshot(page, 'context-menu');
  await page.keyboard.press('Escape');
  await waitInPage(page, () => document.querySelector('.layer.menu') === null);

  await (await fonts.$('[data-index="2"]')).click();
  await waitInPage(page, (el) => el.querySelector('[aria-selected="true"]')?.dataset.index === '2', fonts);
  await fonts.click({ button: 'right' });
  await (await byText(page, 'Remove', '[role="menuitem"]')).click();
  await waitInPage(page, (el) => el.querySelectorAll('[role="option"]').length === 2, fonts);

  await (await byText(page, 'Details...', 'button')).click();
  await waitInPage(page, () => [...document.querySelectorAll('.layer[aria-modal="true"] .caption')].some((c) => c.textContent === 'Job Details'));
  const name = await labelled(page, 'Job name:');
  await name.focus();
  await page.keyboard.type('Quarterly report');
  await waitInPage(page, (el) => el.value === 'Quarterly report', name);
  await screenshot(page, 'details-dialog');
  await page.keyboard.press('Escape');
  await waitInPage(page, () => document.querySelectorAll('.layer').length === 1);
  await (await byText(page, 'Cancel', 'button')).click();
  assert.equal(await sheet.exited, 0);
  assert.deepEqual(linesStarting(sheet, 'result:'), ['result: cancel']);
});

test('a timer of the page shows without a click; Tab follows the template and Enter presses OK', async (t) => {
  const { sheet, page } = await session(t);
  const order = [];
  for (let i = 0; i < 10; i++) {
    await tabAndSettle(page);
    order.push(await page.evaluate(() => {
      const a = document.activeElement;
      const label = a.getAttribute('aria-labelledby');
      return (label && document.getElementById(label).textContent) || a.closest('[data-hwnd]')?.textContent || a.textContent;
    }));
  }
  const wanted = ['Paper size:', 'Media type:', 'Print on both sides', 'Portrait'];
  const firstVisits = wanted.map((w) => order.indexOf(w));
  assert.ok(firstVisits.every((at) => at >= 0), `Tab reached every control of the page (${order.join(' | ')})`);
  assert.deepEqual([...firstVisits].sort((a, b) => a - b), firstVisits, `in the template's order (${order.join(' | ')})`);
  await chooseTab(page, 'Status');
  const clock = () => page.evaluate(() => [...document.querySelectorAll('.static')].find((s) => s.textContent.startsWith('Seconds on this page'))?.textContent);
  await waitInPage(page, () => [...document.querySelectorAll('.static')].some((s) => s.textContent.startsWith('Seconds on this page')));
  const first = await clock();
  await waitInPage(page, (was) => [...document.querySelectorAll('.static')].some((s) => s.textContent.startsWith('Seconds on this page') && s.textContent !== was), first);
  await screenshot(page, 'status-page');
  await (await labelled(page, 'Input tray:')).focus();
  await page.keyboard.press('Enter');
  assert.equal(await sheet.exited, 0);
  assert.deepEqual(linesStarting(sheet, 'result:'), ['result: ok']);
});
