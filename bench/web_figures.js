// The web version's figures, as one JSON object on standard output:
//   bytes        what a first visit transfers (as served: compressed where the browser accepts it)
//   firstFrameMs page load (navigation start) to the first frame drawn, on loopback
//   webFrameUs   one gameplay frame at stage round 128 (update and draw, the runner's renderer)
//                in the page, and nativeFrameUs the same in tumbleport-headless
// Bytes and first frame are the median over `--runs N` fresh visits.
// A frame's cost is the time of a script of 390 frames less that of one of 30 (both from the
// round's start), over 360, so the round's set-up cancels out. Both times run from the end of the
// run's first frame, which builds the round, to the end of the script's last command, before the
// game is torn down (the page's own clock; the runner's --first-frame-clock and --end-clock).
// The page runs the script with repeat=130: 130 times in one page, each a fresh game as in a new
// runner process, with the browser's default flags. The browser first runs each WebAssembly
// function from its baseline compiler and, once it is hot, from its optimising one, which can
// inline the indirect (virtual) calls the baseline code saw most: the first repetitions time that
// start-up (a run's frames got faster for about its first 100 repetitions), the later ones the
// code a round runs after its first seconds of play (measured about 7 % faster than a browser
// that compiles everything optimised up front, --no-liftoff, where there is no such feedback). The page's time is the median of its last 30
// repetitions, the runner's the median of 30 processes; each side's figure is the best of at
// least 3 such (the machine's other work only ever adds time), short and long scripts
// interleaved.
// The frames are timed on a site of their own that serves the same files cross-origin isolated
// (the headers below), where the page's clock counts in 5 us steps instead of 0.1 ms.
// Usage: node bench/web_figures.js [--runs N]
'use strict';
const fs = require('fs');
const http = require('http');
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
const kWarmUp = 100, kTimed = 30;  // repetitions of a script in one page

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

// The site's files with the headers that isolate a page cross-origin (which gives it the finer
// clock), on a free loopback port. Nothing else differs from the score server's serving: only
// the frame figure is timed here.
async function serveIsolated(dir) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://localhost').pathname) || 'index.html';
    fs.readFile(path.join(dir, name), (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(name)] || 'application/octet-stream',
        'Cross-Origin-Opener-Policy': 'same-origin',
        'Cross-Origin-Embedder-Policy': 'require-corp',
      }).end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}`, close: () => server.close()};
}

// The median time of the script's last kTimed repetitions in one page.
async function pageRunMillis(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.title.startsWith('tumbleport: '), {timeout: 120000});
  if ((await page.title()) !== 'tumbleport: done') throw new Error(await page.title());
  const [times, isolated] =
      await page.evaluate(() => [window.tumbleportRunTimes, window.crossOriginIsolated]);
  await page.close();
  if (!isolated) throw new Error('the timing page is not cross-origin isolated');
  if (times.length !== kWarmUp + kTimed) throw new Error(`${times.length} repetitions timed`);
  return median(times.slice(kWarmUp));
}

// The median time of the script in kTimed runner processes.
function nativeRunMillis(script) {
  const times = [];
  for (let i = 0; i < kTimed; ++i) {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbleport-figures-'));
    const run = spawnSync(h.headlessBin, ['--first-frame-clock', '--end-clock', '--data', data,
                                          script],
                          {encoding: 'utf8', stdio: ['ignore', 'ignore', 'pipe']});
    fs.rmSync(data, {recursive: true, force: true});
    const first = /first frame: clock=([0-9.]+)/.exec(run.stderr || '');
    const end = /script end: clock=([0-9.]+)/.exec(run.stderr || '');
    if (run.status !== 0 || !first || !end)
      throw new Error('tumbleport-headless failed on ' + script);
    times.push((Number(end[1]) - Number(first[1])) * 1000);
  }
  return median(times);
}

(async () => {
  const why = h.missing();
  if (why) throw new Error(why);
  const server = await h.startServer();
  const isolated = await serveIsolated(server.site);
  const chromium = await h.launchBrowser();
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
    const webFrameUs = await perFrame((frames) => pageRunMillis(chromium.browser,
        `${isolated.url}/index.html?script=round128-${frames}.script&repeat=${kWarmUp + kTimed}`));
    const nativeFrameUs = await perFrame(async (frames) =>
      nativeRunMillis(path.join(server.site, `round128-${frames}.script`)));
    console.log(JSON.stringify({
      bytes: median(visits.map((v) => v.bytes)),
      firstFrameMs: median(visits.map((v) => v.firstFrameMs)),
      webFrameUs, nativeFrameUs,
    }));
  } finally {
    await chromium.close();
    isolated.close();
    await server.stop();
  }
})().catch((e) => {
  console.error('web_figures: ' + e.message);
  process.exit(1);
});
