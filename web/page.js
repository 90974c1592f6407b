// The page around the game: one xterm.js terminal (window.term), and the
// game in it, a fresh instance of the WebAssembly program for every start.
//
// Each map is played in a folder of its own in the browser's storage
// (IndexedDB, mounted in STORE of the program's file system): the shipped
// maps as their names, the player's own as "own-" and the file's name. The
// program runs with that folder as its working directory and keeps
// mapone.map there, with its high score.
'use strict';

(() => {
  const STORE = '/dorvanex';
  const MAP_FILE = 'mapone.map';
  const OWN_PREFIX = 'own-';
  const LAST_MAP = 'dorvanex-last-map';
  // How long a game that was asked to end may take before it is dropped.
  const HANG_UP_GRACE_MS = 3000;
  const FONT = '"DORVANEX DejaVu Sans Mono", "DejaVu Sans Mono", monospace';
  const FONT_SIZE = 18;

  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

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
    // Light grey on black, as the PC's text screen shows the game's colour.
    theme: { background: '#000000', foreground: '#aaaaaa', white: '#aaaaaa', cursor: '#aaaaaa' },
  });
  window.term = term;

  let shipped = [];
  let game = null;
  let pendingWrites = 0;
  let bells = 0;
  // How each game ended: its folder, the program's end mark and exit status.
  const endings = [];
  const timing = { menuShownAt: null };

  const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  // A full storage usually shows as the abort of the transaction that wrote
  // to it, and emscripten's file system never listens for that: its sync
  // would never call back, and the game would wait for ever. So every
  // transaction made while a sync waits tells that sync of its abort.
  const waitingSyncs = new Set();
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (...args) {
    const made = transaction.apply(this, args);
    for (const settle of waitingSyncs) {
      made.addEventListener('abort', () => settle(made.error ?? new DOMException('aborted', 'AbortError')));
    }
    return made;
  };

  // Copies the program's files to the browser's storage, or with populate
  // from it; settles once, whichever of the sync and an abort comes first.
  function syncfs(fs, populate) {
    return new Promise((resolve, reject) => {
      const settle = (error) => {
        if (!waitingSyncs.delete(settle)) return;
        if (error) reject(error);
        else resolve();
      };
      waitingSyncs.add(settle);
      fs.syncfs(populate, settle);
    });
  }

  function exists(fs, path) {
    return fs.analyzePath(path).exists;
  }

  // The folders kept in the browser's storage: each is a database of its
  // own, named by its path. Browsers that cannot list their databases show
  // only the map being played of the player's own.
  async function storedFolders() {
    const databases = (await indexedDB.databases?.()) ?? [];
    return databases
      .map((database) => database.name)
      .filter((name) => name?.startsWith(`${STORE}/`))
      .map((name) => name.slice(STORE.length + 1));
  }

  // A folder name for a map file the player opened.
  function ownFolder(fileName) {
    const base = fileName.replace(/\.map$/i, '').replace(/[^A-Za-z0-9._-]+/g, '_').slice(0, 40);
    return OWN_PREFIX + (base || 'map');
  }

  function label(folder) {
    return folder.startsWith(OWN_PREFIX) ? `your map: ${folder.slice(OWN_PREFIX.length)}` : folder;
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

  // One run of the program. Its methods up to ended are the program's way
  // to the page (platform/web/browser_host.cpp calls them as
  // Module.dorvanexPage); the rest are the page's way to it. None of the
  // promises the program waits on is ever rejected: it could not go on.
  class Game {
    constructor(folder, bytes) {
      this.folder = folder;
      this.bytes = bytes; // a map file to play, replacing the folder's own
      this.queue = [];
      this.wake = null;
      this.waitingForever = false;
      this.hung = false;
      this.hasEnded = false;
      this.dropped = false;
      this.fs = null;
      this.endedPromise = new Promise((resolve) => {
        this.resolveEnded = resolve;
      });
    }

    write(bytes) {
      if (this.dropped) return;
      pendingWrites++;
      term.write(bytes, () => pendingWrites--);
    }

    bell() {
      if (!this.dropped) bell();
    }

    inputLength() {
      return this.queue.length > 0 ? this.queue[0].length : -1;
    }

    takeInput() {
      return this.queue.shift();
    }

    hungUp() {
      return this.hung;
    }

    wait(milliseconds) {
      // A dropped game never runs again.
      if (this.dropped) return new Promise(() => {});
      return new Promise((resolve) => {
        if (this.queue.length > 0 || this.hung) {
          resolve();
          return;
        }
        let timer = null;
        this.waitingForever = milliseconds < 0;
        this.wake = () => {
          this.wake = null;
          this.waitingForever = false;
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
        if (milliseconds >= 0) timer = setTimeout(this.wake, milliseconds);
        if (this.waitingForever && timing.menuShownAt === null) {
          term.write('', () => requestAnimationFrame(() => (timing.menuShownAt ??= performance.now())));
        }
      });
    }

    log(bytes) {
      console.log(decoder.decode(bytes));
    }

    async prepare(fs, idbfs) {
      try {
        await this.mount(fs, idbfs);
      } catch (error) {
        // The program never starts. The page says why and offers the shipped
        // maps; starting again starts the first of them.
        localStorage.removeItem(LAST_MAP);
        showPicker(shipped, null);
        this.folder = shipped[0];
        this.finish(`The map could not be made ready (${error.message || error}).`);
        await new Promise(() => {});
      }
    }

    async mount(fs, idbfs) {
      this.fs = fs;
      const folders = await storedFolders();
      let folder = this.folder;
      // An own map that is no longer stored gives way to the first shipped one.
      if (this.bytes === null && !shipped.includes(folder) && !folders.includes(folder)) folder = shipped[0];
      // Only this map's folder is mounted: its storage is its own, and
      // writing it back never touches another map's, whatever other pages
      // of this site do meanwhile.
      const path = `${STORE}/${folder}`;
      fs.mkdir(STORE);
      fs.mkdir(path);
      fs.mount(idbfs, {}, path);
      await syncfs(fs, true);
      if (this.bytes === null && !exists(fs, `${path}/${MAP_FILE}`)) {
        const response = await fetch(`maps/${folder}.map`);
        if (!response.ok) throw new Error(`maps/${folder}.map: ${response.status}`);
        this.bytes = new Uint8Array(await response.arrayBuffer());
      }
      if (this.bytes !== null) {
        fs.writeFile(`${path}/${MAP_FILE}`, this.bytes);
        this.bytes = null;
        await syncfs(fs, false);
      }
      this.folder = folder;
      fs.chdir(path);
      localStorage.setItem(LAST_MAP, folder);
      const own = [...new Set([...folders, folder])].filter((name) => name.startsWith(OWN_PREFIX)).sort();
      showPicker([...shipped, ...own], folder);
    }

    // 0 when the files are in the browser's storage, 1 when it is full,
    // 2 when it refused them for another reason.
    persist() {
      if (this.dropped) return Promise.resolve(0);
      return syncfs(this.fs, false).then(
        () => 0,
        (error) => (error?.name === 'QuotaExceededError' ? 1 : 2),
      );
    }

    ended(mark, status) {
      endings.push({ folder: this.folder, mark, status });
      this.finish('The game has ended.');
    }

    finish(text) {
      if (this.hasEnded) return;
      this.hasEnded = true;
      this.waitingForever = false;
      this.resolveEnded();
      if (this === game && !this.hung) showNotice(text);
    }

    deliver(bytes) {
      if (this.hasEnded || this.hung) return;
      this.queue.push(bytes);
      if (this.wake) this.wake();
    }

    // Asks the program to end, as a terminal that goes away would; the
    // high score is already stored, since every save is.
    async hangUp() {
      if (!this.hasEnded) {
        this.hung = true;
        if (this.wake) this.wake();
        await Promise.race([this.endedPromise, delay(HANG_UP_GRACE_MS)]);
      }
      this.dropped = true;
    }

    download() {
      if (this.fs === null) return;
      const bytes = this.fs.readFile(`${STORE}/${this.folder}/${MAP_FILE}`);
      const name = this.folder.startsWith(OWN_PREFIX) ? this.folder.slice(OWN_PREFIX.length) : this.folder;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      link.download = `${name}.map`;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }
  }

  let starting = Promise.resolve();
  function start(folder, bytes = null) {
    starting = starting.then(async () => {
      if (game !== null) await game.hangUp();
      hideNotice();
      term.reset();
      const next = new Game(folder, bytes);
      game = next;
      const fail = (what) => next.finish(`The game stopped unexpectedly (${what}).`);
      createDorvanex({
        dorvanexPage: next,
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        onAbort: fail,
      }).catch(fail);
      term.focus();
    });
    return starting;
  }

  term.onData((data) => {
    if (game !== null) game.deliver(encoder.encode(data));
  });

  $('map').addEventListener('change', (event) => start(event.target.value));
  $('open').addEventListener('click', () => $('file').click());
  $('file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) start(ownFolder(file.name), new Uint8Array(await file.arrayBuffer()));
  });
  $('download').addEventListener('click', () => game?.download());
  $('again').addEventListener('click', () => start(game.folder));
  $('screen').addEventListener('click', () => term.focus());

  // For tests, ours and anyone's: whether the program waits for a key with
  // nothing left to read and everything drawn (or has ended), how the games
  // ended, the bells rung, and when the first screen it waited on was shown.
  window.dorvanex = {
    idle: () =>
      game !== null &&
      pendingWrites === 0 &&
      game.queue.length === 0 &&
      (game.hasEnded || (game.waitingForever && !game.dropped)),
    ended: () => game !== null && game.hasEnded,
    folder: () => game?.folder,
    notice: () => ($('notice').hidden ? null : $('notice-text').textContent),
    endings: () => endings.slice(),
    bells: () => bells,
    timing,
  };

  (async () => {
    shipped = await (await fetch('maps/index.json')).json();
    await document.fonts.load(`${FONT_SIZE}px "DORVANEX DejaVu Sans Mono"`);
    term.open($('terminal'));
    const last = localStorage.getItem(LAST_MAP);
    start(last || shipped[0]);
  })();
})();
