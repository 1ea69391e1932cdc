// What the web host does for the game beyond touches, keys and the mouse: the browser's back
// button and Escape as the back key, a gamepad, the wheel, drawing again after the browser
// took the WebGL context away and gave it back, and sound.
'use strict';
const {describe, it, before, after} = require('node:test');
const assert = require('node:assert');
const h = require('./harness');
const {sleep, toPage, state, waitForState, pixels} = h;

const why = h.missing();
let server, chromium;

// A page of its own browser context (a fresh store: no saved progress), the game started.
async function openGame(query, {beforeLoad} = {}) {
  const context = await chromium.browser.createBrowserContext();
  const {page, problems} = await h.watchedPage(context);
  if (beforeLoad) await beforeLoad(page);
  await page.goto(`${server.url}/index.html${query}`);
  await page.waitForFunction(() => window.tumbleportFirstFrame, {timeout: 30000});
  return {page, problems, close: () => context.close()};
}

const exitAsked = (s) => s.alerts.length === 1 && s.alerts[0].title === 'Exit';

// The exit question's "cancle": the alert goes and the back key is armed again.
async function cancelExit(page) {
  await page.mouse.click(toPage(188, 90).x, toPage(188, 90).y);
  await waitForState(page, (s) => s.alerts.length === 0, 5, 'cancel closes the exit question');
}

// A standard-mapping pad in place of the browser's, which has none here: the page reads it at
// every logic step through navigator.getGamepads(); the test presses its buttons and stick.
function stubGamepad() {
  const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
  window.tpPad = {id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                  axes: [0, 0, 0, 0], buttons};
  navigator.getGamepads = () => [window.tpPad];
}

async function setPad(page, {button, pressed = true, axes}) {
  await page.evaluate((b, down, a) => {
    if (b !== undefined) Object.assign(window.tpPad.buttons[b], {pressed: down, value: down ? 1 : 0});
    if (a) window.tpPad.axes = a;
    window.tpPad.timestamp += 1;
  }, button, pressed, axes);
}

// Notes every sound the page starts (Web Audio buffer sources), with its length and whether it
// loops, in window.tpSounds.
function watchSounds() {
  window.tpSounds = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(...args) {
    window.tpSounds.push({loop: this.loop, seconds: this.buffer ? this.buffer.duration : 0});
    return start.apply(this, args);
  };
}

async function waitForSound(page, test, what) {
  await page.waitForFunction(test, {timeout: 10000}).catch(async () => {
    assert.fail(`${what}; sounds started: ${JSON.stringify(await page.evaluate(() => window.tpSounds))}`);
  });
}

describe('the web host', {skip: why || false}, () => {
  before(async () => {
    server = await h.startServer();
    chromium = await h.launchBrowser();
  });
  after(async () => {
    if (chromium) await chromium.close();
    if (server) await server.stop();
  });

  it('takes Escape and the browser\'s back button as the back key, and stays on the page', async () => {
    const {page, problems, close} = await openGame('?seed=3&start=options');
    const url = page.url();
    await waitForState(page, (s) => s.scene === 'options' && s.options.slideState === 2, 10,
                       'the options open');
    await page.keyboard.press('Escape');
    await waitForState(page, exitAsked, 5, 'Escape asks whether to exit');
    await cancelExit(page);
    // The back button, twice: the page puts its history entry back each time.
    for (let i = 0; i < 2; ++i) {
      await page.goBack();
      assert.strictEqual(page.url(), url, `the page stays at back button press ${i + 1}`);
      await waitForState(page, exitAsked, 5, `back button press ${i + 1} asks whether to exit`);
      await cancelExit(page);
    }
    assert.strictEqual((await state(page)).scene, 'options');
    assert.deepStrictEqual(problems, []);
    await close();
  });

  it('moves the shuttle with a gamepad\'s d-pad and stick, and takes B as the back key', async () => {
    const {page, problems, close} = await openGame('?seed=3&start=play&mode=1&round=1', {
      beforeLoad: (p) => p.evaluateOnNewDocument(stubGamepad),
    });
    await sleep(1000);
    const start = (await state(page)).pod.position;
    await setPad(page, {button: 12});  // d-pad up
    const up = await waitForState(page, (s) => s.pod.position[1] > start[1] && !s.pod.moving, 5,
                                  'd-pad up moves the shuttle up');
    await setPad(page, {button: 12, pressed: false});
    await setPad(page, {axes: [1, 0, 0, 0]});  // the left stick to the right
    await waitForState(page, (s) => s.pod.position[0] > up.pod.position[0] && !s.pod.moving, 5,
                       'the stick moves the shuttle right');
    await setPad(page, {axes: [0, 0, 0, 0]});
    await setPad(page, {button: 1});  // B
    await waitForState(page, exitAsked, 5, 'B asks whether to exit');
    await setPad(page, {button: 1, pressed: false});
    assert.deepStrictEqual(problems, []);
    await close();
  });

  it('scrolls the lobby\'s ship list with the wheel under the pointer', async () => {
    const {page, problems, close} = await openGame('?seed=3&start=lobby&mode=1');
    await waitForState(page, (s) => s.lobby && s.lobby.stationState === 9, 15, 'the lobby docks');
    const list = toPage(100, 100);  // over the left dropship's list
    await page.mouse.move(list.x, list.y);
    await page.mouse.wheel({deltaY: 100});  // a notch towards the player: the next ship
    await waitForState(page, (s) => s.lobby.shipList.contentOffset[0] === -40, 5,
                       'a notch scrolls the list one wheel step');
    assert.deepStrictEqual(problems, []);
    await close();
  });

  it('draws again when the browser gives back the WebGL context it took', async () => {
    const {page, problems, close} = await openGame('?seed=3');
    await sleep(1000);
    // The game's picture, above the fullscreen button.
    const shot = async () => pixels(chromium.browser, await page.screenshot(), {x: 0, y: 0, w: 960, h: 590});
    assert.ok((await shot()).colours > 200, 'the title is drawn');
    await page.evaluate(() => {
      window.tpLoseContext = document.getElementById('canvas').getContext('webgl')
          .getExtension('WEBGL_lose_context');
      window.tpLoseContext.loseContext();
    });
    await sleep(500);
    const lost = await shot();
    assert.ok(lost.colours < 5, `nothing is drawn while the context is lost (${lost.colours} colours)`);
    const frame = (await state(page)).frame;
    await page.evaluate(() => window.tpLoseContext.restoreContext());
    await waitForState(page, (s) => s.frame > frame + 30, 5, 'the game goes on');
    const back = await shot();
    assert.ok(back.colours > 200, `the title is drawn again (${back.colours} colours)`);
    assert.deepStrictEqual(problems, []);
    await close();
  });

  it('plays the title\'s music from the first gesture and a button\'s sound, and nothing muted', async () => {
    const click = (page, x, y) => page.mouse.click(toPage(x, y).x, toPage(x, y).y);
    const {page, problems, close} = await openGame('?seed=3', {
      beforeLoad: (p) => p.evaluateOnNewDocument(watchSounds),
    });
    await sleep(500);
    assert.deepStrictEqual(await page.evaluate(() => window.tpSounds), [],
                           'nothing plays before the first gesture');
    await click(page, 20, 20);
    await waitForSound(page, () => window.tpSounds.some((s) => s.loop && s.seconds > 1),
                       'the title\'s music, decoded and looping, starts at the first gesture');
    await click(page, 240, 90);  // "ok" of the first start's nickname alert
    await waitForSound(page, () => window.tpSounds.some((s) => !s.loop && s.seconds > 0),
                       'the button\'s sound plays');
    assert.deepStrictEqual(problems, []);
    await close();

    const muted = await openGame('?seed=3&mute=1', {
      beforeLoad: (p) => p.evaluateOnNewDocument(watchSounds),
    });
    await click(muted.page, 20, 20);
    await click(muted.page, 240, 90);
    await waitForState(muted.page, (s) => s.scene === 'options', 10, 'the taps are taken');
    await sleep(500);
    assert.deepStrictEqual(await muted.page.evaluate(() => window.tpSounds), [], 'mute=1 plays nothing');
    await muted.close();
  });
});

if (why) it(`the web host: skipped (${why})`, {skip: why}, () => {});
