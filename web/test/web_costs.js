#!/usr/bin/env node
// What the browser build costs, in headless Chromium:
//
//   web_costs.js --site DIR --map-tool DORVANEX_MAP [--window SECONDS] [--runs N]
//
// - the .wasm and .js (and the rest of the site), gzipped (-9);
// - load to menu: from the start of the page's navigation to the frame after
//   the menu has been drawn and the program waits at its prompt (the page's
//   own mark, window.dorvanex.timing), each load in a fresh profile;
// - CPU over the window, at the menu prompt and during play: Chromium's
//   performance metrics of the page (TaskDuration, ScriptDuration: the
//   time of the page's main thread) and the CPU time of every Chromium
//   process (/proc, where there is one) over the same wall time. At the menu
//   also with the terminal not focused: a focused input field (xterm.js's)
//   keeps a timer for its caret's blink, whatever the page does.
// Play is on a map of its own where the chaser follows the player below a
// wall and never catches it, with keys that move the player every tick (as
// bench/terminal-costs measures the terminal program). In the same run, the
// yardstick (reference.html): a minimal page on the same xterm.js moving two
// letters one cell each per tick, given the same keys; the game's CPU in
// play over the yardstick's is the figure to hold at 1.2 or under. The two
// are measured alike: the same terminal settings (the run stops where they
// differ), the same font size and window, each window SETTLE_MS after its
// page's ticks began, the yardstick first on every other run. Then the
// yardstick again with the play map's maze drawn under its letters: the
// game over that is what the game adds to drawing its maze. Every figure
// is the median of the runs (5 unless told: one run's ratio lies up to a
// sixth either side of the median), the spread beside it; the site's
// size, gzipped, without the font, is to stay under 300 KB.
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { options, launch, serve, sleep, until, GamePage } = require('./browser.js');

// The map bench/terminal-costs plays, so the two can be compared.
const PLAY_MAP = fs.readFileSync(path.join(__dirname, '..', '..', 'bench', 'cost_run.txt'), 'latin1');
// Its maze without the pieces, as the yardstick draws it under its letters
// to show what the maze itself costs: xterm.js draws again every row from
// the first that changed to the last, and the rows between the pieces' are
// the maze's.
const PLAY_MAZE = PLAY_MAP.split('maze:\n')[1].trimEnd().split('\n').map((row) => row.replace(/[CG]/g, ' '));
const PLAY_KEYS = 'd'.repeat(27) + 'a'.repeat(27);
const TICK_MS = 120;
const SETTLE_MS = 5000;
const SITE_LIMIT = 300 * 1024;
const RATIO_TARGET = 1.2;

function costOptions() {
  const named = options(['site', 'map-tool'], { window: '10', runs: '5' });
  return { ...named, window: Number(named.window), runs: Number(named.runs) };
}

const CLOCK_TICKS = (() => {
  try {
    return Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' })) || 100;
  } catch {
    return 100;
  }
})();

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function figure(values, digits, unit) {
  const f = (v) => v.toFixed(digits);
  return `${f(median(values))}${unit} (${f(Math.min(...values))}-${f(Math.max(...values))})`;
}

// The CPU seconds of a process and each of its descendants, by process,
// from /proc; null where there is none.
function treeCpuSeconds(root) {
  if (!fs.existsSync('/proc/self/stat')) return null;
  const ticks = CLOCK_TICKS;
  const children = new Map();
  const cpu = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const fields = fs.readFileSync(`/proc/${entry}/stat`, 'utf8').split(') ')[1].split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
      cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / ticks);
    } catch {
      // the process has gone
    }
  }
  const tree = new Map();
  const todo = [root];
  while (todo.length > 0) {
    const pid = todo.pop();
    if (cpu.has(pid)) tree.set(pid, cpu.get(pid));
    todo.push(...(children.get(pid) || []));
  }
  return tree;
}

// The CPU seconds the tree spent between two looks: a process that ended
// meanwhile (a page closed before) takes its time with it, so it counts
// for nothing rather than less than nothing.
function cpuSpent(before, after) {
  if (before === null || after === null) return NaN;
  let total = 0;
  for (const [pid, seconds] of after) total += Math.max(0, seconds - (before.get(pid) ?? 0));
  return total;
}

// A page in play is seen to move: what the browser shows changes within
// two ticks. A page that stopped painting would cost less, not more.
async function paints(game) {
  const before = await game.page.screenshot({ encoding: 'base64' });
  await sleep(2 * TICK_MS + 50);
  if ((await game.page.screenshot({ encoding: 'base64' })) === before) throw new Error('the page shows no motion');
}

// A window with the terminal focused, as a player has it (both pages in
// play), or not; moving: the page is in play.
async function measureWindow(game, browserPid, seconds, focused = true, moving = focused) {
  const check = async () => {
    const now = await game.page.evaluate(() => document.hasFocus() && document.activeElement === window.term.textarea);
    if (now !== focused) throw new Error(`the terminal is ${now ? '' : 'not '}focused`);
  };
  await check();
  const metrics0 = await game.page.metrics();
  const tree0 = treeCpuSeconds(browserPid);
  const wall0 = Date.now();
  await sleep(seconds * 1000);
  const metrics1 = await game.page.metrics();
  const tree1 = treeCpuSeconds(browserPid);
  const wall = (Date.now() - wall0) / 1000;
  await check();
  if (moving) await paints(game);
  return {
    task: (100 * (metrics1.TaskDuration - metrics0.TaskDuration)) / wall,
    script: (100 * (metrics1.ScriptDuration - metrics0.ScriptDuration)) / wall,
    tree: (100 * cpuSpent(tree0, tree1)) / wall,
  };
}

// The terminal's settings that change what it draws, and what that costs.
function drawingSettings(page) {
  return page.evaluate(() => {
    const { cols, rows, fontFamily, fontSize, fontWeight, lineHeight, letterSpacing, scrollback, cursorBlink, cursorStyle,
      cursorInactiveStyle, theme, minimumContrastRatio, customGlyphs, drawBoldTextInBrightColors } = window.term.options;
    return JSON.stringify({ cols, rows, fontFamily, fontSize, fontWeight, lineHeight, letterSpacing, scrollback, cursorBlink,
      cursorStyle, cursorInactiveStyle, theme, minimumContrastRatio, customGlyphs, drawBoldTextInBrightColors });
  });
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dorvanex-web-costs-'));
  // The site as built, with the play map among its shipped maps: the page
  // plays those unchecked, and the map tool's check refuses this one, whose
  // dots below the wall cannot be reached.
  const played = path.join(work, 'site');
  fs.cpSync(settings.site, played, { recursive: true });
  const server = await serve(played);
  // The yardstick, on the site's own xterm.js and font.
  const yardstick = path.join(work, 'reference');
  fs.mkdirSync(yardstick);
  fs.copyFileSync(path.join(__dirname, 'reference.html'), path.join(yardstick, 'index.html'));
  for (const name of ['xterm.js', 'xterm.css', 'DejaVuSansMono.ttf']) {
    fs.copyFileSync(path.join(settings.site, name), path.join(yardstick, name));
  }
  const reference = await serve(yardstick);
  const chromium = await launch();
  const browserPid = chromium.browser.process().pid;
  try {
    fs.writeFileSync(path.join(work, 'play.txt'), PLAY_MAP);
    const playMap = path.join(work, 'play.map');
    execFileSync(settings['map-tool'], ['build', '--force', path.join(work, 'play.txt'), '-o', playMap], { stdio: 'ignore' });
    fs.copyFileSync(playMap, path.join(played, 'maps', 'play.map'));
    const index = path.join(played, 'maps', 'index.json');
    fs.writeFileSync(index, JSON.stringify([...JSON.parse(fs.readFileSync(index, 'utf8')), 'play']));

    console.log('Sizes, gzipped -9 (bytes as served in brackets):');
    // The page's own scripts are the site's others, whatever their number.
    const given = ['dorvanex.js', 'xterm.js'];
    const pageScripts = fs.readdirSync(settings.site).filter((name) => name.endsWith('.js') && !given.includes(name));
    const modules = fs.readdirSync(settings.site).filter((name) => name.endsWith('.wasm'));
    for (const name of [...modules.sort(), ...given, ...pageScripts.sort(), 'index.html', 'DejaVuSansMono.ttf']) {
      const bytes = fs.readFileSync(path.join(settings.site, name));
      console.log(`  ${name.padEnd(20)} ${zlib.gzipSync(bytes, { level: 9 }).length} (${bytes.length})`);
    }
    const everyFile = (folder) =>
      fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
        const full = path.join(folder, entry.name);
        return entry.isDirectory() ? everyFile(full) : [full];
      });
    const site = everyFile(settings.site)
      .filter((file) => !file.endsWith('.ttf'))
      .reduce((sum, file) => sum + zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length, 0);
    console.log(`  the whole site but the font: ${site} (${site <= SITE_LIMIT ? 'under' : 'OVER'} ${SITE_LIMIT})`);

    const loads = [];
    const menu = { task: [], script: [], tree: [] };
    const menuUnfocused = { task: [], script: [], tree: [] };
    const play = { task: [], script: [], tree: [] };
    const yard = { task: [], script: [], tree: [] };
    const yardMaze = { task: [], script: [], tree: [] };
    const ratioMaze = { task: [], tree: [] };
    const ratio = { task: [], tree: [] };
    for (let run = 0; run < settings.runs; run++) {
      const context = await chromium.browser.createBrowserContext();
      try {
        const game = await GamePage.open(context, server.url);
        await until(() => game.page.evaluate(() => window.dorvanex.timing.menuShownAt), 'the menu mark');
        loads.push(await game.page.evaluate(() => window.dorvanex.timing.menuShownAt));

        // The compiler's work on the module after the load is over by then.
        await sleep(SETTLE_MS);
        const atMenu = await measureWindow(game, browserPid, settings.window, true, false);
        for (const key of Object.keys(menu)) menu[key].push(atMenu[key]);
        await game.page.evaluate(() => window.term.blur());
        const unfocused = await measureWindow(game, browserPid, settings.window, false);
        for (const key of Object.keys(menuUnfocused)) menuUnfocused[key].push(unfocused[key]);
        await game.page.evaluate(() => window.term.focus());

        await game.page.select('#map', 'play');
        await until(async () => (await game.folder()) === 'play', 'the play map');
        await game.idle('the play map menu');
        const font = await game.page.evaluate(() => window.term.options.fontSize);
        const settingsOfGame = await drawingSettings(game.page);
        // Enough keys for the settling and the whole window, one taken each tick.
        const ticks = (SETTLE_MS + settings.window * 1000) / TICK_MS;
        const keys = PLAY_KEYS.repeat(Math.ceil(ticks / PLAY_KEYS.length) + 1);

        const measureYardstick = async (maze = false) => {
          const ref = new GamePage(await context.newPage());
          try {
            await ref.page.goto(`${reference.url}?font=${font}`, { waitUntil: 'load', timeout: 30000 });
            await until(() => ref.page.evaluate(() => window.referenceReady === true), 'the yardstick');
            const settingsOfYardstick = await drawingSettings(ref.page);
            if (settingsOfYardstick !== settingsOfGame) {
              throw new Error(`the yardstick's terminal is not set up as the game's:\n${settingsOfYardstick}\n${settingsOfGame}`);
            }
            if (maze) {
              const drawn = PLAY_MAZE.map((row, at) => `\x1b[${at + 1};1H${row}`).join('');
              await ref.page.evaluate((data) => new Promise((done) => window.term.write(data, done)), drawn);
            }
            await ref.page.evaluate((data) => window.term.input(data, true), keys);
            await sleep(SETTLE_MS);
            return await measureWindow(ref, browserPid, settings.window);
          } finally {
            await ref.page.close();
          }
        };
        const yardstickFirst = run % 2 === 1;
        const yardstickRun = yardstickFirst ? await measureYardstick() : null;
        await game.page.bringToFront();
        await game.page.evaluate(() => window.term.focus());
        await game.page.evaluate((data) => window.term.input(data, true), `5\r${keys}`);
        await until(async () => (await game.rows())[0].startsWith('#####'), 'the maze');
        await sleep(SETTLE_MS);
        const inPlay = await measureWindow(game, browserPid, settings.window);
        if (!(await game.rows())[0].startsWith('#####')) throw new Error('the game ended during the window');
        for (const key of Object.keys(play)) play[key].push(inPlay[key]);
        await game.page.close();
        const yardstickAfter = yardstickRun ?? (await measureYardstick());
        for (const key of Object.keys(yard)) yard[key].push(yardstickAfter[key]);
        ratio.task.push(inPlay.task / yardstickAfter.task);
        ratio.tree.push(inPlay.tree / yardstickAfter.tree);
        const withMaze = await measureYardstick(true);
        for (const key of Object.keys(yardMaze)) yardMaze[key].push(withMaze[key]);
        ratioMaze.task.push(inPlay.task / withMaze.task);
        ratioMaze.tree.push(inPlay.tree / withMaze.tree);
      } finally {
        await context.close();
      }
    }
    console.log(`\nMedians of ${settings.runs} runs (min-max); CPU as % of one core over ${settings.window} s:`);
    console.log(`  load to menu                          ${figure(loads, 0, ' ms')}`);
    console.log(`  at the menu: page main thread (tasks) ${figure(menu.task, 3, ' %')}`);
    console.log(`               of it, script            ${figure(menu.script, 3, ' %')}`);
    console.log(`               all Chromium processes   ${figure(menu.tree, 2, ' %')}`);
    console.log(`  at the menu, the terminal not focused:`);
    console.log(`               page main thread (tasks) ${figure(menuUnfocused.task, 3, ' %')}`);
    console.log(`               of it, script            ${figure(menuUnfocused.script, 3, ' %')}`);
    console.log(`               all Chromium processes   ${figure(menuUnfocused.tree, 2, ' %')}`);
    console.log(`  in play:     page main thread (tasks) ${figure(play.task, 3, ' %')}`);
    console.log(`               of it, script            ${figure(play.script, 3, ' %')}`);
    console.log(`               all Chromium processes   ${figure(play.tree, 2, ' %')}`);
    console.log(`  the yardstick, two letters a tick:`);
    console.log(`               page main thread (tasks) ${figure(yard.task, 3, ' %')}`);
    console.log(`               of it, script            ${figure(yard.script, 3, ' %')}`);
    console.log(`               all Chromium processes   ${figure(yard.tree, 2, ' %')}`);
    console.log(`  in play over the yardstick (target ${RATIO_TARGET} or under):`);
    console.log(`               page main thread (tasks) ${figure(ratio.task, 2, 'x')}`);
    console.log(`               all Chromium processes   ${figure(ratio.tree, 2, 'x')}`);
    console.log(`  the yardstick with the play map's maze drawn under its letters:`);
    console.log(`               page main thread (tasks) ${figure(yardMaze.task, 3, ' %')}`);
    console.log(`               of it, script            ${figure(yardMaze.script, 3, ' %')}`);
    console.log(`               all Chromium processes   ${figure(yardMaze.tree, 2, ' %')}`);
    console.log(`  in play over the yardstick with the maze (what the game adds to the maze it shows):`);
    console.log(`               page main thread (tasks) ${figure(ratioMaze.task, 2, 'x')}`);
    console.log(`               all Chromium processes   ${figure(ratioMaze.tree, 2, 'x')}`);
  } finally {
    await chromium.close();
    server.stop();
    reference.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

const settings = costOptions();
setTimeout(() => {
  console.error('the measurement took too long');
  process.exit(1);
}, settings.runs * (5 * settings.window + 150) * 1000).unref();
main().catch((error) => {
  console.error(error);
  process.exit(1);
});
