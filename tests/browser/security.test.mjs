// Who may drive the sheet: only the one browser session that opened the printed address, from
// this machine, under our own host name; and how the sheet ends when the page goes away.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { readFileSync } from 'node:fs';
import { startTestSheet, launchChromium, openSheet, byText, waitInPage, linesStarting } from './harness.mjs';

let chromium;
before(async () => { chromium = await launchChromium(); });
after(async () => { await chromium.close(); });

// A plain GET from node, with the headers given; resolves with the status and body.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = request(url, { headers }, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolve({ status: res.statusCode, body }));
    });
    req.on('error', reject);
    req.end();
  });
}

// An action posted from the page (with its session), answered with the status and JSON.
function postAction(page, body) {
  return page.evaluate(async (b) => {
    const res = await fetch('/action', { method: 'POST', body: b });
    return { status: res.status, json: await res.json() };
  }, body);
}

test('requests without the token, with a wrong one or under another host name are refused', async (t) => {
  const sheet = await startTestSheet();
  t.after(() => sheet.child.kill('SIGKILL'));
  const origin = new URL(sheet.url).origin;
  const token = new URL(sheet.url).searchParams.get('token');
  const cases = [
    { what: 'no token', url: `${origin}/` },
    { what: 'a wrong token', url: `${origin}/?token=${'0'.repeat(token.length)}` },
    { what: 'the snapshot without a session', url: `${origin}/snapshot` },
    { what: 'a picture without a session', url: `${origin}/picture/1.png` },
    { what: 'another host name', url: sheet.url, headers: { Host: `printer.example:${new URL(sheet.url).port}` } },
  ];
  for (const c of cases) {
    const res = await get(c.url, c.headers);
    assert.equal(res.status, 403, c.what);
    assert.match(res.body, /refused/, c.what);
  }
  // The token was never redeemed by those, so the person's browser still gets in.
  const page = await openSheet(chromium.browser, sheet.url);
  t.after(() => page.close().catch(() => {}));
});

// The local addresses of the sockets listening on a port, from the kernel's tables (IPv4 as
// dotted quads, IPv6 in the kernel's hex).
function listeningOn(port) {
  const found = [];
  for (const [file, v4] of [['/proc/net/tcp', true], ['/proc/net/tcp6', false]]) {
    for (const line of readFileSync(file, 'utf8').split('\n').slice(1)) {
      const [, local, , state] = line.trim().split(/\s+/);
      if (!local || state !== '0A') continue;
      const [address, hexPort] = local.split(':');
      if (parseInt(hexPort, 16) !== port) continue;
      found.push(v4 ? address.match(/../g).reverse().map((b) => parseInt(b, 16)).join('.') : address);
    }
  }
  return found;
}

test('the server listens on the loopback address only', async (t) => {
  const sheet = await startTestSheet();
  t.after(() => sheet.child.kill('SIGKILL'));
  assert.deepEqual(listeningOn(Number(new URL(sheet.url).port)), ['127.0.0.1']);
});

test('the token opens one browser session only, and nothing once the sheet has ended', async (t) => {
  const sheet = await startTestSheet();
  t.after(() => sheet.child.kill('SIGKILL'));
  const page = await openSheet(chromium.browser, sheet.url);
  const second = await chromium.browser.createBrowserContext();
  t.after(() => second.close());
  const other = await second.newPage();
  const during = await other.goto(sheet.url);
  assert.equal(during.status(), 403, 'a second browser with the same address is refused');

  await (await byText(page, 'Cancel', 'button')).click();
  assert.equal(await sheet.exited, 0);
  await waitInPage(page, () => document.body.dataset.state === 'ended');
  const afterEnd = await other.goto(sheet.url).then((r) => r.status(), (e) => e.message);
  assert.ok(afterEnd === 403 || /ERR_CONNECTION_REFUSED/.test(String(afterEnd)), `refused after the end (${afterEnd})`);
  await page.close();
});

test('actions the page may not send are refused with the reason', async (t) => {
  const sheet = await startTestSheet();
  t.after(() => sheet.child.kill('SIGKILL'));
  const page = await openSheet(chromium.browser, sheet.url);
  t.after(() => page.close().catch(() => {}));
  const sheetWindow = await page.evaluate(() => document.querySelector('.layer [data-hwnd]').dataset.hwnd);
  const cases = [
    { body: 'not json', status: 400, error: 'the action is not JSON' },
    { body: '{"kind":"explode","target":"1"}', status: 400, error: 'no action is called "explode"' },
    { body: '{"kind":"click","target":"deadbeef"}', status: 400, error: 'no window deadbeef is on the page' },
    { body: '{"kind":"click"}', status: 400, error: 'the action needs a "target" window' },
    { body: '{"kind":"key","key":65}', status: 400, error: 'the key 65 is not one the page may press' },
    { body: `{"kind":"time","target":"${sheetWindow}","time":"25:00"}`, status: 400, error: 'the time must be YYYY-MM-DD, HH:MM:SS or both' },
    { body: `{"kind":"choose","target":"${sheetWindow}","index":"x"}`, status: 400, error: '"index" must be an integer' },
    { body: `{"kind":"click","target":"${sheetWindow}","x":5}`, status: 400, error: 'a click at a point needs integers "x" and "y"' },
    { body: `{"kind":"click","target":"${sheetWindow}","x":-5,"y":2}`, status: 409, error: 'the point lies outside the window' },
  ];
  for (const c of cases) {
    const res = await postAction(page, c.body);
    assert.deepEqual([res.status, res.json.error], [c.status, c.error], c.body);
  }
  const disabled = await page.evaluate(() => [...document.querySelectorAll('input.edit')].find((e) => e.value === 'print.example'));
  assert.equal(disabled, undefined, 'the quality page is not made yet');
  await (await byText(page, 'Quality', '[role="tab"]')).click();
  const server = await waitInPage(page, () => [...document.querySelectorAll('input.edit')].find((e) => e.value === 'print.example')?.dataset.hwnd);
  const res = await postAction(page, JSON.stringify({ kind: 'type', target: await server.jsonValue(), text: 'x' }));
  assert.deepEqual([res.status, res.json.error], [409, 'the window is disabled'], 'the window system refuses a disabled control');
  await page.keyboard.press('Escape');
  assert.equal(await sheet.exited, 0);
});

test('a reload reattaches to the same sheet with the session cookie; the token stays one-time', async (t) => {
  const sheet = await startTestSheet();
  t.after(() => sheet.child.kill('SIGKILL'));
  const page = await openSheet(chromium.browser, sheet.url);
  t.after(() => page.close().catch(() => {}));
  await (await byText(page, 'Print on both sides', 'label.choice')).click();
  const ticked = () => [...document.querySelectorAll('label.choice')].some((l) => l.textContent === 'Print on both sides' && l.querySelector('input').checked);
  await waitInPage(page, ticked);

  await page.reload();
  await waitInPage(page, () => Number(document.body.dataset.changeCount) > 0 && document.body.dataset.state === 'running');
  // Longer than the grace after the old page's goodbye: the sheet is still there, as it was.
  await new Promise((resolve) => setTimeout(resolve, 4500));
  assert.equal(sheet.child.exitCode, null, 'the sheet did not end with the reload');
  assert.equal(await page.evaluate(ticked), true, 'the reloaded page shows the same sheet');

  const other = await chromium.browser.createBrowserContext();
  t.after(() => other.close());
  const refused = await (await other.newPage()).goto(sheet.url);
  assert.equal(refused.status(), 403, 'the token does not open a second session after a reload');

  await (await byText(page, 'OK', 'button')).click();
  assert.equal(await sheet.exited, 0);
  assert.deepEqual(linesStarting(sheet, 'result:'), ['result: ok']);
});

test('closing the page, or leaving it idle, ends the sheet as Cancel', async (t) => {
  const closed = await startTestSheet();
  t.after(() => closed.child.kill('SIGKILL'));
  const page = await openSheet(chromium.browser, closed.url);
  await page.close({ runBeforeUnload: true });
  assert.equal(await closed.exited, 0);
  assert.deepEqual(linesStarting(closed, 'result:'), ['result: cancel']);

  // Each action starts the idle time again: a page in use for longer than the limit stays.
  const idle = await startTestSheet(['--idle', '4']);
  t.after(() => idle.child.kill('SIGKILL'));
  const left = await openSheet(chromium.browser, idle.url);
  t.after(() => left.close().catch(() => {}));
  const both = await byText(left, 'Print on both sides', 'label.choice');
  for (let i = 0; i < 6; i++) {
    await both.click();
    await new Promise((resolve) => setTimeout(resolve, 1000));
  }
  assert.equal(idle.child.exitCode, null, 'six seconds of use with a four-second limit did not end the sheet');
  assert.equal(await idle.exited, 0);
  assert.deepEqual(linesStarting(idle, 'result:'), ['result: cancel']);
  await waitInPage(left, () => document.body.dataset.state === 'ended');
});
