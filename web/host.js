// One run of the program: a fresh instance of the WebAssembly program, and
// the object it calls as its page (page_contract.js lists the calls and
// their answers). The methods up to ended are the program's calls; the rest
// are the page's way to the run. None of the promises the program waits on
// is ever rejected: it could not go on.
//
// What the run needs of the page around it comes as page:
//   shipped            the shipped maps' folders, the first the one to fall back on
//   write(bytes)       show bytes on the terminal
//   bell()             ring the bell
//   waitingForKey()    the program waits for a key, with no time limit
//   ready(game, folders)  the game's map is ready to play; folders are those stored
//   unplayable()       the map could not be made ready; gives the folder to start again
//   recordEnd(ending)  how the program ended: its folder, end mark and exit status
//   finished(game, text)  the run is over, for the reason text
import { NO_INPUT, PERSIST, WAIT_FOREVER } from './page_contract.js';
import { enterFolder, persist, readMap } from './storage.js';

const decoder = new TextDecoder();

// How long a game that was asked to end may take before it is dropped.
const HANG_UP_GRACE_MS = 3000;

const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class Game {
  constructor(folder, bytes, page) {
    this.folder = folder;
    this.bytes = bytes; // a map file to play, replacing the folder's own
    this.page = page;
    this.queue = [];
    this.wake = null;
    this.waitingForever = false;
    this.hung = false;
    this.hasEnded = false;
    this.dropped = false;
    this.fs = null;
    this.idbfs = null;
    this.endedPromise = new Promise((resolve) => {
      this.resolveEnded = resolve;
    });
  }

  async prepare(fs, idbfs) {
    this.fs = fs;
    this.idbfs = idbfs;
    try {
      const { folder, folders } = await enterFolder(fs, idbfs, this.folder, this.bytes, this.page.shipped);
      this.bytes = null;
      this.folder = folder;
      this.page.ready(this, folders);
    } catch (error) {
      // The program never starts. The page says why and offers the shipped
      // maps; starting again starts the first of them.
      this.folder = this.page.unplayable();
      this.finish(`The map could not be made ready (${error.message || error}).`);
      await new Promise(() => {});
    }
  }

  write(bytes) {
    if (!this.dropped) this.page.write(bytes);
  }

  bell() {
    if (!this.dropped) this.page.bell();
  }

  inputLength() {
    return this.queue.length > 0 ? this.queue[0].length : NO_INPUT;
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
      this.waitingForever = milliseconds === WAIT_FOREVER;
      this.wake = () => {
        this.wake = null;
        this.waitingForever = false;
        if (timer !== null) clearTimeout(timer);
        resolve();
      };
      if (!this.waitingForever) timer = setTimeout(this.wake, milliseconds);
      if (this.waitingForever) this.page.waitingForKey();
    });
  }

  log(bytes) {
    console.log(decoder.decode(bytes));
  }

  // A dropped game stores nothing more.
  persist() {
    if (this.dropped) return Promise.resolve(PERSIST.persisted);
    return persist(this.fs).then(
      () => PERSIST.persisted,
      (error) => (error?.name === 'QuotaExceededError' ? PERSIST.storageFull : PERSIST.refused),
    );
  }

  ended(mark, status) {
    this.page.recordEnd({ folder: this.folder, mark, status });
    this.finish('The game has ended.');
  }

  // The page's way to the run from here on.

  finish(text) {
    if (this.hasEnded) return;
    this.hasEnded = true;
    this.waitingForever = false;
    this.resolveEnded();
    if (!this.hung) this.page.finished(this, text);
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

  // The map file as it stands, or null before the program has a file system.
  mapFile() {
    return this.fs === null ? null : readMap(this.fs, this.folder);
  }

  // Whether the program waits for a key with nothing left to read, or has
  // ended.
  idle() {
    return this.queue.length === 0 && (this.hasEnded || (this.waitingForever && !this.dropped));
  }
}
