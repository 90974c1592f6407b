// What the browser tests and the cost script share: the site on a plain
// static server, headless Chromium, and the page's terminal and game as a
// test sees them. Every wait here has a time limit.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

// Chromium from the CHROMIUM setting, or the first of the usual names on PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no Chromium found: put it on PATH or name it in CHROMIUM');
}

// python3 -m http.server on 127.0.0.1, serving folder: on port, or on a
// free one. stop() resolves once the server has gone. Its log of requests
// goes nowhere: a pipe nobody reads would fill and stop the server.
function serve(folder, timeoutMs = 15000, port = 0) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, String(port)], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    const gone = new Promise((done) => server.on('exit', done));
    const timer = setTimeout(() => {
      server.kill();
      reject(new Error('the static server did not start'));
    }, timeoutMs);
    let output = '';
    server.stdout.on('data', (data) => {
      output += data;
      const match = /port (\d+)/.exec(output);
      if (match) {
        clearTimeout(timer);
        resolve({
          url: `http://127.0.0.1:${match[1]}/`,
          port: Number(match[1]),
          stop: () => {
            server.kill();
            return gone;
          },
        });
      }
    });
    server.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the static server ended (${code})`));
    });
  });
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dorvanex-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to run as root, and only there is it left out.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    args,
    headless: true,
    timeout: 30000,
    protocolTimeout: 30000,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The command line's --name value pairs over the defaults; each of required
// must be there.
function options(required, defaults = {}) {
  const named = { ...defaults };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) named[argv[i].replace(/^--/, '')] = argv[i + 1];
  for (const name of required) if (!named[name]) throw new Error(`--${name} is missing`);
  return named;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls check (in node) until it gives something true.
async function until(check, what, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(20);
  }
}

// A page of the site, with the terminal and the game as the tests use them.
class GamePage {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('pageerror', (error) => this.errors.push(error.message));
  }

  // viewport: width, height and whether it is a touch screen (a phone's
  // or tablet's, then), or the browser's own.
  static async open(context, url, viewport = null) {
    const game = new GamePage(await context.newPage());
    if (viewport) {
      const { width, height, touch = false } = viewport;
      await game.page.emulate({
        viewport: { width, height, isMobile: touch, hasTouch: touch, isLandscape: width > height, deviceScaleFactor: 1 },
        userAgent: await game.page.browser().userAgent(),
      });
    }
    await game.page.goto(url, { waitUntil: 'load', timeout: 30000 });
    await game.idle('the first screen', 30000);
    return game;
  }

  // The program waits for a key with nothing left to read, all drawn, or
  // has ended.
  idle(what, timeoutMs = 10000) {
    return until(() => this.page.evaluate(() => window.dorvanex?.idle() === true), what, timeoutMs);
  }

  async type(piece) {
    await this.page.evaluate((data) => window.term.input(data, true), piece);
    // The key is delivered at once; idle only once the program has read it.
    await this.idle(`the program after ${JSON.stringify(piece)}`);
  }

  // The 25 rows of 80 cells, and the cursor (1-based).
  screen() {
    return this.page.evaluate(() => {
      const buffer = window.term.buffer.active;
      const rows = [];
      for (let row = 0; row < 25; row++) rows.push(buffer.getLine(buffer.viewportY + row).translateToString(false));
      return { rows, cursor: [buffer.cursorY + 1, buffer.cursorX + 1] };
    });
  }

  async rows() {
    return (await this.screen()).rows.map((row) => row.trimEnd());
  }

  folder() {
    return this.page.evaluate(() => window.dorvanex.folder());
  }

  notice() {
    return this.page.evaluate(() => window.dorvanex.notice());
  }
}

module.exports = { options, launch, serve, until, sleep, GamePage };
