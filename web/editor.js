// "Make a maze": the 10 x 30 maze as a grid of cells in the game's own
// glyphs, set by pointer (mouse, pen or touch: a drag paints) or by
// keyboard, and the map's name; undo and redo. After every change the maze
// and its name are written as a map source and built by the map tool's own
// code (checked_maps.js): its problems and warnings are listed, the cells
// they name marked, and a map with problems is neither played nor shared.
// Loaded, with its style, only when first opened.
import { buildMap, mapSource } from './checked_maps.js';

const ROWS = 10;
const COLUMNS = 30;
const MAP_FILE_LENGTH = 347;
const EMPTY_BORDER = '';
const NEW_NAME = 'MY MAZE';

// What a cell can be set to: its name, the glyph the game draws for it,
// the key that picks it, the key that sets it at once.
const KINDS = [
  ['wall', 'Wall', '#', '1', '#'],
  ['dot', 'Dot', '.', '2', '.'],
  ['empty', 'Empty', '\u00a0', '3', 'Delete'],
  ['player', "Player's start", 'C', '4', 'c'],
  ['chaser', "Chaser's start", 'G', '5', 'g'],
];

// The cells are the source's own characters: # . and blank, C and G for
// the starts on a blank, c and g on a dot.
const START = { player: ['C', 'c'], chaser: ['G', 'g'] };
const onDot = (cell) => cell === '.' || cell === 'c' || cell === 'g';

// A cell once set to kind. A start stays where it is under dots and
// blanks painted over it, and only a wall (or the start set elsewhere)
// takes it away.
function painted(cell, kind) {
  if (kind === 'wall') return '#';
  if (kind in START) return START[kind][onDot(cell) ? 1 : 0];
  const start = Object.values(START).find((marks) => marks.includes(cell));
  if (start) return start[kind === 'dot' ? 1 : 0];
  return kind === 'dot' ? '.' : ' ';
}

function setCell(rows, row, col, kind) {
  let next = rows;
  if (kind in START) {
    const [blank, dot] = START[kind];
    next = rows.map((line) => line.replaceAll(blank, ' ').replaceAll(dot, '.'));
  }
  const line = next[row];
  const cell = painted(line[col], kind);
  if (cell === rows[row][col] && next === rows) return rows;
  next = next === rows ? rows.slice() : next;
  next[row] = line.slice(0, col) + cell + line.slice(col + 1);
  return next;
}

function emptyBorder() {
  const edge = '#'.repeat(COLUMNS);
  return Array.from({ length: ROWS }, (_, row) =>
    row === 0 || row === ROWS - 1 ? edge : `#${' '.repeat(COLUMNS - 2)}#`,
  );
}

// A byte of a name that no character stands for (a control code, 255),
// as the source writes it (\xHH), stands in the name's field as a
// character of Unicode's private use area: it goes back into the source
// as it came.
const ODD_BYTE = 0xf700;
const oddByte = (c) => c.charCodeAt(0) >= ODD_BYTE && c.charCodeAt(0) <= ODD_BYTE + 0xff;

// The name as the source's name line reads it: \ doubled, and odd bytes,
// control characters and blanks at either end (which the line's reading
// trims) written as \xHH.
function escapedName(name) {
  const hex = (c) => `\\x${(c.charCodeAt(0) % 256).toString(16).padStart(2, '0')}`;
  let text = '';
  for (const c of name) text += c === '\\' ? '\\\\' : c < ' ' || c === '\x7f' || oddByte(c) ? hex(c) : c;
  return text.replace(/^ +| +$/g, (blanks) => blanks.replace(/ /g, hex));
}

function unescapedName(text) {
  return text.replace(/\\(\\|x([0-9a-fA-F]{2}))/g, (_, escape, hex) => {
    if (!hex) return '\\';
    const byte = parseInt(hex, 16);
    return String.fromCharCode(byte >= 0x20 && byte < 0x7f ? byte : ODD_BYTE + byte);
  });
}

function sourceOf(name, rows) {
  return `name: ${escapedName(name)}\nmaze:\n${rows.join('\n')}\n`;
}

// The name and the cells of a map source as mapSourceOf writes it; a start
// given by a key line rather than a mark is set on its cell when the cell
// is in the maze.
function fromSource(source) {
  const lines = source.split('\n');
  const maze = lines.indexOf('maze:');
  let rows = lines.slice(maze + 1, maze + 1 + ROWS);
  const nameLine = lines.find((line) => line.startsWith('name:')) ?? 'name:';
  const name = unescapedName(nameLine.slice(5).trim());
  for (const kind of Object.keys(START)) {
    const at = /^(\d+)\s+(\d+)$/.exec(lines.find((line) => line.startsWith(`${kind}:`))?.slice(kind.length + 1).trim());
    const [row, col] = at ? [Number(at[1]) - 1, Number(at[2]) - 1] : [-1, -1];
    if (row >= 0 && row < ROWS && col >= 0 && col < COLUMNS) rows = setCell(rows, row, col, kind);
  }
  return { name, rows };
}

function element(tag, attributes = {}, ...children) {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === 'text') made.textContent = value;
    else made.setAttribute(name, value);
  }
  made.append(...children);
  return made;
}

function loadStyle() {
  return new Promise((resolve) => {
    const link = element('link', { rel: 'stylesheet', href: 'editor.css' });
    link.onload = link.onerror = resolve;
    document.head.append(link);
  });
}

// What the editor needs of the page, as host:
//   maps()             the picker's maps: [{ folder, label }]
//   playing()          the folder of the map in play
//   mapFile(folder)    that map's file (a promise of its bytes, or null)
//   play(bytes, last)  add the map and play it; last is the folder the
//                      editor's last play went to; gives the folder played
//   download(bytes, name), share(bytes)   as the page's own buttons do
//   closed()           the editor is closed, the game's screen back
export class Editor {
  static async made(section, host) {
    await loadStyle();
    return new Editor(section, host);
  }

  constructor(section, host) {
    this.section = section;
    this.host = host;
    this.state = { name: NEW_NAME, rows: emptyBorder() };
    this.undone = [];
    this.done = [];
    this.kind = 'wall';
    this.cursor = [1, 1];
    this.result = null;
    this.checks = 0;
    this.lastPlayed = null;
    this.build();
  }

  build() {
    const button = (id, text, act, attributes = {}) => {
      const made = element('button', { type: 'button', id: `editor-${id}`, text, ...attributes });
      made.addEventListener('click', async () => {
        await act();
        if (!this.section.hidden && id !== 'play') this.grid.focus({ preventScroll: true });
      });
      return made;
    };
    this.from = element('select', { id: 'editor-from', 'aria-label': 'Start from' });
    this.nameField = element('input', {
      id: 'editor-name',
      type: 'text',
      maxlength: String(COLUMNS),
      spellcheck: 'false',
      autocomplete: 'off',
    });
    this.nameField.addEventListener('input', () => this.change({ ...this.state, name: this.nameField.value }, 'name'));
    this.kinds = KINDS.map(([kind, label, glyph, key]) => {
      const made = button(`kind-${kind}`, '', () => this.choose(kind), { 'aria-pressed': 'false', title: `${label} (${key})` });
      made.append(element('span', { class: 'glyph', 'aria-hidden': 'true', text: glyph }), label);
      return made;
    });
    this.grid = element('div', {
      class: 'grid',
      role: 'grid',
      tabindex: '0',
      'aria-label': 'The maze, 10 rows of 30 cells',
      'aria-describedby': 'editor-help',
    });
    this.cells = [];
    for (let row = 0; row < ROWS; row++) {
      const line = element('div', { role: 'row' });
      for (let col = 0; col < COLUMNS; col++) {
        const cell = element('span', { role: 'gridcell', id: `cell-${row + 1}-${col + 1}` });
        this.cells.push(cell);
        line.append(cell);
      }
      this.grid.append(line);
    }
    this.findings = element('ul', { id: 'editor-findings' });
    this.verdict = element('p', { id: 'editor-verdict', 'aria-live': 'polite' });
    this.source = element('pre', { id: 'editor-source' });
    this.undoButton = button('undo', 'Undo', () => this.undo(), { title: 'Ctrl+Z' });
    this.redoButton = button('redo', 'Redo', () => this.redo(), { title: 'Ctrl+Y' });
    this.outputs = [
      button('play', 'Play', () => this.play()),
      button('download', 'Download', () => this.host.download(this.result.bytes, this.fileName())),
      button('link', 'Copy a link', () => this.host.share(this.result.bytes)),
    ];
    this.section.replaceChildren(
      element(
        'div',
        { class: 'editor-bar' },
        element('h2', { text: 'Make a maze' }),
        element('label', { for: 'editor-from', text: 'Start from' }),
        this.from,
        button('load', 'Load', () => this.load()),
        button('close', 'Close', () => this.close()),
      ),
      element(
        'div',
        { class: 'editor-bar' },
        element('label', { for: 'editor-name', text: 'Name' }),
        this.nameField,
      ),
      element('div', { class: 'editor-bar kinds', role: 'group', 'aria-label': 'Set cells to' }, ...this.kinds),
      element(
        'div',
        { class: 'editor-work' },
        element(
          'div',
          { class: 'editor-maze' },
          this.grid,
          element('p', {
            id: 'editor-help',
            class: 'help',
            text: 'Click or drag to paint. Keys: arrows move, Space paints, 1-5 pick a kind, # . C G and Delete set a cell.',
          }),
        ),
        element(
          'div',
          { class: 'editor-check' },
          this.verdict,
          this.findings,
          element('div', { class: 'editor-bar' }, this.undoButton, this.redoButton),
          element('div', { class: 'editor-bar' }, ...this.outputs),
          element('details', {}, element('summary', { text: 'The map source' }), this.source),
        ),
      ),
    );
    this.wirePointer();
    this.grid.addEventListener('keydown', (event) => this.key(event));
    this.section.addEventListener('keydown', (event) => this.undoKeys(event));
    this.choose(this.kind);
  }

  // Opens the editor; the first time on a copy of the map in play.
  async open() {
    this.from.replaceChildren(
      element('option', { value: EMPTY_BORDER, text: 'An empty border' }),
      ...this.host.maps().map(({ folder, label }) => element('option', { value: folder, text: label })),
    );
    this.from.value = this.host.playing() ?? EMPTY_BORDER;
    this.section.hidden = false;
    if (this.checks === 0) await this.load(true);
    this.grid.focus({ preventScroll: true });
  }

  close() {
    this.section.hidden = true;
    this.host.closed();
  }

  // The start chosen in "Start from", as one step that undo takes back
  // (but the first of all).
  async load(first = false) {
    const folder = this.from.value;
    let start = { name: NEW_NAME, rows: emptyBorder() };
    this.section.setAttribute('aria-busy', 'true');
    if (folder !== EMPTY_BORDER) {
      const bytes = await this.host.mapFile(folder);
      if (bytes?.length === MAP_FILE_LENGTH) {
        start = fromSource(await mapSource(bytes));
      } else if (!first) {
        this.verdict.textContent = `${this.from.selectedOptions[0].textContent}: no map file to start from.`;
        this.section.setAttribute('aria-busy', 'false');
        return;
      }
    }
    this.lastPlayed = null;
    if (!first) {
      if (!this.change(start)) this.section.setAttribute('aria-busy', 'false');
      return;
    }
    this.state = start;
    this.show();
  }

  choose(kind) {
    this.kind = kind;
    this.kinds.forEach((made, i) => made.setAttribute('aria-pressed', String(KINDS[i][0] === kind)));
  }

  // A change to the maze or the name, a step of its own unless it goes on
  // the one before it (a stroke of the pointer, a run of typing); false
  // when nothing changed.
  change(next, run = null) {
    if (next.name === this.state.name && next.rows.join('') === this.state.rows.join('')) return false;
    if (run === null || run !== this.run) {
      this.done.push(this.state);
      this.undone = [];
    }
    this.run = run;
    this.state = next;
    this.show();
    return true;
  }

  undo() {
    this.travel(this.done, this.undone);
  }

  redo() {
    this.travel(this.undone, this.done);
  }

  // The state on top of from back in place, the one in place kept on to.
  travel(from, to) {
    if (from.length === 0) return;
    to.push(this.state);
    this.state = from.pop();
    this.run = null;
    this.show();
  }

  paint(row, col, kind = this.kind, run = null) {
    this.cursor = [row, col];
    this.change({ ...this.state, rows: setCell(this.state.rows, row, col, kind) }, run);
    this.showCursor();
  }

  // Pointer down paints the cell under it and every cell the pointer
  // crosses until it is lifted, all one step; the page does not scroll
  // meanwhile (touch-action in the style).
  wirePointer() {
    let stroke = null;
    const cellAt = (event) => {
      const first = this.cells[0].getBoundingClientRect();
      const last = this.cells[ROWS * COLUMNS - 1].getBoundingClientRect();
      const col = Math.floor(((event.clientX - first.left) / (last.right - first.left)) * COLUMNS);
      const row = Math.floor(((event.clientY - first.top) / (last.bottom - first.top)) * ROWS);
      return [Math.min(ROWS - 1, Math.max(0, row)), Math.min(COLUMNS - 1, Math.max(0, col))];
    };
    this.grid.addEventListener('pointerdown', (event) => {
      if (event.button !== 0 || stroke !== null) return;
      event.preventDefault();
      this.grid.focus({ preventScroll: true });
      this.grid.setPointerCapture(event.pointerId);
      stroke = { id: event.pointerId, run: Symbol('stroke'), at: cellAt(event) };
      this.paint(...stroke.at, this.kind, stroke.run);
    });
    this.grid.addEventListener('pointermove', (event) => {
      if (stroke === null || event.pointerId !== stroke.id) return;
      const [row, col] = cellAt(event);
      const [fromRow, fromCol] = stroke.at;
      // Every cell on the way, however fast the pointer went.
      const steps = Math.max(Math.abs(row - fromRow), Math.abs(col - fromCol));
      for (let i = 1; i <= steps; i++) {
        const at = [Math.round(fromRow + ((row - fromRow) * i) / steps), Math.round(fromCol + ((col - fromCol) * i) / steps)];
        this.paint(...at, this.kind, stroke.run);
      }
      stroke.at = [row, col];
    });
    const end = (event) => {
      if (stroke !== null && event.pointerId === stroke.id) {
        stroke = null;
        this.run = null;
      }
    };
    // A drag is no gesture of the page's either: without this a touch
    // screen takes it for the start of a fling, and the next tap anywhere
    // only stops that fling.
    this.grid.addEventListener('touchmove', (event) => event.preventDefault(), { passive: false });
    this.grid.addEventListener('pointerup', end);
    this.grid.addEventListener('pointercancel', end);
  }

  key(event) {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    const moves = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };
    const [row, col] = this.cursor;
    const set = KINDS.find((kind) => kind[4] === event.key || kind[4] === event.key.toLowerCase());
    const picked = KINDS.find((kind) => kind[3] === event.key);
    if (moves[event.key]) {
      const [dr, dc] = moves[event.key];
      this.cursor = [Math.min(ROWS - 1, Math.max(0, row + dr)), Math.min(COLUMNS - 1, Math.max(0, col + dc))];
      this.showCursor();
    } else if (event.key === ' ' || event.key === 'Enter') {
      this.paint(row, col);
    } else if (picked) {
      this.choose(picked[0]);
    } else if (set || event.key === 'Backspace') {
      this.paint(row, col, set ? set[0] : 'empty');
    } else {
      return;
    }
    event.preventDefault();
  }

  // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z anywhere in the editor but the name's
  // field, which undoes its own typing.
  undoKeys(event) {
    if (!(event.ctrlKey || event.metaKey) || event.target === this.nameField) return;
    const key = event.key.toLowerCase();
    if (key === 'z' && !event.shiftKey) this.undo();
    else if (key === 'y' || (key === 'z' && event.shiftKey)) this.redo();
    else return;
    event.preventDefault();
  }

  show() {
    const { name, rows } = this.state;
    if (this.nameField.value !== name) this.nameField.value = name;
    rows.forEach((line, row) => {
      for (let col = 0; col < COLUMNS; col++) {
        const cell = this.cells[row * COLUMNS + col];
        const glyph = { c: 'C', g: 'G', ' ': '\u00a0' }[line[col]] ?? line[col];
        if (cell.textContent !== glyph) cell.textContent = glyph;
        cell.classList.toggle('on-dot', line[col] === 'c' || line[col] === 'g');
      }
    });
    this.undoButton.disabled = this.done.length === 0;
    this.redoButton.disabled = this.undone.length === 0;
    this.check();
  }

  // The maze built and checked by the map tool's code; the answer to the
  // latest change alone is shown.
  async check() {
    const source = sourceOf(this.state.name, this.state.rows);
    this.source.textContent = source;
    const number = ++this.checks;
    this.result = null;
    this.section.setAttribute('aria-busy', 'true');
    for (const made of this.outputs) made.disabled = true;
    const result = await buildMap(source);
    if (number !== this.checks) return;
    this.result = result;
    const findings = [
      ...(result.error ? [{ text: result.error, cells: [], kind: 'problem' }] : []),
      ...result.problems.map((finding) => ({ ...finding, kind: 'problem' })),
      ...result.warnings.map((finding) => ({ ...finding, kind: 'warning' })),
    ];
    for (const cell of this.cells) cell.classList.remove('problem', 'warning');
    for (const { cells, kind } of findings) {
      for (const [row, col] of cells) this.cells[(row - 1) * COLUMNS + col - 1]?.classList.add(kind);
    }
    this.findings.replaceChildren(
      ...findings.map(({ text, kind }) => element('li', { class: kind, text: `${kind === 'problem' ? 'Problem' : 'Warning'}: ${text}` })),
    );
    const blocked = result.error !== null || result.problems.length > 0;
    this.nameField.setAttribute('aria-invalid', String(result.error?.startsWith('line 1:') ?? false));
    for (const made of this.outputs) made.disabled = blocked;
    this.verdict.textContent = blocked
      ? 'Mend the problems to play or share it.'
      : `Ready to play${result.warnings.length > 0 ? ', with warnings' : ''}.`;
    this.showCursor();
    this.section.setAttribute('aria-busy', 'false');
  }

  showCursor() {
    const [row, col] = this.cursor;
    const at = this.cells[row * COLUMNS + col];
    this.section.querySelector('.cursor')?.classList.remove('cursor');
    at.classList.add('cursor');
    const cell = this.state.rows[row][col];
    const what = { '#': 'wall', '.': 'dot', ' ': 'empty', C: "player's start", c: "player's start on a dot", G: "chaser's start", g: "chaser's start on a dot" }[cell] ?? cell;
    const marks = at.classList.contains('problem') ? ', a problem' : at.classList.contains('warning') ? ', a warning' : '';
    at.setAttribute('aria-label', `row ${row + 1}, column ${col + 1}: ${what}${marks}`);
    this.grid.setAttribute('aria-activedescendant', at.id);
  }

  fileName() {
    const base = this.state.name.trim().replace(/[^A-Za-z0-9._-]+/g, '_').slice(0, 40);
    return `${base || 'maze'}.map`;
  }

  async play() {
    this.lastPlayed = await this.host.play(this.result.bytes, this.lastPlayed);
    if (this.lastPlayed !== null) this.close();
  }
}
