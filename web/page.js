// The page around the game: one xterm.js terminal (window.term), the game
// in it, a fresh run of the program (host.js) for every start, and the
// page's controls: the map picker, a map file opened or downloaded, the end
// notice and its "Start again", and "Make a maze" (editor.js, loaded when
// first opened). Each control is wired in a function of its own below;
// whatever it types goes to the game through sendKeys.
import { Game } from './host.js';
import { PAGE_OBJECT } from './page_contract.js';
import { Layout } from './layout.js';
import { checkMap } from './checked_maps.js';
import { linkTo, mapInLink } from './links.js';
import { forgetFolder, isOwn, mapName, ownFolder, storedFolders, storedMap } from './storage.js';
import { isTouchScreen, wireTouch } from './touch.js';
import { drawChangedRowsOnly } from './unchanged_rows.js';

const LAST_MAP = 'dorvanex-last-map';
// The maps' names as the picker shows them, by folder.
const MAP_NAMES = 'dorvanex-map-names';
const FONT = '"DORVANEX DejaVu Sans Mono", "DejaVu Sans Mono", monospace';
const FONT_SIZE = 18;

const $ = (id) => document.getElementById(id);
const encoder = new TextEncoder();

const term = new Terminal({
  cols: 80,
  rows: 25,
  fontFamily: FONT,
  fontSize: FONT_SIZE,
  lineHeight: 1,
  scrollback: 0,
  cursorBlink: false,
  cursorStyle: 'underline',
  cursorInactiveStyle: 'underline',
  // Light grey on black, as the PC's text screen shows the game's colour;
  // the game paints its blanks in black, xterm.js's own is grey.
  theme: { background: '#000000', foreground: '#aaaaaa', black: '#000000', white: '#aaaaaa', cursor: '#aaaaaa' },
});
window.term = term;
const layout = new Layout(term, $('terminal'), $('screen'));
// Rows left as they were drawn, once the terminal is open.
let rowsLeft = null;

let shipped = [];
let game = null;
let pendingWrites = 0;
let bells = 0;
// How each game ended: its folder, the program's end mark and exit status.
const endings = [];
const timing = { menuShownAt: null };

// Keys for the game, from the terminal or any control of the page.
let piecesSent = 0;
function sendKeys(text) {
  piecesSent++;
  if (game !== null) game.deliver(encoder.encode(text));
}

function mapNames() {
  try {
    return JSON.parse(localStorage.getItem(MAP_NAMES)) ?? {};
  } catch {
    return {};
  }
}

function nameMap(folder, name) {
  const names = mapNames();
  if (name === null) delete names[folder];
  else names[folder] = name;
  localStorage.setItem(MAP_NAMES, JSON.stringify(names));
}

// A map by its name, a player's own marked as such; by its folder until
// its name is known.
function label(folder) {
  const name = mapNames()[folder] || mapName(folder);
  return isOwn(folder) ? `${name} (yours)` : name;
}

// The shipped maps' names, from their files, once the page is up.
async function nameShipped() {
  for (const folder of shipped) {
    if (mapNames()[folder]) continue;
    const response = await fetch(`maps/${folder}.map`);
    if (!response.ok) continue;
    const checked = await checkMap(new Uint8Array(await response.arrayBuffer()), `${folder}.map`);
    if (checked.refusal === null) nameMap(folder, checked.name);
  }
  for (const option of $('map').options) option.textContent = label(option.value);
}

// A message above the screen: text, and the lines of a list under it.
function say(text, lines = []) {
  $('message-text').textContent = text;
  $('message-list').replaceChildren(
    ...lines.map((line) => {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    }),
  );
  $('message').hidden = false;
}

function hush() {
  $('message').hidden = true;
}

function showPicker(folders, chosen) {
  const select = $('map');
  select.replaceChildren(
    ...folders.map((folder) => {
      const option = document.createElement('option');
      option.value = folder;
      option.textContent = label(folder);
      return option;
    }),
  );
  select.value = chosen;
}

function showNotice(text) {
  $('notice-text').textContent = text;
  $('notice').hidden = false;
  $('again').focus();
}

function hideNotice() {
  $('notice').hidden = true;
}

let audio = null;
function bell() {
  bells++;
  const screen = $('screen');
  screen.classList.add('flash');
  setTimeout(() => screen.classList.remove('flash'), 120);
  try {
    audio ??= new AudioContext();
    if (audio.state === 'suspended') audio.resume();
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.frequency.value = 880;
    volume.gain.value = 0.05;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.08);
  } catch {
    // No sound where the browser gives none: the flash remains.
  }
}

function download(bytes, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// The page as a run of the program sees it (host.js).
const around = {
  get shipped() {
    return shipped;
  },
  write(bytes) {
    pendingWrites++;
    term.write(bytes, () => pendingWrites--);
  },
  bell,
  waitingForKey() {
    if (timing.menuShownAt === null) {
      term.write('', () => requestAnimationFrame(() => (timing.menuShownAt ??= performance.now())));
    }
  },
  ready(run, folders) {
    localStorage.setItem(LAST_MAP, run.folder);
    const own = [...new Set([...folders, run.folder])].filter(isOwn).sort();
    showPicker([...shipped, ...own], run.folder);
    $('forget').hidden = !isOwn(run.folder);
  },
  unplayable() {
    localStorage.removeItem(LAST_MAP);
    $('forget').hidden = true;
    showPicker(shipped, null);
    return shipped[0];
  },
  recordEnd(ending) {
    endings.push(ending);
  },
  finished(run, text) {
    if (run === game) showNotice(text);
  },
};

let starting = Promise.resolve();
function start(folder, bytes = null) {
  starting = starting.then(async () => {
    if (game !== null) await game.hangUp();
    hideNotice();
    term.reset();
    const next = new Game(folder, bytes, around);
    game = next;
    const fail = (what) => next.finish(`The game stopped unexpectedly (${what}).`);
    createDorvanex({
      [PAGE_OBJECT]: next,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: fail,
    }).catch(fail);
    term.focus();
  });
  return starting;
}

function wireTerminal() {
  term.onData(sendKeys);
  term.onWriteParsed(() => layout.written());
  $('screen').addEventListener('click', () => term.focus());
  window.addEventListener('resize', () => layout.fit());
}

function wireMapPicker() {
  $('map').addEventListener('change', (event) => {
    hush();
    if (editing()) closeEditor();
    start(event.target.value);
  });
}

// A map checked, added to the player's own in folder and played.
async function playOwn(folder, checked, bytes) {
  hush();
  nameMap(folder, checked.name);
  await start(folder, bytes);
}

// A map file opened is played only when the map tool's check passes it;
// else the page says why, in the tool's words, and the game goes on.
async function openMap(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const checked = await checkMap(bytes, file.name);
  if (checked.refusal !== null) {
    say(`${file.name}: ${checked.refusal}`);
  } else if (checked.problems.length > 0) {
    say(`${file.name}: not opened, for what would spoil a game:`, checked.problems);
  } else {
    await playOwn(ownFolder(file.name), checked, bytes);
  }
  term.focus();
}

// The map file kept in folder: the stored one, else the shipped one; null
// for neither.
async function keptMap(folder, stored) {
  if (stored.includes(folder)) return storedMap(folder);
  if (!shipped.includes(folder)) return null;
  const response = await fetch(`maps/${folder}.map`);
  return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
}

// The folder for a map checked: the one that keeps the same map, else a
// new one of the player's own, after the map's name.
async function folderFor(checked) {
  const stored = await storedFolders();
  for (const folder of [...shipped, ...stored.filter(isOwn)]) {
    const kept = await keptMap(folder, stored);
    if (kept && (await checkMap(kept, `${folder}.map`)).key === checked.key) return { folder, kept, stored };
  }
  const base = ownFolder(checked.name);
  let folder = base;
  for (let n = 2; stored.includes(folder); n++) folder = `${base}-${n}`;
  return { folder, kept: null, stored };
}

// A map a link carries, checked as an opened file is, added and played;
// where the same map is kept with a higher score, that one is kept, and
// the page says so. False when the page's address carries no map to play.
async function openLink() {
  const bytes = mapInLink(location.hash);
  if (bytes === null) return false;
  history.replaceState(null, '', location.pathname + location.search);
  try {
    return await playLink(bytes);
  } finally {
    linksOpened++;
  }
}

let linksOpened = 0;

async function playLink(bytes) {
  const checked = await checkMap(bytes, 'link.map');
  if (checked.refusal !== null) {
    say(`The link's map: ${checked.refusal}`);
    return false;
  }
  if (checked.problems.length > 0) {
    say("The link's map: not opened, for what would spoil a game:", checked.problems);
    return false;
  }
  const { folder, kept } = await folderFor(checked);
  const ours = kept && (await checkMap(kept, `${folder}.map`));
  if (ours && ours.highScore > checked.highScore) {
    const by = (initials) => (initials ? ` by ${initials}` : '');
    say(
      `Your high score on ${checked.name}, ${ours.highScore}${by(ours.initials)}, is higher than the link's ` +
        `${checked.highScore}${by(checked.initials)}: yours is kept.`,
    );
    await start(folder);
  } else if (isOwn(folder)) {
    await playOwn(folder, checked, bytes);
  } else {
    hush();
    await start(folder, bytes);
  }
  return true;
}

// A link to the map file bytes, shown as what and put on the clipboard
// where the page may.
async function share(bytes, what) {
  const link = linkTo(bytes);
  say(`${what[0].toUpperCase()}${what.slice(1)}:`, [link]);
  try {
    await navigator.clipboard.writeText(link);
    say(`Copied: ${what}:`, [link]);
  } catch {
    // No clipboard for the page: the link stands there to copy.
  }
}

// Forgets the player's map being played, high score and all, and plays
// the first shipped map.
function forget() {
  const folder = game?.folder;
  if (!folder || !isOwn(folder) || !confirm(`Forget ${label(folder)} and its high score?`)) {
    term.focus();
    return;
  }
  starting = starting.then(async () => {
    await game.hangUp();
    await forgetFolder(game.idbfs, folder);
    nameMap(folder, null);
    localStorage.removeItem(LAST_MAP);
  });
  hush();
  start(shipped[0]);
}

// The page's own buttons give the focus back to the terminal once done,
// so the next key goes to the game.
function wireMapFiles() {
  $('open').addEventListener('click', () => $('file').click());
  $('file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) await openMap(file);
    else term.focus();
  });
  $('forget').addEventListener('click', forget);
  $('link').addEventListener('click', async () => {
    const bytes = game?.mapFile();
    if (bytes) await share(bytes, 'a link to this map, its high score and initials included');
    term.focus();
  });
  $('file').addEventListener('cancel', () => term.focus());
  $('download').addEventListener('click', () => {
    const bytes = game?.mapFile();
    if (bytes) download(bytes, `${mapName(game.folder)}.map`);
    term.focus();
  });
}

// A maze made in the editor, checked and played, in the folder that keeps
// the same map (with its high score); else in the folder of the editor's
// last play, last, while that holds no record (an earlier state of the
// same maze); else in a new one after its name. Gives the folder played,
// or null, with the page saying why, for a map the check refuses.
async function playMade(bytes, last) {
  const checked = await checkMap(bytes, 'made.map');
  if (checked.refusal !== null) {
    say(`The maze made: ${checked.refusal}`);
    return null;
  }
  if (checked.problems.length > 0) {
    say('The maze made: not played, for what would spoil a game:', checked.problems);
    return null;
  }
  const { folder, kept, stored } = await folderFor(checked);
  if (kept) {
    say(`This maze is ${label(folder)}, played with its high score.`);
    await start(folder);
    return folder;
  }
  const lastKept = last && (await keptMap(last, stored));
  const lastRecord = lastKept && (await checkMap(lastKept, `${last}.map`));
  const reuse = last && isOwn(last) && (!lastRecord || (lastRecord.highScore === 0 && lastRecord.initials === ''));
  await playOwn(reuse ? last : folder, checked, bytes);
  return reuse ? last : folder;
}

let editor = null;
const editing = () => document.body.classList.contains('editing');

function closeEditor() {
  editor?.then((made) => made.close());
}

// "Make a maze" puts the editor in the game's place until it is closed;
// the game waits behind it.
function wireEditor() {
  const host = {
    maps: () => [...$('map').options].map((option) => ({ folder: option.value, label: option.textContent })),
    playing: () => game?.folder ?? null,
    mapFile: async (folder) => keptMap(folder, await storedFolders()),
    play: playMade,
    download,
    share: (bytes) => share(bytes, 'a link to the maze made'),
    closed: () => {
      document.body.classList.remove('editing');
      term.focus();
    },
  };
  $('make').addEventListener('click', async () => {
    editor ??= import('./editor.js').then(({ Editor }) => Editor.made($('editor'), host));
    const made = await editor;
    document.body.classList.add('editing');
    await made.open();
  });
}

function wireTouchControls() {
  if (!isTouchScreen()) return;
  document.body.classList.add('touch-screen');
  wireTouch($('touch'), $('screen'), sendKeys, term);
}

function wireNotice() {
  $('again').addEventListener('click', () => start(game.folder));
}

wireTerminal();
wireMapPicker();
wireMapFiles();
wireNotice();
wireEditor();
wireTouchControls();

// For tests, ours and anyone's: whether the program waits for a key with
// nothing left to read and everything drawn (or has ended), how the games
// ended, the bells rung, the pieces of input sent, the links opened, the
// columns the layout shows, the rows xterm.js was spared drawing again, and
// when the first screen it waited on was shown.
window.dorvanex = {
  idle: () => game !== null && pendingWrites === 0 && game.idle(),
  ended: () => game !== null && game.hasEnded,
  folder: () => game?.folder,
  notice: () => ($('notice').hidden ? null : $('notice-text').textContent),
  endings: () => endings.slice(),
  bells: () => bells,
  piecesSent: () => piecesSent,
  linksOpened: () => linksOpened,
  columns: () => layout.columns,
  rowsLeftAsDrawn: () => rowsLeft?.() ?? null,
  timing,
};

// The site kept in the browser for playing with no network
// (service-worker.js). A browser that refuses it still plays online.
function keepForOffline() {
  navigator.serviceWorker?.register('service-worker.js').catch((error) => console.warn(`No offline copy: ${error}`));
}

keepForOffline();

(async () => {
  shipped = await (await fetch('maps/index.json')).json();
  await document.fonts.load(`${FONT_SIZE}px "DORVANEX DejaVu Sans Mono"`);
  term.open($('terminal'));
  rowsLeft = drawChangedRowsOnly(term);
  layout.fit();
  const last = localStorage.getItem(LAST_MAP);
  window.addEventListener('hashchange', () => openLink());
  if (!(await openLink())) start(last || shipped[0]);
  nameShipped().catch((error) => console.warn(`The maps' names: ${error}`));
})();
