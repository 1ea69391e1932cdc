// The web page in headless Chromium, served by the score server on loopback: it loads cleanly
// and draws the title, gives the runner's dumps for the same scripts, takes touches, keys, the
// mouse and typed text, keeps progress across a reload, and talks to the server that serves it.
'use strict';
const {describe, it, before, after} = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawnSync} = require('child_process');
const h = require('./harness');
const {sleep, toPage, state, waitForState, pixels} = h;

const why = h.missing();

async function openGame(browser, query) {
  const watched = await h.watchedPage(browser);
  await loadGame(watched.page, query);
  return watched;
}

async function loadGame(page, query) {
  await page.goto(`${server.url}/index.html${query}`);
  await page.waitForFunction(() => window.tumbleportFirstFrame, {timeout: 30000});
}

// Types `name` as a new player does: the first start's alert opens the options, whose nickname
// field takes it through the HTML input; the options close again.
async function enterNickname(page, name) {
  const tap = async (x, y) => {
    const p = toPage(x, y);
    await page.mouse.click(p.x, p.y);
    await sleep(700);
  };
  await sleep(800);
  await tap(240, 90);   // "ok" of the nickname alert: the options open
  await tap(310, 250);  // the nickname field
  const input = '#tumbleport-text-input';
  assert.ok(await page.$eval(input, (e) => !e.hidden && document.activeElement === e),
            'the HTML input stands over the field, focused');
  await page.type(input, name);
  await page.keyboard.press('Enter');
  await waitForState(page, (s) => s.defaults.nickname === name, 5, 'the nickname is stored');
  // The input goes when the field lets the keyboard go, which can be a frame after the store.
  await page.waitForFunction((sel) => document.querySelector(sel).hidden, {timeout: 5000}, input)
      .catch(() => assert.fail('the input goes with the keyboard'));
  await tap(425, 255);  // close the options
}

let server, chromium;

describe('the web page', {skip: why || false}, () => {
  before(async () => {
    server = await h.startServer();
    chromium = await h.launchBrowser();
  });
  after(async () => {
    if (chromium) await chromium.close();
    if (server) await server.stop();
  });

  it('loads with no console error or failed request, brotli-compressed, and draws the title letterboxed', async () => {
    const {page, problems} = await h.watchedPage(chromium.browser);
    const encodings = {};
    page.on('response', (r) => { encodings[new URL(r.url()).pathname] = r.headers()['content-encoding']; });
    // Wider than the game: bars of 125 pixels left and right.
    await page.setViewport({width: 1000, height: 500});
    await page.goto(`${server.url}/`);
    await page.waitForFunction(() => window.tumbleportFirstFrame, {timeout: 30000});
    await sleep(1500);
    const png = await page.screenshot();
    const bar = await pixels(chromium.browser, png, {x: 0, y: 0, w: 120, h: 500});
    const game = await pixels(chromium.browser, png, {x: 130, y: 0, w: 740, h: 500});
    assert.strictEqual(bar.black, bar.total, 'the bars are black');
    assert.ok(game.colours > 200, `the title is drawn (${game.colours} colours)`);
    assert.strictEqual((await state(page)).scene, 'title');
    // Chromium asks for brotli on loopback, and the server has the build's copies.
    for (const file of ['/tumbleport-web.wasm', '/tumbleport-web.data', '/tumbleport-web.js'])
      assert.strictEqual(encodings[file], 'br', file);
    assert.deepStrictEqual(problems, []);
    await page.close();
  });

  // A repeated run is a fresh game each time: its last run shows what a single one does.
  const runs = [['walk', 1], ['stage', 1], ['unlimited', 1], ['stage', 3], ['unlimited', 2]];
  for (const [name, repeat] of runs) {
    it(`runs ${name}.script (repeat=${repeat}) as the runner does, dump for dump`, async () => {
      const data = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbleport-runner-'));
      const runner = spawnSync(h.headlessBin, ['--data', data, path.join(h.scriptsDir, `${name}.script`)],
                               {encoding: 'utf8', env: {...process.env, LANG: 'en_US.UTF-8'}});
      fs.rmSync(data, {recursive: true, force: true});
      assert.strictEqual(runner.status, 0, runner.stderr);
      const {page, problems} = await h.watchedPage(chromium.browser);
      await page.goto(`${server.url}/index.html?script=${name}.script&repeat=${repeat}`);
      await page.waitForFunction(() => document.title.startsWith('tumbleport: '), {timeout: 60000});
      assert.strictEqual(await page.title(), 'tumbleport: done');
      const dumps = await page.$eval('#tumbleport-dumps', (e) => e.textContent);
      assert.ok(runner.stdout.split('\n').length > 3, 'the script dumps');
      assert.strictEqual(dumps, runner.stdout);
      const times = await page.evaluate(() => window.tumbleportRunTimes);
      assert.strictEqual(times.length, repeat);
      assert.ok(times.every((t) => t > 0), `each run is timed: ${times}`);
      assert.deepStrictEqual(problems, []);
      await page.close();
    });
  }

  it('names what is wrong with a script or a parameter in the title', async () => {
    fs.writeFileSync(path.join(server.site, 'bad.script'), 'frames 2\nfly 3\n');
    const cases = [
      ['?script=bad.script', /^tumbleport: error: bad\.script: line 2: .*fly/],
      ['?script=nowhere.script', /^tumbleport: error: cannot fetch nowhere\.script \(404\)/],
      ['?script=walk.script&mode=3', /^tumbleport: error: mode needs 1 or 2/],
      ['?script=walk.script&repeat=0', /^tumbleport: error: repeat needs a number from 1 to 1000/],
      ['?repeat=2', /^tumbleport: error: repeat needs a script/],
      ['?start=garage', /^tumbleport: error: start: unknown scene 'garage'/],
    ];
    for (const [query, expected] of cases) {
      const page = await chromium.browser.newPage();
      await page.goto(`${server.url}/index.html${query}`);
      await page.waitForFunction(() => document.title.startsWith('tumbleport: '), {timeout: 30000});
      assert.match(await page.title(), expected, query);
      await page.close();
    }
  });

  it('moves the shuttle by touch, keys and mouse', async () => {
    const {page, problems} = await openGame(chromium.browser, '?seed=3&start=play&mode=1&round=1');
    await sleep(1000);
    const at = async () => (await state(page)).pod.position;
    const start = await at();
    // A swipe up of real touch events, from the shuttle's point.
    const cdp = await page.createCDPSession();
    const from = toPage(240, 144);
    const finger = (dy) => [{x: from.x, y: from.y - dy, id: 3}];
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: finger(0)});
    for (const dy of [40, 80, 120]) {
      await sleep(30);
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: finger(dy)});
    }
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    const up = await waitForState(page, (s) => s.pod.position[1] > start[1] && !s.pod.moving, 5,
                                  'the swipe moves the shuttle up');
    await page.keyboard.press('ArrowRight');
    const right = await waitForState(page, (s) => s.pod.position[0] > up.pod.position[0] && !s.pod.moving,
                                     5, 'the right arrow moves the shuttle right');
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x - 100, from.y, {steps: 4});
    await page.mouse.up();
    await waitForState(page, (s) => s.pod.position[0] < right.pod.position[0], 5,
                       'a drag of the mouse moves the shuttle left');
    assert.deepStrictEqual(problems, []);
    await page.close();
  });

  it('takes the nickname from the HTML input and keeps it across a reload', async () => {
    const {page, problems} = await openGame(chromium.browser, '?seed=3');
    await enterNickname(page, 'Ada');
    await page.reload();
    await page.waitForFunction(() => window.tumbleportFirstFrame, {timeout: 30000});
    assert.strictEqual((await state(page)).defaults.nickname, 'Ada');
    assert.deepStrictEqual(problems, []);
    await page.close();
  });

  it('signs up, and the autopilot clears stage round 1, both reported to the server that serves the page', async () => {
    // A player of its own: a browser context keeps its own IndexedDB.
    const context = await chromium.browser.createBrowserContext();
    const {page, problems} = await h.watchedPage(context);
    await loadGame(page, '?seed=5');
    await enterNickname(page, 'Bea');
    // The title's front button signs up and opens a new player's tutorial, played with the
    // arrow keys, keypad 9 for up and right, and mouse drags for up and left: five moves each.
    await page.mouse.click(toPage(212, 50).x, toPage(212, 50).y);
    await waitForState(page, (s) => s.scene === 'tutorial', 15, 'the tutorial opens');
    await sleep(1500);
    for (const key of ['ArrowRight', 'ArrowLeft', 'ArrowUp', 'ArrowDown', 'Numpad9'])
      for (let i = 0; i < 5; ++i) {
        await page.keyboard.press(key);
        await sleep(300);
      }
    const from = toPage(240, 144);
    for (let i = 0; i < 5; ++i) {
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(from.x - 100, from.y - 100, {steps: 3});
      await page.mouse.up();
      await sleep(300);
    }
    await waitForState(page, (s) => s.scene === 'lobby', 20, 'the tutorial ends in the lobby');
    // The autopilot plays from the stage lobby.
    await loadGame(page, '?seed=5&bot=1&start=lobby&mode=1');
    await waitForState(page, (s) => s.store.maxRound >= 2 && s.scene === 'lobby', 90,
                       'the autopilot clears round 1 and docks');
    const query = (sql) => spawnSync('python3', ['-c',
      'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchall())',
      server.db, sql], {encoding: 'utf8'}).stdout.trim();
    // The lobby reports the arrival once it has docked.
    const reported = () => query("SELECT max_round FROM members WHERE nick = 'Bea'") === '[(2,)]';
    for (let i = 0; i < 40 && !reported(); ++i) await sleep(250);
    assert.strictEqual(query("SELECT max_round FROM members WHERE nick = 'Bea'"), '[(2,)]');
    assert.strictEqual(query('SELECT ordinal FROM arrivals WHERE station = 1'), '[(1,)]');
    assert.deepStrictEqual(problems, []);
    await context.close();
  });

  it('shows the server\'s rank page in the frame over the unlimited lobby', async () => {
    // A first visit: a browser context of its own.
    const context = await chromium.browser.createBrowserContext();
    const {page, problems} = await openGame(context, '?seed=5&start=lobby&mode=2');
    // It stands over the lobby's board (design 12, 50 from the top left, 170 x 225); the lobby
    // may hide it a moment while it settles.
    await page.waitForFunction(() => {
      const frame = document.getElementById('tumbleport-web-view');
      const box = frame.getBoundingClientRect();
      return !frame.hidden && [box.x, box.y, box.width, box.height].join() === '24,100,340,450' &&
             frame.contentDocument && /ranking/i.test(frame.contentDocument.body.textContent);
    }, {timeout: 20000});
    assert.deepStrictEqual(problems, []);
    await context.close();
  });

  it('shows a closing screen when the player leaves the game', async () => {
    const context = await chromium.browser.createBrowserContext();
    const {page, problems} = await openGame(context, '?seed=5');
    await sleep(800);
    for (const [x, y] of [[240, 90], [425, 255]]) {  // the nickname alert's "ok", then close the options
      await page.mouse.click(toPage(x, y).x, toPage(x, y).y);
      await sleep(900);
    }
    await page.keyboard.press('Escape');  // the back key on the title asks to exit
    await waitForState(page, (s) => s.alerts.length === 1, 5, 'the exit alert shows');
    await page.mouse.click(toPage(292, 90).x, toPage(292, 90).y);  // its "ok"
    await page.waitForFunction(() => !document.getElementById('tumbleport-message').hidden &&
                                     document.getElementById('canvas').hidden, {timeout: 10000});
    assert.match(await page.$eval('#tumbleport-message', (e) => e.textContent), /has ended/);
    assert.deepStrictEqual(problems, []);
    await context.close();
  });
});

if (why) it(`the web page: skipped (${why})`, {skip: why}, () => {});
