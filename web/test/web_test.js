#!/usr/bin/env node
// The site in headless Chromium, a table of key scripts:
//
//   web_test.js --site DIR --screens WEB_SCREENS --map-tool DORVANEX_MAP --map-source MAPONE_TXT
//
// Each case starts in a fresh browser profile of its own, picks its map,
// types its pieces into the page's terminal (each once the program waits for
// a key with nothing left to read), and then the terminal must show what the
// in-memory platform shows after the same pieces (web_screens), plus the
// case's own rows and checks.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { options, launch, serve, until, GamePage } = require('./browser.js');

const SUITE_TIMEOUT_MS = 240000;

// The menu on the sample map, rows 1 to 15: kept once, for every suite that
// looks at it, in tests/support/sample_menu.txt.
const MENU = fs.readFileSync(path.join(__dirname, '..', '..', 'tests', 'support', 'sample_menu.txt'), 'utf8')
  .replace(/\n$/, '')
  .split('\n');
const ENDED = 'The game has ended.';

// The maps opened with "open a map file", their files' names, and the folders
// the page plays them in: oddname's file name is cleaned into a folder name.
const OPENED = {
  two: ['two.map', 'own-two'],
  three: ['three.map', 'own-three'],
  oddname: ['Glyphs-1.5 & bytes (\u00fc), of a name that is too long.MAP', 'own-Glyphs-1.5_bytes_of_a_name_that_is_too_l'],
};
// Maps the map tool's check refuses, put among the shipped maps of the
// test's copy of the site, which the page plays unchecked.
const SHIPPED_FOR_TEST = ['glyphs', 'empty'];

// Each case starts on its map: a shipped one picked in the picker, or an
// opened one: two (and three and oddname), the sample maze with two dots
// only, right of the player, so that two steps win; glyphs, whose name holds
// control bytes and bytes of code page 437 that must show as their glyphs;
// empty, an empty file, whose first game fails. Then it takes its steps:
//   type: pieces typed; the screen must then be the in-memory one after all
//         pieces since the start, and rows (row number to its text, trailing
//         blanks left out, or a pattern) as given; notice: the page's end
//         notice, or null
//   refuse: from here to the next reload the browser's storage refuses
//         every write with this error
//   abort: from here to the next reload the browser's storage takes every
//         write and then aborts its transaction, with this error or none
//   foreign abort: from here to the next reload every write to the game's
//         storage first aborts a transaction of another database of the site
//   keys: pieces typed where the in-memory platform, whose saves are all
//         kept, no longer follows; rows and notice as in type
//   download: the map the page gives, with the high score and initials
//   reload / pick: the page reloaded, another map picked; rows as given,
//         and folder and notice when the map cannot be played
//   page: an expression that must be true on the page (or a promise of
//         true), what it checks; the contract's names are the page's
//         page_contract.js
//   again: "Start again" after an end brings the menu back
//   touch: the touch controls used, each once the program waits for a key:
//         a control's name tapped; { swipe: direction } on the screen;
//         { burst: names } tapped before the program can read any, as a
//         quick thumb does; { keyboard: text } typed on the device's
//         keyboard, which must have the focus. The screen must then be the
//         in-memory one after the bytes a keyboard sends for each, rows and
//         notice as in type
//   fits: the page has no sideways scroll, and every written cell and the
//         cursor lie inside the terminal's view and the window; cell: the
//         narrowest a cell may be, in CSS pixels
// A case's viewport (layoutCase) is the browser's own unless it gives one.
const CASES = [
  {
    name: 'the menu rows, on 80 x 25 cells in the shipped font',
    map: 'mapone',
    steps: [
      { type: [], rows: rowsOf(MENU) },
      { page: 'window.term.cols === 80 && window.term.rows === 25', what: 'the terminal\'s size' },
      { page: 'window.term.options.fontFamily.startsWith(\'"DORVANEX DejaVu Sans Mono"\')', what: 'the font asked for' },
      { page: 'document.fonts.check(\'18px "DORVANEX DejaVu Sans Mono"\')', what: 'the shipped font, loaded' },
      {
        page: `[...document.querySelectorAll('.xterm-rows [class*="xterm-bg-"]')].every((cell) =>
          getComputedStyle(cell).backgroundColor === 'rgb(0, 0, 0)')`,
        what: 'the game\'s black, painted black',
      },
    ],
  },
  {
    name: 'the bell',
    map: 'mapone',
    steps: [
      { type: ['\x1b[A'], rows: { 15: '?>?' } },
      { page: 'window.dorvanex.bells() === 1', what: 'one bell for Up in line entry' },
    ],
  },
  {
    name: 'a failure report, its key, and the end notice',
    map: 'empty',
    steps: [
      { type: ['1\r'], rows: { 13: '', 14: 'Hit any key to return to system' } },
      { page: '/^Illegal function call in line 2 of module DORVANEX at address [0-9A-F]{4}:[0-9A-F]{4}$/.test(window.term.buffer.active.getLine(11).translateToString().trimEnd())', what: 'the report on row 12' },
      { type: ['x'], notice: ENDED },
      {
        page: 'import("./page_contract.js").then(({ END_MARK }) => window.dorvanex.endings().at(-1).mark === END_MARK.failure)',
        what: 'a failure\'s end',
      },
    ],
  },
  {
    name: 'bytes of the map shown as their glyphs',
    map: 'glyphs',
    steps: [{ type: [], rows: { 4: 'MAP NAME: \u263a\u2190\u2591\u2588\u00e9\u25d8\u266b END', 5: 'THE HIGH SCORE IS HELD BY:' } }],
  },
  {
    name: 'the credits and back',
    map: 'mapone',
    steps: [
      { type: ['6\r'], rows: { 1: 'DEVELOPED BY MIRELA TOVSKA', 23: 'PRESS ANY KEY TO RETURN TO MAIN MENU' } },
      { type: ['x'], rows: rowsOf(MENU) },
    ],
  },
  // A new high score whose save the browser does not keep: the game's own
  // report, as for a disk that refused the write, and the old score kept.
  ...[
    ['finds no room for', { refuse: 'QuotaExceededError' }, 'Disk full'],
    ['gives up for want of room', { abort: 'QuotaExceededError' }, 'Disk full'],
    ['gives up for no reason given', { abort: null }, 'Device fault'],
  ].map(([how, unkept, report]) => ({
    name: `a new high score whose save the browser ${how}`,
    map: 'two',
    steps: [
      unkept,
      { type: ['5\rdd'], rows: { 18: 'YOUR INITIALS>?' } },
      {
        keys: ['ZOE\r'],
        rows: {
          20: new RegExp(`^${report} in line 2 of module DORVANEX at address [0-9A-F]{4}:[0-9A-F]{4}$`),
          22: 'Hit any key to return to system',
        },
      },
      { keys: ['x'], notice: ENDED },
      { reload: 'own-two', rows: { 5: 'THE HIGH SCORE IS HELD BY:', 6: 'THE HIGH SCORE IS:  0' } },
    ],
  })),
  {
    // The abort of another database's transaction while the save waits
    // leaves the save alone.
    name: 'a new high score saved while another database of the site aborts',
    map: 'two',
    steps: [
      { foreignAbort: true },
      { type: ['5\rdd'], rows: { 18: 'YOUR INITIALS>?' } },
      { type: ['ZOE\r', 'x'], rows: { 5: 'THE HIGH SCORE IS HELD BY: ZOE', 6: 'THE HIGH SCORE IS:  2650' } },
      { reload: 'own-two', rows: { 5: 'THE HIGH SCORE IS HELD BY: ZOE', 6: 'THE HIGH SCORE IS:  2650' } },
    ],
  },
  {
    // Its first start stores the shipped map in the browser: the page says
    // why it cannot play it, and starting again plays the first map.
    name: 'a map the browser gives up storing at its first start',
    map: 'mapone',
    steps: [
      { abort: 'QuotaExceededError' },
      { pick: 'cistern', folder: 'mapone', notice: 'The map could not be made ready (full for the test).' },
      { again: true },
    ],
  },
  { name: 'a refused line', map: 'mapone', steps: [{ type: ['3x\r'], rows: { 15: '?>? 3x', 17: 'Redo from start', 18: '?>?' } }] },
  {
    name: 'line editing in insert mode',
    map: 'mapone',
    steps: [{ type: ['ab', '\x1b[D', '\x1b[2~', 'Z'], rows: { 15: '?>? aZb' } }],
  },
  {
    name: 'the pause key, and the key that ends the pause',
    map: 'mapone',
    steps: [{ type: ['\x13', 'q', '6\r'], rows: { 1: 'DEVELOPED BY MIRELA TOVSKA' } }],
  },
  {
    name: 'a game at difficulty 5 to a new high score with initials, kept over a reload',
    map: 'two',
    steps: [
      { type: ['5\rdd'], rows: { 15: 'YOU HAVE WON!', 16: 'SCORE IS:  2650', 17: 'NEW HIGHSCORE', 18: 'YOUR INITIALS>?' } },
      // In play xterm.js was spared the maze rows between the pieces.
      { page: 'window.dorvanex.rowsLeftAsDrawn() > 0', what: 'rows left as they were drawn' },
      { type: ['ZOE\r', 'x'], rows: { 5: 'THE HIGH SCORE IS HELD BY: ZOE', 6: 'THE HIGH SCORE IS:  2650' } },
      { download: { name: 'two.map', highScore: 2650, initials: 'ZOE  ' } },
      { reload: 'own-two', rows: { 5: 'THE HIGH SCORE IS HELD BY: ZOE', 6: 'THE HIGH SCORE IS:  2650' } },
      { pick: 'cistern', rows: { 4: 'MAP NAME: THE SALT CISTERN', 5: 'THE HIGH SCORE IS HELD BY:', 6: 'THE HIGH SCORE IS:  0' } },
      // The game left went through its own end, as on a terminal that went away.
      {
        page: `import("./page_contract.js").then(({ END_MARK }) => JSON.stringify(window.dorvanex.endings()) ===
          JSON.stringify([{ folder: "own-two", mark: END_MARK.signal, status: 129 }]))`,
        what: 'the end of the game left',
      },
      { pick: 'own-two', rows: { 5: 'THE HIGH SCORE IS HELD BY: ZOE', 6: 'THE HIGH SCORE IS:  2650' } },
    ],
  },
  {
    name: 'the break key and the end notice',
    map: 'mapone',
    steps: [
      { type: ['\x1c'], rows: { 15: '?>? *Break*', 16: 'Hit any key to return to system' }, notice: null },
      { type: ['x'], notice: ENDED },
      { again: true },
    ],
  },
  // The layout on phones both ways, a tablet and a desktop: the menu and
  // the maze at a readable size, the credits' long lines widening the view.
  ...[
    [360, 740],
    [390, 844],
    [844, 390],
    [820, 1180],
    [1280, 800],
  ].map(([width, height]) => ({
    name: `the layout at ${width} x ${height}`,
    map: 'two',
    viewport: { width, height, touch: width < 1000 },
    steps: [
      { type: [], rows: { 4: 'MAP NAME: THE COPPER WARRENS' }, fits: { cell: 6.5 } },
      { type: ['5\rdd'], rows: { 15: 'YOU HAVE WON!', 18: 'YOUR INITIALS>?' }, fits: { cell: 6.5 } },
      { type: ['ZOE\r', 'x', '6\r'], rows: { 1: 'DEVELOPED BY MIRELA TOVSKA' }, fits: {} },
      { type: ['x'], rows: { 5: 'THE HIGH SCORE IS HELD BY: ZOE' }, fits: { cell: 6.5 } },
    ],
  })),
  {
    name: 'the touch controls: a game at difficulty 5 to a new high score with initials, on a phone',
    map: 'two',
    viewport: { width: 390, height: 844, touch: true },
    steps: [
      { touch: ['5', { burst: ['enter', 'right', 'right'] }], rows: { 15: 'YOU HAVE WON!', 18: 'YOUR INITIALS>?' } },
      {
        touch: [
          'keyboard',
          { keyboard: 'Z' },
          { swipe: 'right' },
          { swipe: 'left' },
          'backspace',
          { swipe: 'down' },
          'backspace',
          { swipe: 'up' },
          { keyboard: 'E' },
          'enter',
          '1',
        ],
        rows: { 5: 'THE HIGH SCORE IS HELD BY: ZdwE', 6: 'THE HIGH SCORE IS:  2650' },
      },
      { touch: ['6', 'enter'], rows: { 1: 'DEVELOPED BY MIRELA TOVSKA' } },
      { touch: ['2', 'pause', '3', '4'], rows: { 15: '?>? 4' } },
      { touch: ['backspace', 'break'], rows: { 15: '?>? *Break*', 16: 'Hit any key to return to system' } },
      { touch: ['7'], notice: ENDED },
    ],
  },
  {
    name: 'a map opened from a file of an odd name, in the picker by its name',
    map: 'oddname',
    steps: [
      { type: [], rows: { 4: 'MAP NAME: THE COPPER WARRENS' } },
      {
        page: `[...document.querySelectorAll('#map option')].map((option) => option.textContent).join('|') ===
          'THE COPPER WARRENS|THE SALT CISTERN|' + [...document.querySelectorAll('#map option')].slice(2, -1).map((option) => option.textContent).join('|') + '|THE COPPER WARRENS (yours)'`,
        what: 'the picker\'s names',
      },
      { page: '!document.getElementById("forget").hidden', what: 'forget offered for a map of one\'s own' },
    ],
  },
  { name: 'choice 7 and the end notice', map: 'mapone', steps: [{ type: ['7\r'], rows: { 15: '?>? 7' }, notice: ENDED }, { again: true }] },
];

// What a keyboard sends for each touch control and swipe.
const KEYBOARD_BYTES = {
  up: 'w',
  left: 'a',
  down: 's',
  right: 'd',
  ...Object.fromEntries(['1', '2', '3', '4', '5', '6', '7'].map((digit) => [digit, digit])),
  enter: '\r',
  backspace: '\x7f',
  pause: '\x13',
  break: '\x1c',
};

// Uses one touch control, as the touch step tells, and waits until the page
// has sent what it gives;
// gives the bytes a keyboard would have sent.
async function touchOnce(game, used, what) {
  const sent = () => game.page.evaluate(() => window.dorvanex.piecesSent());
  const before = await sent();
  const bytes = await touchControl(game, used, what);
  const pieces = used.burst ? used.burst.length : bytes === '' ? 0 : 1;
  await until(async () => (await sent()) >= before + pieces, `${what}: what ${JSON.stringify(used)} sends`);
  return bytes;
}

async function touchControl(game, used, what) {
  const page = game.page;
  if (typeof used === 'string') {
    await page.tap(`#key-${used}`);
    return used === 'keyboard' ? '' : KEYBOARD_BYTES[used];
  }
  if (used.swipe) {
    const box = await (await page.$('#screen')).boundingBox();
    const [dx, dy] = { up: [0, -80], down: [0, 80], left: [-80, 0], right: [80, 0] }[used.swipe];
    const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
    await page.touchscreen.touchStart(x, y);
    await page.touchscreen.touchMove(x + dx / 2, y + dy / 2);
    await page.touchscreen.touchMove(x + dx, y + dy);
    await page.touchscreen.touchEnd();
    return KEYBOARD_BYTES[used.swipe];
  }
  if (used.burst) {
    await page.evaluate((names) => {
      for (const name of names) {
        document.getElementById(`key-${name}`).dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, cancelable: true }));
      }
    }, used.burst);
    return used.burst.map((name) => KEYBOARD_BYTES[name]).join('');
  }
  assert.equal(
    await page.evaluate(() => document.activeElement === window.term.textarea),
    true,
    `${what}: the device's keyboard is not the terminal's`,
  );
  await page.keyboard.type(used.keyboard);
  return used.keyboard;
}

function rowsOf(lines) {
  return Object.fromEntries(lines.map((row, i) => [i + 1, row]));
}

// What the in-memory platform shows after the same pieces.
function memoryScreen(settings, mapFile, pieces) {
  const hex = pieces.map((piece) => Buffer.from(piece, 'utf8').toString('hex'));
  return JSON.parse(execFileSync(settings.screens, [mapFile, ...hex], { encoding: 'utf8', timeout: 10000 }));
}

async function pickMap(game, c, files) {
  if (OPENED[c.map]) {
    const input = await game.page.$('#file');
    await input.uploadFile(files[c.map]);
    const folder = OPENED[c.map][1];
    await until(async () => (await game.folder()) === folder, `the opened map in ${folder}`);
  } else if ((await game.folder()) !== c.map) {
    await game.page.select('#map', c.map);
    await until(async () => (await game.folder()) === c.map, `the map ${c.map}`);
  }
  await game.idle(`the menu of ${c.map}`);
}

async function expectScreen(game, settings, mapFile, pieces, rows, what) {
  const shown = await game.screen();
  const memory = memoryScreen(settings, mapFile, pieces);
  assert.deepEqual(shown.rows, memory.rows, `${what}: the page's screen is not the in-memory one`);
  if (memory.mark !== 'hidden') {
    assert.deepEqual(shown.cursor, [memory.cursor[0], Math.min(memory.cursor[1], 80)], `${what}: the cursor`);
  }
  await expectRows(game, rows, what);
  await expectDrawnAsHeld(game, what);
}

// What the terminal shows is what it holds: the picture of its cells is the
// one xterm.js gives when it draws every row afresh, whatever rows the page
// spared it drawing on the way (unchanged_rows.js).
async function expectDrawnAsHeld(game, what) {
  const frames = (n) =>
    game.page.evaluate((count) => new Promise((done) => {
      const next = (left) => (left === 0 ? done() : requestAnimationFrame(() => next(left - 1)));
      next(count);
    }), n);
  const picture = async () => (await game.page.$('.xterm-screen')).screenshot({ encoding: 'base64' });
  await frames(2);
  const shown = await picture();
  await game.page.evaluate(() => window.term.refresh(0, window.term.rows - 1));
  await frames(2);
  assert.ok(shown === (await picture()), `${what}: the terminal shows rows that are not its cells`);
}

// The map the page gives on a click of "Download this map" (or another
// button that downloads), a real click, which puts the focus on the button.
async function downloaded(game, button = '#download') {
  await game.page.evaluate(() => {
    window.downloadForTest = new Promise((resolve, reject) => {
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        HTMLAnchorElement.prototype.click = click;
        fetch(this.href)
          .then((response) => response.arrayBuffer())
          .then((bytes) => resolve({ name: this.download, bytes: Array.from(new Uint8Array(bytes)) }), reject);
      };
    });
  });
  await game.page.click(button);
  return game.page.evaluate(() => window.downloadForTest);
}

// Where the written cells, the cursor and the view stand on the page.
async function expectFit(game, fits, what) {
  const seen = await game.page.evaluate(() => {
    const buffer = window.term.buffer.active;
    const screen = window.term.element.querySelector('.xterm-screen').getBoundingClientRect();
    const view = document.getElementById('terminal').getBoundingClientRect();
    const cell = { width: screen.width / window.term.cols, height: screen.height / window.term.rows };
    const cells = [[buffer.cursorY, Math.min(buffer.cursorX, window.term.cols - 1)]];
    for (let row = 0; row < window.term.rows; row++) {
      const line = buffer.getLine(buffer.viewportY + row).translateToString(false);
      for (let column = 0; column < line.length; column++) if (line[column] !== ' ') cells.push([row, column]);
    }
    const right = Math.min(view.right, document.documentElement.clientWidth);
    const hidden = cells.filter(([row, column]) => {
      const left = screen.left + column * cell.width;
      const top = screen.top + row * cell.height;
      return left < view.left || left + cell.width > right + 0.5 || top < view.top || top + cell.height > view.bottom + 0.5;
    });
    return {
      scrollWidth: document.documentElement.scrollWidth,
      width: document.documentElement.clientWidth,
      cell: cell.width,
      hidden: hidden.slice(0, 5),
    };
  });
  assert.ok(seen.scrollWidth <= seen.width, `${what}: the page scrolls sideways (${seen.scrollWidth} px in ${seen.width})`);
  assert.deepEqual(seen.hidden, [], `${what}: written cells (row, column from 0) out of sight`);
  if (fits.cell) assert.ok(seen.cell >= fits.cell, `${what}: cells ${seen.cell} px wide`);
}

async function expectRows(game, rows, what) {
  const shown = await game.rows();
  for (const [row, text] of Object.entries(rows || {})) {
    if (text instanceof RegExp) assert.match(shown[row - 1], text, `${what}: row ${row}: ${JSON.stringify(shown[row - 1])}`);
    else assert.equal(shown[row - 1], text, `${what}: row ${row}`);
  }
}

async function runCase(browser, url, settings, files, c) {
  const context = await browser.createBrowserContext();
  try {
    const game = await GamePage.open(context, url, c.viewport);
    await pickMap(game, c, files);
    const mapFile = files[c.map];
    let typed = [];
    for (const [n, step] of c.steps.entries()) {
      const what = `${c.name}, step ${n + 1}`;
      if (step.type) {
        for (const piece of step.type) await game.type(piece);
        typed = [...typed, ...step.type];
        await expectScreen(game, settings, mapFile, typed, step.rows, what);
        assert.equal(await game.notice(), step.notice ?? null, `${what}: the notice`);
        if (step.fits) await expectFit(game, step.fits, what);
      } else if (step.touch) {
        for (const used of step.touch) {
          const bytes = await touchOnce(game, used, what);
          if (bytes !== '') typed = [...typed, bytes];
          await game.idle(`${what}: the program after ${JSON.stringify(used)}`);
        }
        await expectScreen(game, settings, mapFile, typed, step.rows, what);
        assert.equal(await game.notice(), step.notice ?? null, `${what}: the notice`);
      } else if (step.refuse) {
        await game.page.evaluate((name) => {
          IDBObjectStore.prototype.put = function () {
            throw new DOMException('refused for the test', name);
          };
        }, step.refuse);
      } else if ('abort' in step) {
        await game.page.evaluate((name) => {
          const put = IDBObjectStore.prototype.put;
          IDBObjectStore.prototype.put = function (...args) {
            const request = put.apply(this, args);
            // The instance's own error hides the one the prototype gives.
            const error = name && new DOMException('full for the test', name);
            if (error) Object.defineProperty(this.transaction, 'error', { value: error });
            this.transaction.abort();
            return request;
          };
        }, step.abort);
      } else if (step.foreignAbort) {
        await game.page.evaluate(
          () =>
            new Promise((resolve, reject) => {
              const request = indexedDB.open('not-the-game');
              request.onupgradeneeded = () => request.result.createObjectStore('things');
              request.onerror = () => reject(request.error);
              request.onsuccess = () => {
                const other = request.result;
                const put = IDBObjectStore.prototype.put;
                IDBObjectStore.prototype.put = function (...args) {
                  if (this.transaction.db !== other) other.transaction('things', 'readwrite').abort();
                  return put.apply(this, args);
                };
                resolve();
              };
            }),
        );
      } else if (step.keys) {
        for (const piece of step.keys) await game.type(piece);
        await expectRows(game, step.rows, what);
        assert.equal(await game.notice(), step.notice ?? null, `${what}: the notice`);
      } else if (step.download) {
        const file = await downloaded(game);
        assert.equal(file.name, step.download.name, `${what}: the download's name`);
        const before = fs.readFileSync(mapFile);
        const expected = Buffer.concat([
          before.subarray(0, 38),
          Buffer.from([step.download.highScore & 0xff, step.download.highScore >> 8]),
          Buffer.from(step.download.initials, 'latin1'),
          before.subarray(45),
        ]);
        assert.deepEqual(Buffer.from(file.bytes), expected, `${what}: the downloaded map`);
        assert.equal(
          await game.page.evaluate(() => document.activeElement === window.term.textarea),
          true,
          `${what}: the keys go to the terminal after the download`,
        );
      } else if (step.reload || step.pick) {
        if (step.reload) {
          await game.page.reload({ waitUntil: 'load', timeout: 30000 });
        } else {
          await game.page.select('#map', step.pick);
        }
        const folder = step.folder ?? (step.reload || step.pick);
        await until(async () => (await game.folder()) === folder, `${what}: the map ${folder}`);
        await game.idle(`${what}: the menu`, 30000);
        await expectRows(game, step.rows, what);
        assert.equal(await game.notice(), step.notice ?? null, `${what}: the notice`);
      } else if (step.page) {
        assert.equal(await game.page.evaluate(step.page), true, `${what}: ${step.what}`);
      } else if (step.again) {
        await game.page.click('#again');
        await until(
          async () => (await game.notice()) === null && (await game.page.evaluate(() => !window.dorvanex.ended())),
          `${what}: a new game`,
        );
        await game.idle(`${what}: the menu of the new game`);
        await expectRows(game, rowsOf(MENU), `${what}, started again`);
      }
    }
    assert.deepEqual(game.errors, [], `${c.name}: errors on the page`);
  } finally {
    await context.close();
  }
}

// Two pages of the site at once: a save on one leaves the maps the other
// stored meanwhile as they are.
async function twoPages(browser, url, files) {
  const context = await browser.createBrowserContext();
  try {
    const first = await GamePage.open(context, url);
    await pickMap(first, { map: 'three' }, files);
    const second = await GamePage.open(context, url);
    await pickMap(second, { map: 'two' }, files);
    await first.type('5\rdd');
    await first.type('ABE\r');
    await first.type('x');
    assert.equal((await first.rows())[4], 'THE HIGH SCORE IS HELD BY: ABE');
    await second.page.reload({ waitUntil: 'load', timeout: 30000 });
    await second.idle('the second page reloaded', 30000);
    assert.equal(await second.folder(), 'own-two', 'the map opened on the second page is gone');
    const options = await second.page.$$eval('#map option', (all) => all.map((option) => option.value));
    assert.deepEqual(options.filter((name) => name.startsWith('own-')), ['own-three', 'own-two']);
  } finally {
    await context.close();
  }
}

// The map played last is remembered; one that is gone gives way to the first
// shipped map, and one whose folder holds no map file gives a notice, after
// which starting again plays the first shipped map.
async function lastMapGone(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const game = await GamePage.open(context, url);
    await game.page.evaluate(() => localStorage.setItem('dorvanex-last-map', 'own-gone'));
    await game.page.reload({ waitUntil: 'load', timeout: 30000 });
    await game.idle('the page with a map that is gone', 30000);
    assert.equal(await game.folder(), 'mapone');
    assert.deepEqual((await game.rows()).slice(0, 15), MENU);

    await game.page.evaluate(
      () =>
        new Promise((resolve, reject) => {
          const request = indexedDB.open('/dorvanex/own-hollow');
          request.onsuccess = () => {
            request.result.close();
            resolve();
          };
          request.onerror = () => reject(request.error);
        }),
    );
    await game.page.evaluate(() => localStorage.setItem('dorvanex-last-map', 'own-hollow'));
    await game.page.reload({ waitUntil: 'load', timeout: 30000 });
    await until(async () => (await game.notice())?.startsWith('The map could not be made ready'), 'the notice');
    await game.page.click('#again');
    await until(async () => (await game.folder()) === 'mapone' && (await game.notice()) === null, 'a new game');
    await game.idle('the first shipped map');
    assert.deepEqual((await game.rows()).slice(0, 15), MENU);
  } finally {
    await context.close();
  }
}

// A break during play: where it lands depends on the tick it comes in, so
// only what it shows is checked, not the whole screen.
async function breakDuringPlay(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const game = await GamePage.open(context, url);
    await game.page.evaluate(() => window.term.input('1\r', true));
    await until(async () => (await game.rows())[0].startsWith('#####'), 'the maze');
    await game.page.evaluate(() => window.term.input('\x1c', true));
    await game.idle('the key prompt');
    const rows = await game.rows();
    assert.ok(rows.some((row) => row.includes('*Break*')), 'no *Break* on the screen');
    assert.ok(rows.includes('Hit any key to return to system'), 'no key prompt');
    await game.type('x');
    assert.equal(await game.notice(), ENDED);
  } finally {
    await context.close();
  }
}

// The site kept for playing offline: after a first visit, the page reloads
// and plays with the server gone, a map not yet played included; a new
// build replaces the kept site at the next visit.
async function offline(browser, settings, files) {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'dorvanex-site-'));
  let server = null;
  const context = await browser.createBrowserContext();
  try {
    fs.cpSync(settings.site, site, { recursive: true });
    server = await serve(site);
    const { url, port } = server;
    const game = await GamePage.open(context, url);
    const kept = () =>
      game.page.evaluate(() => navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller !== null));
    await until(kept, 'the site kept by its service worker', 20000);
    // Chromium's own word on whether it would offer to install the site;
    // the fresh profile of a test is one it never installs from.
    const cdp = await game.page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    const errors = installabilityErrors.map((error) => error.errorId).filter((id) => id !== 'in-incognito');
    assert.deepEqual(errors, [], 'the site cannot be installed');
    const icons = await game.page.evaluate(() =>
      fetch('manifest.webmanifest')
        .then((response) => response.json())
        .then((manifest) =>
          Promise.all(
            manifest.icons.map(
              (icon) =>
                new Promise((resolve) => {
                  const image = new Image();
                  image.onload = () => resolve(`${icon.sizes} ${image.naturalWidth}x${image.naturalHeight}`);
                  image.onerror = () => resolve(`${icon.sizes} unreadable`);
                  image.src = icon.src;
                }),
            ),
          ),
        ),
    );
    assert.deepEqual(icons, ['192x192 192x192', '512x512 512x512'], 'the icons');
    const caches = () => game.page.evaluate(() => caches.keys());
    const [first] = await caches();

    await server.stop();
    server = null;
    await game.page.reload({ waitUntil: 'load', timeout: 30000 });
    await game.idle('the menu with no network', 30000);
    assert.deepEqual((await game.rows()).slice(0, 15), MENU, 'the menu with no network');
    await game.page.select('#map', 'cistern');
    await until(async () => (await game.folder()) === 'cistern', 'the map cistern with no network');
    await game.idle('the menu of cistern with no network');
    for (const piece of ['6\r', 'x', '7\r']) await game.type(piece);
    await expectScreen(game, settings, files.cistern, ['6\r', 'x', '7\r'], { 4: 'MAP NAME: THE SALT CISTERN' }, 'offline');
    assert.equal(await game.notice(), ENDED, 'offline: the end notice');

    // A new build: another page style, and so another worker.
    fs.appendFileSync(path.join(site, 'page.css'), '\n/* the next build */\n');
    const worker = path.join(site, 'service-worker.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(first, 'dorvanex-next-build'));
    server = await serve(site, 15000, port);
    await game.page.reload({ waitUntil: 'load', timeout: 30000 });
    await until(async () => JSON.stringify(await caches()) === '["dorvanex-next-build"]', 'the next build kept in place of the first', 20000);
    await server.stop();
    server = null;
    const style = await game.page.evaluate(() => fetch('page.css').then((response) => response.text()));
    assert.ok(style.includes('the next build'), 'the page style kept is not the next build\'s');
    assert.deepEqual(game.errors, [], 'errors on the page');
  } finally {
    await context.close();
    if (server) await server.stop();
    fs.rmSync(site, { recursive: true, force: true });
  }
}

// Files the map tool's check refuses, opened one after another: each is
// refused in the words of the map tool's own check of the same file, the
// game on the map before goes on, and nothing joins the picker.
async function refusedFiles(browser, url, settings, work) {
  let noise = 12345;
  const random = () => (noise = (noise * 1103515245 + 12345) % 2 ** 31) >> 16;
  const forced = path.join(work, 'forced.txt');
  fs.writeFileSync(forced, fs.readFileSync(settings['map-source'], 'utf8').replace(/^maze:$/m, 'dot-count: 2\nmaze:'));
  execFileSync(settings['map-tool'], ['build', '--force', forced, '-o', path.join(work, 'won-too-soon.map')], {
    stdio: 'ignore',
    timeout: 10000,
  });
  const refused = [
    ['empty.map', ''],
    ['notes.txt', 'This is not a map, only a note.\n'],
    ['two.txt', fs.readFileSync(path.join(work, 'two.txt'))],
    ['noise.map', Buffer.from(Array.from({ length: 347 }, () => random() & 0xff))],
    ['won-too-soon.map', null],
  ];
  const context = await browser.createBrowserContext();
  try {
    const game = await GamePage.open(context, url);
    for (const [name, bytes] of refused) {
      const file = path.join(work, name);
      if (bytes !== null) fs.writeFileSync(file, bytes);
      const tool = spawnSync(path.resolve(settings['map-tool']), ['check', name], { cwd: work, encoding: 'utf8', timeout: 10000 });
      const expected = tool.stderr
        ? { text: tool.stderr.trimEnd().replace(/^dorvanex-map: /, ''), list: [] }
        : {
            text: `${name}: not opened, for what would spoil a game:`,
            list: tool.stdout
              .trimEnd()
              .split('\n')
              .filter((line) => !line.startsWith(`${name}: warning: `))
              .map((line) => line.slice(name.length + 2)),
          };
      assert.equal(tool.status, 1, `${name}: the map tool passes it`);
      await game.page.evaluate(() => (document.getElementById('message').hidden = true));
      await (await game.page.$('#file')).uploadFile(file);
      await until(() => game.page.evaluate(() => !document.getElementById('message').hidden), `${name}: a message`);
      const shown = await game.page.evaluate(() => ({
        text: document.getElementById('message-text').textContent,
        list: [...document.querySelectorAll('#message-list li')].map((item) => item.textContent),
      }));
      assert.deepEqual(shown, expected, `${name}: the message`);
      assert.equal(await game.folder(), 'mapone', `${name}: the map played`);
      assert.deepEqual((await game.rows()).slice(0, 15), MENU, `${name}: the menu`);
    }
    const options = await game.page.$$eval('#map option', (all) => all.map((option) => option.value));
    assert.deepEqual(options.filter((name) => name.startsWith('own-')), [], 'refused maps in the picker');
    assert.deepEqual(game.errors, [], 'errors on the page');
  } finally {
    await context.close();
  }
}

// A map of one's own forgotten, with its high score: the picker drops it,
// its storage goes, and the same file opened again starts afresh.
async function forgetMap(browser, url, files) {
  const context = await browser.createBrowserContext();
  try {
    const game = await GamePage.open(context, url);
    await pickMap(game, { map: 'two' }, files);
    for (const piece of ['5\rdd', 'ZOE\r', 'x']) await game.type(piece);
    assert.equal((await game.rows())[4], 'THE HIGH SCORE IS HELD BY: ZOE');
    game.page.once('dialog', (dialog) => dialog.accept());
    await game.page.click('#forget');
    await until(async () => (await game.folder()) === 'mapone', 'the first shipped map');
    await game.idle('the menu of the first shipped map');
    const options = await game.page.$$eval('#map option', (all) => all.map((option) => option.value));
    assert.deepEqual(options.filter((name) => name.startsWith('own-')), [], 'the map forgotten is in the picker');
    assert.equal(await game.page.evaluate(() => document.getElementById('forget').hidden), true, 'forget offered');
    const stored = await game.page.evaluate(() => indexedDB.databases().then((all) => all.map((one) => one.name)));
    assert.ok(!stored.includes('/dorvanex/own-two'), 'the map forgotten is still stored');
    await pickMap(game, { map: 'two' }, files);
    assert.equal((await game.rows())[5], 'THE HIGH SCORE IS:  0', 'the high score forgotten');
    assert.deepEqual(game.errors, [], 'errors on the page');
  } finally {
    await context.close();
  }
}

// A map file with its high score and initials set.
function withRecord(file, score, initials) {
  const bytes = Buffer.from(fs.readFileSync(file));
  bytes.writeInt16LE(score, 38);
  bytes.write(initials.padEnd(5, ' '), 40, 'latin1');
  return bytes;
}

// "Copy a link to this map" after a new high score, the link opened in a
// new profile: the map with whose record to beat. Then links set in that
// page's address, a table: the same map with a lower score keeps the
// higher and says so; a shipped map's link replaces its score of 0, and a
// lower one then keeps it; links to no map, or a map the game would fail
// on, are refused and the game goes on.
async function links(browser, url, settings, files, work) {
  const fragment = (bytes) => `#map=${Buffer.from(bytes).toString('base64url')}`;
  const twoWon = withRecord(files.two, 2650, 'ZOE');
  const linked = path.join(work, 'linked.map');
  fs.writeFileSync(linked, twoWon);
  let link;
  const first = await browser.createBrowserContext();
  try {
    const game = await GamePage.open(first, url);
    await pickMap(game, { map: 'two' }, files);
    for (const piece of ['5\rdd', 'ZOE\r', 'x']) await game.type(piece);
    await game.page.click('#link');
    link = await game.page.$eval('#message-list li', (item) => item.textContent);
    assert.equal(new URL(link).hash, fragment(twoWon), 'the link');
    assert.equal(await game.page.evaluate(() => document.activeElement === window.term.textarea), true, 'the focus');
  } finally {
    await first.close();
  }
  const mapone = path.join(work, 'mapone-amy.map');
  fs.writeFileSync(mapone, withRecord(files.mapone, 500, 'AMY'));
  const refused = (text) => ({ text, list: [] });
  const table = [
    [files.two, 'own-THE_COPPER_WARRENS', linked, "Your high score on THE COPPER WARRENS, 2650 by ZOE, is higher than the link's 0: yours is kept."],
    [mapone, 'mapone', mapone, null],
    [withRecord(files.mapone, 100, 'BOB'), 'mapone', mapone, "Your high score on THE COPPER WARRENS, 500 by AMY, is higher than the link's 100 by BOB: yours is kept."],
    [Buffer.from('abc'), 'mapone', mapone, refused("The link's map: not a map file: it is 3 bytes long, and a map file is one record of 347 bytes")],
    [withRecord(files.glyphs, 0, ''), 'mapone', mapone, /^The link's map: not opened, for what would spoil a game:$/],
  ];
  const second = await browser.createBrowserContext();
  try {
    const game = await GamePage.open(second, link);
    await until(async () => (await game.folder()) === 'own-THE_COPPER_WARRENS', 'the linked map');
    await game.idle('the linked map\'s menu');
    await expectScreen(game, settings, linked, [], { 5: 'THE HIGH SCORE IS HELD BY: ZOE', 6: 'THE HIGH SCORE IS:  2650' }, 'the link');
    for (const [n, [bytes, folder, playing, message]] of table.entries()) {
      const what = `link ${n + 1}`;
      const before = await game.page.evaluate(() => window.dorvanex.linksOpened());
      await game.page.evaluate((hash) => (location.hash = hash), fragment(Buffer.isBuffer(bytes) ? bytes : fs.readFileSync(bytes)));
      await until(async () => (await game.page.evaluate(() => window.dorvanex.linksOpened())) > before, `${what}: opened`);
      await until(async () => (await game.folder()) === folder, `${what}: the map ${folder}`);
      await game.idle(`${what}: the menu`);
      await expectScreen(game, settings, playing, [], {}, what);
      const shown = await game.page.evaluate(() =>
        document.getElementById('message').hidden
          ? null
          : {
              text: document.getElementById('message-text').textContent,
              list: [...document.querySelectorAll('#message-list li')].map((item) => item.textContent),
            },
      );
      if (message instanceof RegExp) {
        assert.match(shown?.text ?? '', message, `${what}: the message`);
        assert.ok(shown.list.length > 0, `${what}: no problems listed`);
      } else if (typeof message === 'string') assert.deepEqual(shown, { text: message, list: [] }, `${what}: the message`);
      else assert.deepEqual(shown, message, `${what}: the message`);
    }
    assert.deepEqual(game.errors, [], 'errors on the page');
  } finally {
    await second.close();
  }
}

// The maze editor, as the tests drive it.
const editor = {
  // Opens it (a tap on a touch screen) and waits for its check.
  async open(game, touch = false) {
    if (touch) await game.page.tap('#make');
    else await game.page.click('#make');
    await until(() => game.page.evaluate(() => !document.getElementById('editor').hidden), 'the editor');
    await editor.checked(game);
  },
  // Waits until the check of the latest change is shown.
  checked(game) {
    return until(
      () => game.page.evaluate(() => document.getElementById('editor').getAttribute('aria-busy') === 'false'),
      'the editor\'s check',
    );
  },
  async load(game, folder, touch = false) {
    await game.page.select('#editor-from', folder);
    if (touch) await game.page.tap('#editor-load');
    else await game.page.click('#editor-load');
    await editor.checked(game);
  },
  async name(game, name) {
    await game.page.click('#editor-name', { clickCount: 3 });
    await game.page.keyboard.press('Backspace');
    await game.page.type('#editor-name', name);
    await editor.checked(game);
  },
  // Sets each cell, [row, column] from 1, to the kind, by clicks or taps.
  async paint(game, kind, cells, touch = false) {
    const press = (selector) => (touch ? game.page.tap(selector) : game.page.click(selector));
    await press(`#editor-kind-${kind}`);
    for (const [row, col] of cells) await press(`#cell-${row}-${col}`);
    await editor.checked(game);
  },
  // What the editor shows: the source it made, its findings, the cells
  // marked, the rows as drawn, and which of its outputs are open.
  seen(game) {
    return game.page.evaluate(() => {
      const cells = [...document.querySelectorAll('#editor [role="gridcell"]')];
      const rows = [];
      for (let row = 0; row < 10; row++) {
        rows.push(cells.slice(row * 30, row * 30 + 30).map((cell) => cell.textContent.replace('\u00a0', ' ')).join(''));
      }
      const findings = [...document.querySelectorAll('#editor-findings li')].map((item) => item.textContent);
      return {
        source: document.getElementById('editor-source').textContent,
        problems: findings.filter((text) => text.startsWith('Problem: ')).map((text) => text.slice(9)),
        warnings: findings.filter((text) => text.startsWith('Warning: ')).map((text) => text.slice(9)),
        marked: cells.filter((cell) => cell.classList.contains('problem')).map((cell) => cell.id),
        rows,
        open: ['play', 'download', 'link'].filter((name) => !document.getElementById(`editor-${name}`).disabled),
      };
    });
  },
};

// A source as the editor writes it: the name line, then the maze.
const editorSource = (name, rows) => `name: ${name}\nmaze:\n${rows.join('\n')}\n`;

// An empty border with cells set: [row, column, character] from 1.
function mazeRows(cells) {
  const rows = Array.from({ length: 10 }, (_, row) => (row === 0 || row === 9 ? '#'.repeat(30) : `#${' '.repeat(28)}#`));
  for (const [row, col, cell] of cells) rows[row - 1] = rows[row - 1].slice(0, col - 1) + cell + rows[row - 1].slice(col);
  return rows;
}

// The map tool's build of a source, into work/NAME.map: its file name, and
// the tool's run (status, stdout, stderr).
function nativeBuild(settings, work, name, source, force = false) {
  fs.writeFileSync(path.join(work, `${name}.txt`), source);
  const file = path.join(work, `${name}.map`);
  fs.rmSync(file, { force: true });
  const args = ['build', ...(force ? ['--force'] : []), `${name}.txt`, '-o', `${name}.map`];
  const run = spawnSync(path.resolve(settings['map-tool']), args, { cwd: work, encoding: 'utf8', timeout: 10000 });
  return { file, ...run };
}

// The native check's problems and warnings of a map file, in its words
// (none for "a good map").
function nativeFindings(settings, work, file) {
  const name = path.basename(file);
  const run = spawnSync(path.resolve(settings['map-tool']), ['check', name], { cwd: work, encoding: 'utf8', timeout: 10000 });
  const lines = run.stdout
    .trimEnd()
    .split('\n')
    .filter((line) => line.startsWith(`${name}: `) && line !== `${name}: a good map`);
  const warning = `${name}: warning: `;
  return {
    problems: lines.filter((line) => !line.startsWith(warning)).map((line) => line.slice(name.length + 2)),
    warnings: lines.filter((line) => line.startsWith(warning)).map((line) => line.slice(warning.length)),
  };
}

// The editor, loaded only when opened, and a maze drawn by clicks on an
// empty border, with a name that needs the source's escapes (a leading blank, a backslash) and code page 437's
// letters: the editor's grid shows what the map tool's show does, in the
// game's colours, and its download is byte for byte the map build makes
// of the same source.
async function editorDrawn(browser, url, settings, work) {
  const context = await browser.createBrowserContext();
  try {
    const game = await GamePage.open(context, url);
    const loaded = () => game.page.evaluate(() => performance.getEntriesByType('resource').map((entry) => new URL(entry.name).pathname));
    const editorFiles = (paths) => paths.filter((name) => /editor/.test(name)).sort();
    assert.deepEqual(editorFiles(await loaded()), [], 'the editor loaded with the page');
    await editor.open(game);
    assert.deepEqual(editorFiles(await loaded()), ['/editor.css', '/editor.js'], 'the editor opened');
    await editor.load(game, '');
    await editor.name(game, ' CLICKS \\ \u00c9\u00a3\u2591');
    await editor.paint(game, 'player', [[2, 2]]);
    await editor.paint(game, 'chaser', [[9, 29], [8, 29]]);
    await editor.paint(game, 'dot', [[2, 3], [2, 4], [3, 2], [2, 2], [9, 29]]);
    await editor.paint(game, 'wall', [[5, 10], [5, 11], [6, 10]]);
    await editor.paint(game, 'empty', [[3, 2], [2, 4]]);
    const rows = mazeRows([[2, 2, 'c'], [2, 3, '.'], [5, 10, '#'], [5, 11, '#'], [6, 10, '#'], [8, 29, 'G'], [9, 29, '.']]);
    const built = nativeBuild(settings, work, 'drawn', editorSource('\\x20CLICKS \\\\ \u00c9\u00a3\u2591', rows));
    assert.equal(built.status, 0, `the map tool's build: ${built.stderr}`);
    const seen = await editor.seen(game);
    const shown = spawnSync(path.resolve(settings['map-tool']), ['show', 'drawn.map'], { cwd: work, encoding: 'utf8', timeout: 10000 });
    const shownRows = shown.stdout.split('\n').filter((line) => /^ +\d+ {2}/.test(line)).map((line) => line.replace(/^ +\d+ {2}/, ''));
    assert.deepEqual(seen.rows, shownRows, 'the grid is not the maze as the map tool shows it');
    assert.deepEqual(seen.open, ['play', 'download', 'link'], 'a map with warnings only is blocked');
    assert.deepEqual({ problems: seen.problems, warnings: seen.warnings }, nativeFindings(settings, work, built.file), 'the findings');
    const colours = await game.page.evaluate(() => {
      const cell = getComputedStyle(document.getElementById('cell-2-2'));
      return [cell.color, getComputedStyle(document.querySelector('#editor .grid')).backgroundColor];
    });
    assert.deepEqual(colours, ['rgb(170, 170, 170)', 'rgb(0, 0, 0)'], 'the game\'s colours');
    const file = await downloaded(game, '#editor-download');
    assert.equal(file.name, 'CLICKS_.map', 'the download\'s name');
    assert.deepEqual(Buffer.from(file.bytes), fs.readFileSync(built.file), 'the download is not the map build makes');
    assert.equal(await game.page.evaluate(() => document.activeElement.getAttribute('role')), 'grid', 'the focus after the download');
    assert.deepEqual(game.errors, [], 'errors on the page');
  } finally {
    await context.close();
  }
}

// A copy of the map in play, a gap clicked into its border: the problem in
// the map tool's words, its cell marked, Play, Download and the link
// blocked; undone and redone by Ctrl+Z and Ctrl+Y, then mended by the
// keyboard alone. A name the game's character set lacks is build's own
// fault, and blocks too.
async function editorProblem(browser, url, settings, work) {
  const context = await browser.createBrowserContext();
  try {
    const game = await GamePage.open(context, url);
    await editor.open(game);
    const sample = fs.readFileSync(settings['map-source'], 'utf8');
    const rows = sample.trimEnd().split('\n').slice(-10);
    let seen = await editor.seen(game);
    assert.equal(seen.source, editorSource('THE COPPER WARRENS', rows), 'the copy of the map in play');
    assert.deepEqual(seen.open, ['play', 'download', 'link'], 'the sample map blocked');

    await editor.paint(game, 'empty', [[1, 5]]);
    const gap = [rows[0].slice(0, 4) + ' ' + rows[0].slice(5), ...rows.slice(1)];
    const built = nativeBuild(settings, work, 'gap', editorSource('THE COPPER WARRENS', gap), true);
    const native = nativeFindings(settings, work, built.file);
    assert.ok(native.problems.length > 0, 'the map tool finds no problem');
    seen = await editor.seen(game);
    assert.deepEqual({ problems: seen.problems, warnings: seen.warnings }, native, 'the findings');
    assert.deepEqual(seen.marked, ['cell-1-5'], 'the cells marked');
    assert.deepEqual(seen.open, [], 'a map with a problem is not blocked');

    const keys = async (...presses) => {
      for (const press of presses) {
        const held = press.split('+').slice(0, -1);
        for (const key of held) await game.page.keyboard.down(key);
        await game.page.keyboard.press(press.split('+').at(-1));
        for (const key of held.reverse()) await game.page.keyboard.up(key);
      }
      await editor.checked(game);
      return editor.seen(game);
    };
    assert.deepEqual((await keys('Control+z')).open, ['play', 'download', 'link'], 'undone');
    assert.deepEqual((await keys('Control+y')).marked, ['cell-1-5'], 'redone');
    assert.deepEqual((await keys('Control+z', 'Control+Shift+Z')).marked, ['cell-1-5'], 'undone and redone');
    // By the keyboard: Tab from the name past the five kinds to the grid,
    // the cursor off the cell and back, a wall chosen and set there.
    await game.page.focus('#editor-name');
    for (let n = 0; n < 6; n++) await game.page.keyboard.press('Tab');
    assert.equal(await game.page.evaluate(() => document.activeElement.getAttribute('role')), 'grid', 'Tab to the grid');
    seen = await keys('ArrowDown', 'ArrowRight', 'ArrowUp', 'ArrowLeft', '1', 'Enter');
    assert.deepEqual([seen.marked, seen.open, seen.source], [[], ['play', 'download', 'link'], editorSource('THE COPPER WARRENS', rows)], 'mended');

    await editor.name(game, 'CAF\u00c9 \u20ac');
    const refused = nativeBuild(settings, work, 'euro', editorSource('CAF\u00c9 \u20ac', rows));
    assert.equal(refused.status, 1, 'the map tool builds a name with \u20ac');
    seen = await editor.seen(game);
    assert.deepEqual(seen.problems, [refused.stderr.trimEnd().replace(/^dorvanex-map: euro\.txt:(\d+): /, 'line $1: ')], 'the fault');
    assert.deepEqual(seen.open, [], 'a source with a fault is not blocked');
    await editor.name(game, 'CAF\u00c9');
    assert.deepEqual((await editor.seen(game)).open, ['play', 'download', 'link'], 'the name mended');
    assert.deepEqual(game.errors, [], 'errors on the page');
  } finally {
    await context.close();
  }
}

// A copy of each map in the picker, left as it is: one the map tool's check
// passes downloads as its very file (whose record is 0 and blanks), one it
// finds problems in (glyphs, whose name holds bytes no key types) shows
// them in check's words and is blocked. One of the player's own has both
// starts on dots. A file that is no map is no start: the maze stays as it
// was.
async function editorCopies(browser, url, settings, files, work) {
  const sample = fs.readFileSync(settings['map-source'], 'utf8');
  const onDots = nativeBuild(settings, work, 'ondots', sample.replace('#C.', '#c.').replace('.G#', '.g#'));
  assert.equal(onDots.status, 0, `the map tool's build: ${onDots.stderr}`);
  const context = await browser.createBrowserContext();
  try {
    const game = await GamePage.open(context, url);
    await (await game.page.$('#file')).uploadFile(onDots.file);
    await until(async () => (await game.folder()) === 'own-ondots', 'the map opened');
    await game.idle('its menu');
    await editor.open(game);
    const folders = await game.page.$$eval('#editor-from option', (all) => all.map((option) => option.value).filter(Boolean));
    assert.deepEqual(folders.slice(-3), [...SHIPPED_FOR_TEST, 'own-ondots'], 'the maps to start from');
    for (const folder of folders.filter((name) => name !== 'empty')) {
      await editor.load(game, folder);
      const file = { ...files, 'own-ondots': onDots.file }[folder] ?? path.join(settings.site, 'maps', `${folder}.map`);
      const native = nativeFindings(settings, path.dirname(file), file);
      const seen = await editor.seen(game);
      assert.deepEqual({ problems: seen.problems, warnings: seen.warnings }, native, `${folder}: the findings`);
      if (native.problems.length > 0) {
        assert.deepEqual(seen.open, [], `${folder}: a map with problems is not blocked`);
      } else {
        const copy = await downloaded(game, '#editor-download');
        assert.deepEqual(Buffer.from(copy.bytes), fs.readFileSync(file), `${folder}: the copy is not the map`);
      }
    }
    const before = (await editor.seen(game)).source;
    await game.page.select('#editor-from', 'empty');
    await game.page.click('#editor-load');
    await until(() => game.page.$eval('#editor-verdict', (verdict) => verdict.textContent === 'empty: no map file to start from.'), 'the word on a file that is no map');
    assert.equal((await editor.seen(game)).source, before, 'the maze after a file that is no map');
    assert.deepEqual(game.errors, [], 'errors on the page');
  } finally {
    await context.close();
  }
}

// A maze drawn and played: the picker gains it, the game plays it as the
// native game plays the map build makes, to a caught game and a new high
// score, which a reload keeps. Played again from a copy, unchanged, it is
// the same map with its record; changed, it goes to a new folder, and the
// record stays with the old; changed again before any record, it replaces
// its last play.
async function editorPlayed(browser, url, settings, work) {
  const context = await browser.createBrowserContext();
  try {
    const game = await GamePage.open(context, url);
    await editor.open(game);
    await editor.load(game, '');
    await editor.name(game, 'CAUGHT BY G');
    await editor.paint(game, 'player', [[2, 2]]);
    await editor.paint(game, 'chaser', [[2, 5]]);
    await editor.paint(game, 'dot', [[9, 2]]);
    const built = nativeBuild(settings, work, 'caught', editorSource('CAUGHT BY G', mazeRows([[2, 2, 'C'], [2, 5, 'G'], [9, 2, '.']])));
    assert.equal(built.status, 0, `the map tool's build: ${built.stderr}`);
    await game.page.click('#editor-play');
    await until(async () => (await game.folder()) === 'own-CAUGHT_BY_G', 'the maze made, played');
    await game.idle('its menu');
    assert.equal(await game.page.evaluate(() => document.getElementById('editor').hidden), true, 'the editor left open');
    assert.equal(await game.page.evaluate(() => document.activeElement === window.term.textarea), true, 'the focus');
    assert.equal(await game.page.$eval('#map', (select) => select.selectedOptions[0].textContent), 'CAUGHT BY G (yours)', 'the picker');
    await expectScreen(game, settings, built.file, [], { 4: 'MAP NAME: CAUGHT BY G', 5: 'THE HIGH SCORE IS HELD BY:', 6: 'THE HIGH SCORE IS:  0' }, 'played');
    const pieces = ['5\r', 'AMY\r', 'x'];
    await game.type(pieces[0]);
    await expectScreen(game, settings, built.file, pieces.slice(0, 1), { 15: 'YOU HAVE BEEN CAUGHT!', 17: 'NEW HIGHSCORE' }, 'caught');
    for (const piece of pieces.slice(1)) await game.type(piece);
    await expectScreen(game, settings, built.file, pieces, { 5: 'THE HIGH SCORE IS HELD BY: AMY' }, 'the new high score');
    const score = Number(/(\d+)$/.exec((await game.rows())[5])[1]);
    await game.page.reload({ waitUntil: 'load', timeout: 30000 });
    await until(async () => (await game.folder()) === 'own-CAUGHT_BY_G', 'the maze made, after a reload');
    await game.idle('its menu after a reload', 30000);
    const kept = path.join(work, 'caught-amy.map');
    fs.writeFileSync(kept, withRecord(built.file, score, 'AMY'));
    await expectScreen(game, settings, kept, [], { 5: 'THE HIGH SCORE IS HELD BY: AMY' }, 'after a reload');

    const play = async (folder, what) => {
      await game.page.click('#editor-play');
      // The editor closes once the game is started.
      await until(() => game.page.$eval('#editor', (section) => section.hidden), `${what}: the editor closed`);
      await until(async () => (await game.folder()) === folder && (await game.page.$eval('#map', (select) => select.value)) === folder, what);
      await game.idle(`${what}: the menu`);
    };
    const own = () => game.page.$$eval('#map option', (all) => all.map((option) => option.value).filter((name) => name.startsWith('own-')));
    await editor.open(game);
    await play('own-CAUGHT_BY_G', 'the same maze again');
    await expectScreen(game, settings, kept, [], { 5: 'THE HIGH SCORE IS HELD BY: AMY' }, 'the same maze again');
    assert.equal(await game.page.$eval('#message-text', (text) => text.textContent), 'This maze is CAUGHT BY G (yours), played with its high score.');
    await editor.open(game);
    await editor.paint(game, 'dot', [[9, 3]]);
    await play('own-CAUGHT_BY_G-2', 'the maze changed');
    assert.equal((await game.rows())[5], 'THE HIGH SCORE IS:  0', 'the maze changed: its high score');
    await editor.open(game);
    await editor.paint(game, 'dot', [[9, 4]]);
    await play('own-CAUGHT_BY_G-2', 'the maze changed again');
    const again = nativeBuild(settings, work, 'again', editorSource('CAUGHT BY G', mazeRows([[2, 2, 'C'], [2, 5, 'G'], [9, 2, '.'], [9, 3, '.'], [9, 4, '.']])));
    await expectScreen(game, settings, again.file, [], {}, 'the maze changed again');
    assert.deepEqual(await own(), ['own-CAUGHT_BY_G', 'own-CAUGHT_BY_G-2'], 'the maps of one\'s own');
    await game.page.select('#map', 'own-CAUGHT_BY_G');
    await until(async () => (await game.folder()) === 'own-CAUGHT_BY_G', 'the first maze picked');
    await game.idle('the first maze\'s menu');
    await expectScreen(game, settings, kept, [], {}, 'the first maze picked');
    assert.deepEqual(game.errors, [], 'errors on the page');
  } finally {
    await context.close();
  }
}

// The editor on a phone, by touch alone: taps set cells, a drag across
// and one down paint every cell they cross without scrolling the page,
// undo takes a whole drag back, and what is played is the map build
// makes of the maze drawn.
async function editorTouch(browser, url, settings, work) {
  const context = await browser.createBrowserContext();
  try {
    const game = await GamePage.open(context, url, { width: 390, height: 844, touch: true });
    await editor.open(game, true);
    await editor.load(game, '', true);
    await editor.paint(game, 'player', [[2, 2]], true);
    await editor.paint(game, 'chaser', [[9, 29]], true);
    await game.page.tap('#editor-kind-dot');
    const drag = async (from, to) => {
      const centre = async ([row, col]) => {
        const box = await (await game.page.$(`#cell-${row}-${col}`)).boundingBox();
        return [box.x + box.width / 2, box.y + box.height / 2];
      };
      const [x0, y0] = await centre(from);
      const [x1, y1] = await centre(to);
      const before = await game.page.evaluate(() => window.scrollY);
      await game.page.touchscreen.touchStart(x0, y0);
      for (let i = 1; i <= 4; i++) await game.page.touchscreen.touchMove(x0 + ((x1 - x0) * i) / 4, y0 + ((y1 - y0) * i) / 4);
      await game.page.touchscreen.touchEnd();
      await editor.checked(game);
      assert.equal(await game.page.evaluate(() => window.scrollY), before, 'the page scrolled under the drag');
    };
    await drag([3, 3], [3, 20]);
    await drag([4, 3], [8, 3]);
    const dots = [...Array.from({ length: 18 }, (_, i) => [3, 3 + i, '.']), ...[4, 5, 6, 7, 8].map((row) => [row, 3, '.'])];
    const rows = mazeRows([[2, 2, 'C'], [9, 29, 'G'], ...dots]);
    assert.equal((await editor.seen(game)).source, editorSource('MY MAZE', rows), 'the maze drawn');
    await game.page.tap('#editor-undo');
    await editor.checked(game);
    assert.equal((await editor.seen(game)).source, editorSource('MY MAZE', mazeRows([[2, 2, 'C'], [9, 29, 'G'], ...dots.slice(0, 18)])), 'undone');
    await game.page.tap('#editor-redo');
    await editor.checked(game);
    const fits = await game.page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth);
    assert.ok(fits, 'the editor scrolls sideways');
    const built = nativeBuild(settings, work, 'touched', editorSource('MY MAZE', rows));
    assert.equal(built.status, 0, `the map tool's build: ${built.stderr}`);
    await game.page.tap('#editor-play');
    await until(async () => (await game.folder()) === 'own-MY_MAZE', 'the maze made, played');
    await game.idle('its menu');
    await expectScreen(game, settings, built.file, [], { 4: 'MAP NAME: MY MAZE' }, 'played');
    assert.deepEqual(game.errors, [], 'errors on the page');
  } finally {
    await context.close();
  }
}

async function main() {
  const settings = options(['site', 'screens', 'map-tool', 'map-source']);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dorvanex-web-test-'));
  // The test's copy of the site, with maps of its own among the shipped.
  const site = path.join(work, 'site');
  fs.mkdirSync(site);
  const server = await serve(site);
  const chromium = await launch();
  try {
    // The maze's dots all eaten but the two right of the player.
    const source = fs
      .readFileSync(settings['map-source'], 'utf8')
      .replace(/^maze:$/m, 'dot-count: 2\nmaze:')
      .replace(/^#.*#$/gm, (row) => row.replaceAll('.', ' '))
      .replace('#C  ', '#C..');
    fs.writeFileSync(path.join(work, 'two.txt'), source);
    const files = Object.fromEntries(Object.entries(OPENED).map(([map, [file]]) => [map, path.join(work, file)]));
    execFileSync(settings['map-tool'], ['build', path.join(work, 'two.txt'), '-o', files.two], { stdio: 'ignore', timeout: 10000 });
    fs.copyFileSync(files.two, files.three);
    fs.copyFileSync(files.two, files.oddname);
    fs.cpSync(settings.site, site, { recursive: true });
    for (const name of ['mapone', 'cistern', ...SHIPPED_FOR_TEST]) files[name] = path.join(site, 'maps', `${name}.map`);
    // The name field: 30 bytes from byte 8, blank padded.
    const glyphs = fs.readFileSync(files.mapone);
    Buffer.from([1, 27, 0xb0, 0xdb, 0x82, 8, 14, 0xff, ...Buffer.from('END')]).copy(glyphs, 8);
    glyphs.fill(32, 8 + 11, 8 + 30);
    fs.writeFileSync(files.glyphs, glyphs);
    fs.writeFileSync(files.empty, '');
    const index = path.join(site, 'maps', 'index.json');
    fs.writeFileSync(index, JSON.stringify([...JSON.parse(fs.readFileSync(index, 'utf8')), ...SHIPPED_FOR_TEST]));

    let failed = 0;
    const run = async (name, body) => {
      try {
        await body();
        console.log(`ok      ${name}`);
      } catch (error) {
        failed++;
        console.log(`FAILED  ${name}\n        ${String(error.stack || error).replace(/\n/g, '\n        ')}`);
      }
    };
    const tests = [
      ...CASES.map((c) => [c.name, () => runCase(chromium.browser, server.url, settings, files, c)]),
      ['the break key during play', () => breakDuringPlay(chromium.browser, server.url)],
      ['two pages at once', () => twoPages(chromium.browser, server.url, files)],
      ['the last map gone', () => lastMapGone(chromium.browser, server.url)],
      ['opened files the map tool refuses', () => refusedFiles(chromium.browser, server.url, settings, work)],
      ['a map shared by a link', () => links(chromium.browser, server.url, settings, files, work)],
      ['a map forgotten', () => forgetMap(chromium.browser, server.url, files)],
      ['offline, and the next build', () => offline(chromium.browser, { ...settings, site }, files)],
      ['the editor: a maze drawn by clicks is the map build makes', () => editorDrawn(chromium.browser, server.url, settings, work)],
      ['the editor: a problem marked blocks Play until mended', () => editorProblem(chromium.browser, server.url, settings, work)],
      ['the editor: a copy of each map in the picker', () => editorCopies(chromium.browser, server.url, settings, files, work)],
      ['the editor: a maze drawn, played, its high score kept, and played again', () => editorPlayed(chromium.browser, server.url, settings, work)],
      ['the editor by touch, on a phone', () => editorTouch(chromium.browser, server.url, settings, work)],
    ];
    // --only PATTERN: the tests whose names match, while working on them.
    const only = new RegExp(settings.only ?? '');
    for (const [name, body] of tests.filter(([name]) => only.test(name))) await run(name, body);
    console.log(failed === 0 ? 'all passed' : `${failed} failed`);
    process.exitCode = failed === 0 ? 0 : 1;
  } finally {
    await chromium.close();
    server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

setTimeout(() => {
  console.error(`the browser tests took longer than ${SUITE_TIMEOUT_MS / 1000} s`);
  process.exit(1);
}, SUITE_TIMEOUT_MS).unref();
main().catch((error) => {
  console.error(error);
  process.exit(1);
});
