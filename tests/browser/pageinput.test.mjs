// What the page does in place of the browser's own behaviour: the open list of an owner-drawn
// drop-down painted by its owner, the caret put where the mouse clicked and text selected by a
// drag or Shift with the arrows, and a web address the plug-in opens shown in a new tab of the
// person's browser.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startTestSheet, launchChromium, openSheet, byText, labelled, waitInPage, screenshot, linesStarting } from './harness.mjs';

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

// Waits for the open list of a select with every item's pictures loaded; answers what it shows:
// the options' labels, which one is active, and the strongly red pixels of each plain picture.
async function openList(page, select) {
  await waitInPage(page, (s) => {
    const list = document.getElementById(s.getAttribute('aria-controls'));
    return !list.hidden && s.getAttribute('aria-expanded') === 'true' && list.children.length > 0 &&
      [...list.querySelectorAll('img')].every((i) => i.complete && i.naturalWidth > 0);
  }, select);
  return select.evaluate((s) => {
    const list = document.getElementById(s.getAttribute('aria-controls'));
    const red = (img) => {
      const canvas = Object.assign(document.createElement('canvas'), { width: img.naturalWidth, height: img.naturalHeight });
      const ctx = canvas.getContext('2d');
      ctx.drawImage(img, 0, 0);
      const px = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
      let n = 0;
      for (let i = 0; i < px.length; i += 4) if (px[i] > 150 && px[i + 1] < 60 && px[i + 2] < 60) n++;
      return n;
    };
    const options = [...list.querySelectorAll('[role="option"]')];
    return {
      role: list.getAttribute('role'),
      labels: options.map((o) => o.getAttribute('aria-label')),
      active: options.findIndex((o) => o.getAttribute('aria-selected') === 'true'),
      activedescendant: s.getAttribute('aria-activedescendant') === options.find((o) => o.getAttribute('aria-selected') === 'true')?.id,
      red: options.map((o) => red(o.querySelector('img.plain'))),
      size: [options[0].querySelector('img.plain').naturalWidth, options[0].querySelector('img.plain').naturalHeight],
    };
  });
}

// True once the list of the select is closed.
function listClosed(page, select) {
  return waitInPage(page, (s) => document.getElementById(s.getAttribute('aria-controls')).hidden && s.getAttribute('aria-expanded') === 'false', select);
}

test('the open list of an owner-drawn drop-down shows the items as their owner paints them and takes the keys', async (t) => {
  const { sheet, page } = await session(t);
  const media = await labelled(page, 'Media type:');
  const width = await media.evaluate((s) => s.getBoundingClientRect().width);

  await media.click();
  const plain = await openList(page, media);
  assert.equal(plain.role, 'listbox');
  assert.deepEqual(plain.labels, ['Plain', 'Heavy', 'Transparency']);
  assert.equal(plain.active, 0, 'the current item is the active one');
  assert.ok(plain.activedescendant, 'the combo box names its active option for a screen reader');
  assert.equal(plain.size[0], Math.round(width), 'an item is painted as wide as the list');
  assert.deepEqual(plain.red, [0, 0, 0], 'no conflict mark while printing on one side');
  await page.keyboard.press('ArrowDown');
  await waitInPage(page, (s) => document.getElementById(s.getAttribute('aria-activedescendant'))?.getAttribute('aria-label') === 'Heavy', media);
  await page.keyboard.press('Escape');
  await listClosed(page, media);
  assert.equal(await media.evaluate((s) => s.value), 'Plain', 'Esc closes the list without a choice');
  assert.equal(sheet.child.exitCode, null, 'Esc in the open list does not cancel the sheet');

  await (await byText(page, 'Print on both sides', 'label.choice')).click();
  await waitInPage(page, () => [...document.querySelectorAll('label.choice')].some((l) => l.textContent === 'Print on both sides' && l.querySelector('input').checked));
  await media.focus();
  await page.keyboard.down('Alt');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.up('Alt');
  const marked = await openList(page, media);
  assert.ok(marked.red[2] > 0, 'the conflicting item carries its mark in the open list');
  assert.deepEqual(marked.red.slice(0, 2), [0, 0], 'the other items carry none');
  await screenshot(page, 'owner-drawn-list-open');
  await page.keyboard.type('h');
  await waitInPage(page, (s) => document.getElementById(s.getAttribute('aria-activedescendant'))?.getAttribute('aria-label') === 'Heavy', media);
  await page.keyboard.press('Enter');
  await listClosed(page, media);
  await waitInPage(page, (s) => s.value === 'Heavy', media);

  await media.click();
  await openList(page, media);
  await (await media.evaluateHandle((s) => document.getElementById(s.getAttribute('aria-controls')).querySelector('[aria-label="Transparency"]'))).asElement().click();
  await waitInPage(page, () => [...document.querySelectorAll('.layer[aria-modal="true"]')].some((l) => l.textContent.includes('Transparencies cannot be printed on both sides.')));
  await (await byText(page, 'No', 'button')).click();
  await waitInPage(page, (s) => document.querySelectorAll('.layer').length === 1 && s.value === 'Heavy', media);
  await (await byText(page, 'OK', 'button')).click();
  assert.equal(await sheet.exited, 0);
  assert.deepEqual(linesStarting(sheet, 'applied:'), ['applied: paper=A4 media=Heavy duplex=on orientation=portrait']);
});

// The point of the gap after the first n characters of a field, in the field's own font; the
// field's text starts 3 pixels in. dx moves it left or right of that.
function gapOf(field, n, dx = 0) {
  return field.evaluate((el, count, shift) => {
    const ctx = document.createElement('canvas').getContext('2d');
    ctx.font = getComputedStyle(el).font;
    const box = el.getBoundingClientRect();
    return { x: box.left + 3 + ctx.measureText(el.value.slice(0, count)).width + shift, y: box.top + box.height / 2 };
  }, n, dx);
}

// Drags the mouse with the left button held from one point to another.
async function drag(page, from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 4 });
  await page.mouse.up();
}

// Waits until a focused field shows the selection start..end (the caret at the start when backward).
function selectionShown(page, field, start, end, backward = false) {
  return waitInPage(page, (el, s, e, b) => document.activeElement === el && el.selectionStart === s && el.selectionEnd === e &&
    (s === e || el.selectionDirection === (b ? 'backward' : 'forward')), field, start, end, backward);
}

test('in an edit a click puts the window system\'s caret, and a drag or Shift with the arrows selects', async (t) => {
  const { sheet, page } = await session(t);
  await (await byText(page, 'Quality', '[role="tab"]')).click();
  const copies = await labelled(page, 'Copies:');
  await copies.focus();
  await page.keyboard.press('End');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('1234');
  await waitInPage(page, (el) => el.value === '1234', copies);

  await page.mouse.click(...Object.values(await gapOf(copies, 2)));
  await selectionShown(page, copies, 2, 2);
  await page.keyboard.type('9');
  await waitInPage(page, (el) => el.value === '12934', copies);

  // Each way of selecting, then what typing over the selection leaves: only a selection the
  // window system holds is replaced there.
  const cases = [
    { what: 'a drag to the right', select: async () => drag(page, await gapOf(copies, 1), await gapOf(copies, 3)),
      shown: [1, 3, false], typed: '7', value: '1734', shot: 'edit-selection' },
    { what: 'a drag to the left past the field\'s start', select: async () => drag(page, await gapOf(copies, 2), await gapOf(copies, 0, -30)),
      shown: [0, 2, true], typed: '5', value: '534' },
    { what: 'Shift+Right twice from Home', select: async () => {
      await page.keyboard.press('Home');
      await page.keyboard.down('Shift');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.up('Shift');
    }, shown: [0, 2, false], typed: '6', value: '64' },
    { what: 'Shift+Left from End', select: async () => {
      await page.keyboard.press('End');
      await page.keyboard.down('Shift');
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.up('Shift');
    }, shown: [1, 2, true], typed: '8', value: '68' },
  ];
  for (const c of cases) {
    await c.select();
    await selectionShown(page, copies, ...c.shown).catch(async () => {
      const seen = await copies.evaluate((el) => [el.selectionStart, el.selectionEnd, el.selectionDirection]);
      assert.fail(`${c.what}: the field shows ${seen}, not ${c.shown}`);
    });
    if (c.shot) await screenshot(page, c.shot);
    await page.keyboard.type(c.typed);
    await waitInPage(page, (el, v) => el.value === v, copies, c.value);
  }
  // Delete takes one character away, once: what is typed after it lands before the one left.
  await page.keyboard.press('Home');
  await page.keyboard.press('Delete');
  await page.keyboard.type('2');
  await waitInPage(page, (el) => el.value === '28', copies);
  await page.keyboard.press('Escape');
  assert.equal(await sheet.exited, 0);
});

test('a web address the plug-in opens shows in a new tab of the browser, not on the server', async (t) => {
  const { sheet, page } = await session(t);
  await (await byText(page, 'Status', '[role="tab"]')).click();
  const address = 'http://127.0.0.1:9/lumeno-support';
  const opened = chromium.browser.waitForTarget((target) => target.url() === address && target.opener() !== undefined, { timeout: 20000 });
  await (await byText(page, 'Support page', 'button')).click();
  const tab = await opened;
  assert.equal(tab.url(), address);
  await waitInPage(page, (a) => document.querySelector('#status a')?.getAttribute('href') === a, address);
  assert.deepEqual(linesStarting(sheet, 'launched:'), ['launched: yes']);
  await (await tab.page())?.close();
  await page.keyboard.press('Escape');
  assert.equal(await sheet.exited, 0);
});
