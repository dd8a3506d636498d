// What the browser tests share: starting the test sheet (or lumeno) and Debian's chromium, and
// finding the page's windows by what the window system knows of them.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

// Flags for a closed machine: no network beyond loopback, no first-run work, no sandbox (root).
const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--lang=en-GB'];
const URL_PATTERN = /(http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+)/;
const WAIT_MS = 20000;

// The environment a test needs, or a clear failure naming what is missing.
export function need(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the browser tests through ctest`);
  return value;
}

// Starts a program that prints the sheet's address; resolves with the process, the address and
// the lines it printed so far (which keep growing).
export function startProgram(command, args, env = {}) {
  const child = spawn(command, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
  const lines = [];
  let err = '';
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  child.stderr.on('data', (d) => { err += d; });
  const url = new Promise((resolve, reject) => {
    let buffer = '';
    child.stdout.on('data', (d) => {
      buffer += d;
      const parts = buffer.split('\n');
      buffer = parts.pop();
      for (const line of parts) {
        lines.push(line);
        const m = URL_PATTERN.exec(line);
        if (m) resolve(m[1]);
      }
    });
    exited.then((code) => reject(new Error(`${command} ended (${code}) before printing an address: ${err}`)));
    setTimeout(() => reject(new Error(`${command} printed no address: ${err}`)), WAIT_MS);
  });
  return url.then((address) => ({ child, url: address, lines, exited, stderr: () => err }));
}

// The test sheet of this folder's fixtures.
export function startTestSheet(extra = []) {
  return startProgram(need('LUMENO_TESTSHEET'), [need('LUMENO_TESTSHEET_MODULE'), need('LUMENO_TESTSHEET_HELP'),
    need('LUMENO_PAGE_DIR'), ...extra]);
}

// Debian's chromium with a fresh profile; close() removes the profile.
export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'lumeno-chromium-'));
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args: [...CHROMIUM_ARGS, `--user-data-dir=${profile}`], defaultViewport: { width: 1000, height: 640 } });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens the sheet's page and waits for the first snapshot to be drawn.
export async function openSheet(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => Number(document.body.dataset.changeCount) > 0, { timeout: WAIT_MS });
  return page;
}

// The element of the window whose caption is text (mnemonic marks ignored), in the top layer.
export async function byText(page, text, selector = '[data-hwnd]') {
  const handle = await page.waitForFunction((t, sel) => {
    const plain = (s) => s.replace(/&(.)/g, '$1');
    const layers = [...document.querySelectorAll('.layer')].filter((l) => !l.inert);
    const scope = layers.length ? layers[layers.length - 1] : document;
    return [...scope.querySelectorAll(sel)].find((el) => plain(el.textContent.trim()) === t || el.getAttribute('aria-label') === t) || null;
  }, { timeout: WAIT_MS }, text, selector);
  return handle.asElement();
}

// The control a label names (the control after a static text in the template).
export async function labelled(page, label) {
  const handle = await page.waitForFunction((t) => {
    const statics = [...document.querySelectorAll('.static')].filter((s) => s.textContent.replace(/&(.)/g, '$1') === t);
    for (const s of statics) {
      const target = document.querySelector(`[aria-labelledby="${s.id}"]`);
      if (target) return target;
    }
    return null;
  }, { timeout: WAIT_MS }, label);
  return handle.asElement();
}

// Waits until the page shows a condition (evaluated in the page with args).
export function waitInPage(page, fn, ...args) {
  return page.waitForFunction(fn, { timeout: WAIT_MS }, ...args);
}

// A screenshot for the docs: the whole page, kept under docs/screenshots.
export async function screenshot(page, name) {
  await picturesShown(page);
  const dir = need('LUMENO_SCREENSHOTS');
  mkdirSync(dir, { recursive: true });
  await page.screenshot({ path: join(dir, `${name}.png`) });
}

// Waits until every painted picture on the page shows the window system's latest change.
export function picturesShown(page) {
  return waitInPage(page, () => document.body.dataset.picturesAt === document.body.dataset.changeCount);
}

// The bytes of the picture a painted element shows now, as a hex string.
export function pictureBytes(page, el) {
  return page.evaluate(async (e) => {
    const url = /url\("?([^")]+)"?\)/.exec(e.style.backgroundImage)?.[1];
    if (!url) return '';
    const bytes = new Uint8Array(await (await fetch(url)).arrayBuffer());
    return [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');
  }, el);
}

// The lines a program printed that start with a prefix.
export function linesStarting(program, prefix) {
  return program.lines.filter((l) => l.startsWith(prefix));
}

// Chooses the row of a tree tab (the Advanced tab, Device Settings) that starts with the item's name.
export async function chooseRow(page, name) {
  const row = await waitInPage(page, (n) => [...document.querySelectorAll('[role="listbox"] [role="option"]')]
    .find((o) => o.getAttribute('aria-label').trim().startsWith(n)), name);
  await row.asElement().click();
  await waitInPage(page, (n) => document.querySelector('[role="listbox"] [aria-selected="true"]')?.getAttribute('aria-label').trim().startsWith(n), name);
}

// Chooses the option of the chosen tree item whose text starts with the wanted one.
export async function chooseOption(page, wanted) {
  const select = await waitInPage(page, (w) => [...document.querySelectorAll('select.combo')]
    .find((s) => !s.closest('[hidden]') && [...s.options].some((o) => o.text.startsWith(w))), wanted);
  const text = await select.evaluate((s, w) => [...s.options].find((o) => o.text.startsWith(w)).text, wanted);
  await select.asElement().select(text);
}
