// A click in the browser to the updated page: the check box of the test sheet clicked in
// headless chromium, timed in the page from the click until the page shows the new state and
// has drawn a frame. p50 and p99 over the clicks (200 unless a count is given).
import { startTestSheet, launchChromium, openSheet, byText } from '../../tests/browser/harness.mjs';

const CLICKS = Number(process.argv[2] || 200);
const WARM_UP = 10;

// The nearest-rank percentile of sorted numbers.
function percentile(sorted, p) { return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]; }

// One click timed in the page: the check box's state flips when the window system's answer is drawn.
async function timedClick(page, label) {
  return page.evaluate((el) => new Promise((resolve) => {
    const box = el.querySelector('input');
    const was = box.checked;
    const start = performance.now();
    const observer = new MutationObserver(() => {
      if (box.checked === was) return;
      observer.disconnect();
      requestAnimationFrame(() => resolve(performance.now() - start));
    });
    observer.observe(document.body, { attributes: true, attributeFilter: ['data-change-count'] });
    el.click();
  }), label);
}

const sheet = await startTestSheet();
const chromium = await launchChromium();
try {
  const page = await openSheet(chromium.browser, sheet.url);
  const label = await byText(page, 'Print on both sides', 'label.choice');
  for (let i = 0; i < WARM_UP; i++) await timedClick(page, label);
  const times = [];
  for (let i = 0; i < CLICKS; i++) times.push(await timedClick(page, label));
  times.sort((a, b) => a - b);
  const fmt = (ms) => `${ms.toFixed(2)} ms`;
  console.log(`click in the browser to the updated page, ${CLICKS} clicks: p50 ${fmt(percentile(times, 50))}, ` +
    `p99 ${fmt(percentile(times, 99))}, max ${fmt(times[times.length - 1])} (goal p99 < 50 ms)`);
  await (await byText(page, 'Cancel', 'button')).click();
  await sheet.exited;
} finally {
  await chromium.close();
  sheet.child.kill('SIGKILL');
}
