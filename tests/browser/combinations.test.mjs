// Every frequency x trigger x delay, in each engine: the page built by the
// generator loads cleanly, shows the button in its colours, opens the confirm
// box with the message, submits the mail form on OK only, keeps the cookie
// rules, and does what the engine really does when the page is left.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  decodeMailto, enginesToRun, generate, launch, openWatchedPage, readButton,
  sleep, startLoad, startServer,
} from './lib/harness.mjs';

const FREQUENCIES = ['every-time', 'once-per-session', 'weekly'];
const TRIGGERS = ['entry', 'exit', 'both'];
const DELAYS = [0, 0.3];

const BASE = {
  message: 'Join our list?\r\n\r\nYou get "news" & it\'s free.\r\n',
  email: 'news@example.com',
  subject: 'Subscribe Me',
  buttonText: 'Subscribe Me Now!',
  color: '#3366CC',
  hoverColor: '#FFCC00',
};
const SHOWN_MESSAGE = 'Join our list?\n\nYou get "news" & it\'s free.\n';
const DEFAULT_RGB = 'rgb(51, 102, 204)';
const HOVER_RGB = 'rgb(255, 204, 0)';
const WEEK_S = 7 * 24 * 60 * 60;

// How long to keep watching for a box that must not come, once the page's own
// timer has run (see quietSpell).
const QUIET_MS = 700;

async function checkButton(page) {
  assert.deepEqual(await readButton(page),
    { value: BASE.buttonText, type: 'submit', background: DEFAULT_RGB }, 'button before hovering');
  await page.hover('form[name="OptinForm"] input[name="button"]');
  assert.equal((await readButton(page)).background, HOVER_RGB, 'background while hovered');
  await page.mouse.move(600, 400);
  assert.equal((await readButton(page)).background, DEFAULT_RGB, 'background after the mouse left');
}

async function zoCookie(page, url) {
  return (await (url ? page.cookies(url) : page.cookies())).find((c) => c.name === 'Zo_Cookie');
}

/**
 * Zo_Cookie once the page's write has reached the browser's cookie store: the
 * page writes it right after the box is answered (or the page is left), and
 * the store takes the write a moment later, longer on a busy machine. A cookie
 * that should be there is waited for; one that should not is read at once.
 */
async function settledZoCookie(page, expected, url) {
  const deadline = Date.now() + 15_000;
  for (;;) {
    // Reading document.cookie first lets Chromium's store finish the page's own writes.
    await page.evaluate(() => document.cookie).catch(() => {});
    const cookie = await zoCookie(page, url);
    if (cookie || !expected || Date.now() > deadline) return cookie;
    await sleep(100);
  }
}

function checkCookie(cookie, frequency, loadAtMs) {
  if (frequency === 'every-time') {
    assert.equal(cookie, undefined, 'Every time writes no Zo_Cookie');
    return;
  }
  assert.ok(cookie, 'Zo_Cookie written');
  assert.equal(cookie.value, 'Zo_Cookie');
  if (frequency === 'once-per-session') {
    assert.equal(cookie.session, true, `session cookie expected, got expires=${cookie.expires}`);
  } else {
    assert.equal(cookie.session, false, 'Weekly cookie must carry an expiry date');
    const expected = loadAtMs / 1000 + WEEK_S;
    assert.ok(Math.abs(cookie.expires - expected) < 120,
      `Weekly cookie expires ${new Date(cookie.expires * 1000).toISOString()}, ` +
      `expected about ${new Date(expected * 1000).toISOString()}`);
  }
}

function checkSubmission(submits) {
  assert.equal(submits.length, 1, 'OK submits the mail form once');
  const [s] = submits;
  assert.match(s.action, /^mailto:/);
  assert.equal(s.method, 'post');
  assert.equal(s.enctype, 'text/plain');
  const { address, subject, extra } = decodeMailto(s.action);
  assert.deepEqual({ address, subject, extra }, { address: BASE.email, subject: BASE.subject, extra: [] });
}

/**
 * Watches for a box that must not come. A timer of the page's delay, set in
 * the page after its load, runs after the page's own timer (timers of equal
 * delay run in the order they were set), however slow the machine; then a
 * short spell lets a box that opened reach us.
 */
async function quietSpell(watch, delayMs) {
  await watch.page.evaluate((ms) => new Promise((resolve) => setTimeout(resolve, ms)), delayMs);
  await sleep(QUIET_MS);
}

/**
 * The confirm() calls the page under `key` reported, once `count` have come
 * in (or `waitMs` has passed: a busy machine may take seconds); a short quiet
 * spell afterwards lets surplus calls show up too.
 */
async function confirmLog(server, key, count, waitMs = 30_000) {
  const deadline = Date.now() + waitMs;
  while (Date.now() < deadline && server.log(key).length < count) await sleep(50);
  await sleep(300);
  return server.log(key);
}

let logKeys = 0;

for (const engine of enginesToRun()) {
  describe(`combinations in ${engine}`, { concurrency: false }, () => {
    let browser;
    let server;
    before(async () => {
      server = await startServer();
      browser = await launch(engine);
    });
    after(async () => {
      await browser?.close();
      await server?.close();
    });

    for (const frequency of FREQUENCIES) {
      for (const trigger of TRIGGERS) {
        for (const delay of DELAYS) {
          const settings = { ...BASE, frequency, trigger, delay };
          const delayMs = delay * 1000;
          const opensOnLoad = trigger !== 'exit';
          const usesCookie = frequency !== 'every-time';

          // Leaving the page. Observed in Chromium 156 and Firefox ESR 153
          // alike: a confirm() called from the unload handler shows no box and
          // returns false at once (engines suppress dialogs during unload), so
          // the handler takes its Cancel path: Once per session and Weekly
          // still write Zo_Cookie then. With a delay, the unload handler only
          // starts a timer, which dies with the page: confirm() is never called.
          // These assertions record that behaviour; they are not a wish.
          const leave = async (ctx, watch, how, cookieBefore, key, callsBefore) => {
            const confirmRunsOnLeave =
              (trigger === 'exit' && delay === 0 && !cookieBefore) ||
              (trigger === 'both' && !cookieBefore);
            const shown = watch.dialogs.length;
            watch.autoDismiss = true;
            if (how === 'navigate') {
              await startLoad(watch, server.awayUrl);
            } else {
              const closed = new Promise((resolve) => watch.page.once('close', resolve));
              await watch.page.close({ runBeforeUnload: true });
              await closed;
            }
            // Firefox, closing the page: the unload handler does not always run,
            // or its cookie is not always kept (seen on a busy machine: in 30
            // closes, 21 ran it fully, 3 called confirm() but lost the cookie,
            // 6 showed no trace of it). So there only "no box, and never more
            // than the expected call" holds. Leaving by navigation, and
            // closing in Chromium, ran the handler every time.
            const certain = !(engine === 'firefox' && how === 'close');
            const expected = confirmRunsOnLeave ? [{ message: SHOWN_MESSAGE, result: false }] : [];
            // Where the call may never come, do not wait long for it.
            const calls = (await confirmLog(server, key, callsBefore + expected.length, certain ? 30_000 : 5000))
              .slice(callsBefore);
            assert.equal(watch.dialogs.length, shown, `no box may open while the page is left (${how})`);
            if (certain) assert.deepEqual(calls, expected, `confirm() calls while leaving by ${how}`);
            else assert.deepEqual(calls, expected.slice(0, calls.length), `confirm() calls while leaving by ${how}`);
            const pages = await ctx.pages();
            const cookieExpected = usesCookie && (cookieBefore || confirmRunsOnLeave);
            const cookie = Boolean(await settledZoCookie(pages[0] ?? watch.page, cookieExpected && certain,
              server.origin + watch.path));
            if (certain || cookieBefore) assert.equal(cookie, cookieExpected, `Zo_Cookie after leaving by ${how}`);
            else assert.ok(!cookie || cookieExpected, `Zo_Cookie after leaving by ${how}`);
          };

          test(`${frequency}, ${trigger}, delay ${delay}`, async (t) => {
            const url = server.add(generate(settings, 'page'));
            const path = new URL(url).pathname;

            // One fresh context per scenario. A blank first page keeps the
            // context alive while the page under test closes: Firefox reports
            // no session cookies of a user context whose last page has gone.
            const withContext = async (fn) => {
              const ctx = await browser.createBrowserContext();
              try {
                await ctx.newPage();
                const key = `k${logKeys++}`;
                const watch = await openWatchedPage(ctx, { logKey: key });
                watch.path = path;
                await fn(ctx, watch, key);
                assert.deepEqual(watch.errors, [], 'script errors on the page');
              } finally {
                await ctx.close();
              }
            };

            if (!opensOnLoad) {
              await t.test('no box on load; leaving by navigation', () => withContext(async (ctx, watch, key) => {
                watch.autoDismiss = true;
                await startLoad(watch, url);
                await quietSpell(watch, delayMs);
                assert.equal(watch.dialogs.length, 0, 'the exit trigger opens no box on load');
                await checkButton(watch.page);
                assert.deepEqual(await watch.page.evaluate(() => window.__submits), []);
                assert.equal(await zoCookie(watch.page), undefined);
                await leave(ctx, watch, 'navigate', false, key, 0);
              }));
              await t.test('leaving by closing the page', () => withContext(async (ctx, watch, key) => {
                watch.autoDismiss = true;
                await startLoad(watch, url);
                await leave(ctx, watch, 'close', false, key, 0);
              }));
              return;
            }

            for (const answer of ['OK', 'Cancel']) {
              await t.test(`box on load, ${answer}`, () => withContext(async (ctx, watch, key) => {
                const page = watch.page;
                const nav = startLoad(watch, url);
                const box = await watch.nextDialog(delayMs + 30_000);
                assert.ok(box, 'a confirm box opens on load');
                assert.equal(box.type, 'confirm');
                assert.equal(box.message, SHOWN_MESSAGE);
                await (answer === 'OK' ? box.dialog.accept() : box.dialog.dismiss());
                await nav;
                const loadAt = await page.evaluate(() => window.__loadAt);
                if (delay) {
                  assert.ok(box.at - loadAt >= delayMs * 0.8,
                    `box opened ${box.at - loadAt} ms after load, before the ${delayMs} ms delay`);
                }
                const submits = await page.evaluate(() => window.__submits);
                if (answer === 'OK') checkSubmission(submits);
                else assert.deepEqual(submits, [], 'Cancel submits nothing');
                checkCookie(await settledZoCookie(page, usesCookie), frequency, loadAt);
                await checkButton(page);

                // A second visit: Every time asks again, the others stay quiet.
                if (usesCookie) {
                  watch.autoDismiss = true;
                  await startLoad(watch, undefined);
                  await quietSpell(watch, delayMs);
                  assert.deepEqual(watch.untaken().map((d) => d.message), [], 'no box after a reload');
                } else {
                  const again = startLoad(watch, undefined);
                  const box2 = await watch.nextDialog(delayMs + 30_000);
                  assert.ok(box2, 'Every time opens the box on the reload too');
                  assert.equal(box2.message, SHOWN_MESSAGE);
                  await box2.dialog.dismiss();
                  await again;
                }
                // With both triggers, Every time also calls confirm() when the
                // reload unloads the first page (no box; see leave() above).
                const callsBefore = usesCookie ? 1 : trigger === 'both' ? 3 : 2;
                assert.equal(watch.dialogs.length, usesCookie ? 1 : 2, 'boxes shown before leaving');
                assert.equal((await confirmLog(server, key, callsBefore)).length, callsBefore,
                  'confirm() calls before leaving');
                await leave(ctx, watch, answer === 'OK' ? 'navigate' : 'close', usesCookie, key, callsBefore);
              }));
            }
          });
        }
      }
    }
  });
}
