// The browser's storage of the maps. Each map is played in a folder of its
// own (IndexedDB, mounted in STORE of the program's file system): the
// shipped maps as their names, the player's own as OWN_PREFIX and the
// file's name. The program runs with that folder as its working directory
// and keeps MAP_FILE there, with its high score.

const STORE = '/dorvanex';
const MAP_FILE = 'mapone.map';
const OWN_PREFIX = 'own-';

// Whether a database of this origin is one of the game's folders.
const isFolderDatabase = (name) => name?.startsWith(`${STORE}/`) ?? false;

// A full storage usually shows as the abort of the transaction that wrote
// to it, and emscripten's file system never listens for that: its sync
// would never call back, and the game would wait for ever. So every
// transaction made on the game's folders while a sync waits tells that
// sync of its abort; the site's other databases are none of its business.
const waitingSyncs = new Set();
const transaction = IDBDatabase.prototype.transaction;
IDBDatabase.prototype.transaction = function (...args) {
  const made = transaction.apply(this, args);
  if (!isFolderDatabase(this.name)) return made;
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

// The folders kept in the browser's storage: each is a database of its
// own, named by its path. Browsers that cannot list their databases show
// only the map being played of the player's own.
export async function storedFolders() {
  const databases = (await indexedDB.databases?.()) ?? [];
  return databases
    .map((database) => database.name)
    .filter(isFolderDatabase)
    .map((name) => name.slice(STORE.length + 1));
}

export const isOwn = (folder) => folder.startsWith(OWN_PREFIX);

// The name of an own map as the player gave it, of a shipped one its own.
export const mapName = (folder) => (isOwn(folder) ? folder.slice(OWN_PREFIX.length) : folder);

// A folder name for a map file the player opened.
export function ownFolder(fileName) {
  const base = fileName.replace(/\.map$/i, '').replace(/[^A-Za-z0-9._-]+/g, '_').slice(0, 40);
  return OWN_PREFIX + (base || 'map');
}

// Makes folder the program's working directory, in the file system fs with
// the browser's storage idbfs, and the map file there bytes when they are
// given, else what is stored, else the shipped map of that name. An own map
// that is no longer stored gives way to the first of shipped. Gives the
// folder played and those stored.
export async function enterFolder(fs, idbfs, folder, bytes, shipped) {
  const folders = await storedFolders();
  if (bytes === null && !shipped.includes(folder) && !folders.includes(folder)) folder = shipped[0];
  // Only this map's folder is mounted: its storage is its own, and
  // writing it back never touches another map's, whatever other pages
  // of this site do meanwhile.
  const path = `${STORE}/${folder}`;
  fs.mkdir(STORE);
  fs.mkdir(path);
  fs.mount(idbfs, {}, path);
  await syncfs(fs, true);
  if (bytes === null && !fs.analyzePath(`${path}/${MAP_FILE}`).exists) {
    const response = await fetch(`maps/${folder}.map`);
    if (!response.ok) throw new Error(`maps/${folder}.map: ${response.status}`);
    bytes = new Uint8Array(await response.arrayBuffer());
  }
  if (bytes !== null) {
    fs.writeFile(`${path}/${MAP_FILE}`, bytes);
    await syncfs(fs, false);
  }
  fs.chdir(path);
  return { folder, folders };
}

// Copies the program's files into the browser's storage; rejects with the
// storage's error when it does not keep them.
export function persist(fs) {
  return syncfs(fs, false);
}

// The map file of folder as it stands, high score and all.
export function readMap(fs, folder) {
  return fs.readFile(`${STORE}/${folder}/${MAP_FILE}`);
}

// Forgets the map of folder, its high score with it: its database deleted,
// once the program's file system idbfs has let go of it. Another page
// still playing it holds the deletion up until it goes; this page does not
// wait for that.
export function forgetFolder(idbfs, folder) {
  const path = `${STORE}/${folder}`;
  idbfs?.dbs?.[path]?.close();
  if (idbfs?.dbs) delete idbfs.dbs[path];
  return new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase(path);
    request.onsuccess = () => resolve();
    request.onblocked = () => resolve();
    request.onerror = () => reject(request.error);
  });
}

// The map file kept in a folder the browser stores (one storedFolders
// lists), as the program's file system left it there; null if none.
export function storedMap(folder) {
  const path = `${STORE}/${folder}`;
  return new Promise((resolve) => {
    const request = indexedDB.open(path);
    request.onerror = () => resolve(null);
    request.onsuccess = () => {
      const database = request.result;
      try {
        const read = database.transaction('FILE_DATA').objectStore('FILE_DATA').get(`${path}/${MAP_FILE}`);
        read.onsuccess = () => resolve(read.result?.contents ? new Uint8Array(read.result.contents) : null);
        read.onerror = () => resolve(null);
      } catch {
        resolve(null);
      } finally {
        database.close();
      }
    };
  });
}
