// What the web tests share: the site served on a free loopback port by the score server,
// headless Chromium (the system's) with a throw-away profile, loopback only, and a look at the
// running game (its state dump, the pixels of a screenshot).
'use strict';
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const assert = require('node:assert');
const {spawn} = require('child_process');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, child, seconds = 20) {
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error('the server stopped: ' + child.exitCode);
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (up) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('the server did not start on port ' + port);
}

const siteDir = path.join(root, 'build-web/site');
const serverBin = path.join(root, 'build/server/tumbleport-server');
const headlessBin = path.join(root, 'build/host/headless/tumbleport-headless');
const scriptsDir = path.join(__dirname, 'scripts');

// Why the web tests cannot run here, or null: they need the built site and the native server
// that serves it.
function missing() {
  if (!fs.existsSync(path.join(siteDir, 'index.html'))) return 'no site: run scripts/web.sh --build';
  if (!fs.existsSync(serverBin)) return 'no ' + serverBin;
  const help = require('child_process').spawnSync(serverBin, ['--help'], {encoding: 'utf8'});
  if (!/--web/.test(help.stdout + help.stderr)) return 'tumbleport-server cannot serve a site (--web)';
  return null;
}

// The score server with its own database in a fresh folder, serving a copy of the site with
// the test scripts beside it, so the page and the score protocol share one origin.
async function startServer() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbleport-web-'));
  const db = path.join(dir, 'scores.sqlite');
  const site = path.join(dir, 'site');
  fs.mkdirSync(site);
  for (const from of [siteDir, scriptsDir])
    for (const name of fs.readdirSync(from)) fs.copyFileSync(path.join(from, name), path.join(site, name));
  const port = await freePort();
  const child = spawn(serverBin, ['--listen', '127.0.0.1', '--port', String(port), '--db', db,
                                  '--web', site], {stdio: ['ignore', 'ignore', 'pipe']});
  let log = '';
  child.stderr.on('data', (d) => { log += d; });
  await waitForPort(port, child);
  return {
    url: `http://127.0.0.1:${port}`, port, db, dir, site,
    log: () => log,
    stop: async () => {
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        await new Promise((r) => child.once('exit', r));
      }
      fs.rmSync(dir, {recursive: true, force: true});
    },
  };
}

async function launchBrowser(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbleport-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--lang=en-US',
                '--disable-features=Translate,MediaRouter', '--autoplay-policy=user-gesture-required',
                `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push(...extraArgs);
  const browser = await puppeteer.launch({
    executablePath: process.env.TP_CHROMIUM || '/usr/bin/chromium', headless: true, args,
    defaultViewport: {width: 960, height: 640}, userDataDir: profile,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// A page that notes every console error, uncaught exception and failed request.
async function watchedPage(browser) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
  page.on('pageerror', (e) => problems.push('exception: ' + e.message));
  page.on('requestfailed', (r) => problems.push('failed: ' + r.url() + ' ' + r.failure().errorText));
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`status ${r.status()}: ${r.url()}`); });
  return {page, problems};
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's canvas is 960 x 640 CSS pixels: two to a design unit, no letterbox.
const toPage = (x, y) => ({x: x * 2, y: (320 - y) * 2});

// The running game's state dump.
const state = (page) => page.evaluate(() => window.tumbleportState());

async function waitForState(page, test, seconds, what) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state(page);
    if (test(s)) return s;
    if (Date.now() > deadline) assert.fail(`${what}; the state was ${JSON.stringify(s).slice(0, 2000)}`);
    await sleep(250);
  }
}

// How many of the picture's pixels in the rectangle are black, and how many colours it has.
async function pixels(browser, png, rect) {
  const page = await browser.newPage();
  try {
    await page.setContent('<canvas id="c"></canvas>');
    return await page.evaluate(async (data, r) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const canvas = document.getElementById('c');
      canvas.width = img.width;
      canvas.height = img.height;
      const g = canvas.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(r.x, r.y, r.w, r.h).data;
      const colours = new Set();
      let black = 0;
      for (let i = 0; i < d.length; i += 4) {
        if (d[i] + d[i + 1] + d[i + 2] === 0) ++black;
        colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      }
      return {black, total: d.length / 4, colours: colours.size};
    }, png.toString('base64'), rect);
  } finally {
    await page.close();
  }
}

module.exports = {root, headlessBin, scriptsDir, missing, startServer, launchBrowser, watchedPage,
                  sleep, toPage, state, waitForState, pixels};
