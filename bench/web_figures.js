// The web version's figures, as one JSON object on standard output:
//   bytes        what a first visit transfers (as served: compressed where the browser accepts it)
//   firstFrameMs page load (navigation start) to the first frame drawn, on loopback
//   webFrameUs   one gameplay frame at stage round 128 (update and draw, the runner's renderer)
//                in the page, and nativeFrameUs the same in tumbleport-headless
// Each a median over `--runs N` fresh visits, or the best of N runs (at least 3; the machine's
// other work only ever adds time). A frame's cost is the time of a script of 390 frames less
// that of one of 30 (both from the round's start), over 360, so the start-up
// cancels out; both times start at the end of the run's first frame, which builds the round (in
// the page its own clock, in the runner --first-frame-clock: the monotonic clock that node's
// hrtime reads too), so neither the page's nor the process's start blurs them.
// The frames are timed in a browser of their own that compiles the whole WebAssembly module with
// its optimising compiler before main runs. By default the browser compiles each function when it
// is first called, with its baseline compiler, and optimises the hot ones in the background later:
// a run of a few milliseconds spends its frames in that start-up (compiling, then running
// unoptimised code), not in the code that runs a round after its first seconds. The page's clock
// (performance.now) is coarsened to 0.1 ms, about 3 % of the 360 frames.
// Usage: node bench/web_figures.js [--runs N]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawnSync} = require('child_process');
const h = require('../tests/web/harness');

const runs = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 5;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const least = (xs) => Math.min(...xs);
const roundScript = (frames) => `seed 7\npreset nickname text Ann\npreset country text jp\n` +
                                `start play\nmode 1\nround 128\nframes ${frames}\n`;
const kShort = 30, kLong = 390;  // the round is still being played at its 390th frame

async function firstVisit(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await page.goto(url);
  await page.waitForFunction(() => window.tumbleportFirstFrame, {timeout: 60000});
  const firstFrameMs = await page.evaluate(() => window.tumbleportFirstFrame);
  await context.close();
  return {bytes, firstFrameMs};
}

async function pageRunMillis(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.title.startsWith('tumbleport: '), {timeout: 120000});
  if ((await page.title()) !== 'tumbleport: done') throw new Error(await page.title());
  const millis = await page.evaluate(() => window.tumbleportRunMillis);
  await page.close();
  return millis;
}

function nativeRunMillis(script) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbleport-figures-'));
  const run = spawnSync(h.headlessBin, ['--first-frame-clock', '--data', data, script],
                        {encoding: 'utf8', stdio: ['ignore', 'ignore', 'pipe']});
  const end = Number(process.hrtime.bigint()) / 1e6;
  fs.rmSync(data, {recursive: true, force: true});
  const clock = /first frame: clock=([0-9.]+)/.exec(run.stderr || '');
  if (run.status !== 0 || !clock) throw new Error('tumbleport-headless failed on ' + script);
  return end - Number(clock[1]) * 1000;
}

(async () => {
  const why = h.missing();
  if (why) throw new Error(why);
  const server = await h.startServer();
  const chromium = await h.launchBrowser();
  const optimised = await h.launchBrowser(['--js-flags=--no-liftoff --no-wasm-lazy-compilation']);
  try {
    for (const frames of [kShort, kLong])
      fs.writeFileSync(path.join(server.site, `round128-${frames}.script`), roundScript(frames));
    const visits = [];
    for (let i = 0; i < runs; ++i) visits.push(await firstVisit(chromium.browser, `${server.url}/`));
    const perFrame = async (time) => {
      // At least three of each, so that one run slowed by the machine's other work cannot
      // make the difference of two single runs negative.
      const short = [], long = [];
      for (let i = 0; i < Math.max(runs, 3); ++i) {
        short.push(await time(kShort));
        long.push(await time(kLong));
      }
      return (least(long) - least(short)) * 1000 / (kLong - kShort);
    };
    const webFrameUs = await perFrame((frames) =>
      pageRunMillis(optimised.browser, `${server.url}/index.html?script=round128-${frames}.script`));
    const nativeFrameUs = await perFrame(async (frames) =>
      nativeRunMillis(path.join(server.site, `round128-${frames}.script`)));
    console.log(JSON.stringify({
      bytes: median(visits.map((v) => v.bytes)),
      firstFrameMs: median(visits.map((v) => v.firstFrameMs)),
      webFrameUs, nativeFrameUs,
    }));
  } finally {
    await optimised.close();
    await chromium.close();
    await server.stop();
  }
})().catch((e) => {
  console.error('web_figures: ' + e.message);
  process.exit(1);
});
