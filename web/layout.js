// The terminal sized to the room there is. Where all 80 columns can be
// read they are shown; on a narrow screen the view shows the columns the
// game has written (its menu, maze and end texts stand in the left part),
// at least NARROW_COLUMNS of them, and widens whenever something stands
// further right, so no written cell is ever hidden. The 25 rows always fit
// the window's height, so a phone held sideways shows the whole screen.

const COLUMNS = 80;
const ROWS = 25;
// The widest a menu or maze line reaches: "MAP NAME: " and 30 bytes.
const NARROW_COLUMNS = 40;
const LARGEST_FONT = 18;
const SMALLEST_FONT = 4;
// Below this font size 80 columns are too small to read, and the view
// shows the written columns alone.
const READABLE_FONT = 12;

// The columns the screen uses: up to its rightmost written cell, or the
// cursor, whichever is further right.
export function usedColumns(term) {
  const buffer = term.buffer.active;
  let used = Math.min(buffer.cursorX + 1, COLUMNS);
  for (let row = 0; row < ROWS; row++) {
    const line = buffer.getLine(buffer.viewportY + row);
    if (line) used = Math.max(used, line.translateToString(true).trimEnd().length);
  }
  return used;
}

// The size of one cell at the terminal's font size, as xterm.js laid it
// out.
function cellSize(term) {
  const screen = term.element.querySelector('.xterm-screen');
  const box = screen.getBoundingClientRect();
  return { width: box.width / term.cols, height: box.height / term.rows };
}

// The room for the cells: the width of the frame's container and the
// window's height, less the frame's own padding and border.
function room(frame) {
  const across = (element, names) => {
    const style = getComputedStyle(element);
    return names.reduce((sum, name) => sum + parseFloat(style[name]), 0);
  };
  const parent = frame.parentElement;
  const sides = ['paddingLeft', 'paddingRight', 'borderLeftWidth', 'borderRightWidth'];
  return {
    width: parent.clientWidth - across(parent, ['paddingLeft', 'paddingRight']) - across(frame, sides),
    height:
      document.documentElement.clientHeight -
      across(frame, ['paddingTop', 'paddingBottom', 'borderTopWidth', 'borderBottomWidth']),
  };
}

// Lays the terminal out in its view: the largest font, in steps of half a
// pixel, with which the columns to show and all rows fit the room.
export class Layout {
  constructor(term, view, frame) {
    this.term = term;
    this.view = view;
    this.frame = frame;
    // The written columns when last measured; null when not measured since
    // the last write.
    this.used = null;
    this.columns = COLUMNS;
    // 80 columns cannot be read in the room there is: the view shows the
    // written columns.
    this.narrow = false;
  }

  // A fresh measure of the written columns, once the terminal has taken
  // in what was written (xterm.js tells at most once a frame). Where all
  // 80 columns can be read nothing written can be hidden: the columns are
  // measured only on a narrow view, or when fit finds the view narrow.
  written() {
    if (!this.narrow) {
      this.used = null;
      return;
    }
    const used = usedColumns(this.term);
    if (used !== this.used) {
      this.used = used;
      this.fit();
    }
  }

  fit() {
    const space = room(this.frame);
    const fits = (font, columns) => {
      this.setFont(font);
      const cell = cellSize(this.term);
      return cell.width * columns <= space.width && cell.height * ROWS <= space.height;
    };
    // A first guess from the cell's size at the font in use, then down in
    // half pixels until it fits: xterm.js rounds the cell's height.
    const largest = (columns) => {
      const cell = cellSize(this.term);
      const now = this.term.options.fontSize;
      const guess = Math.min(space.width / columns / (cell.width / now), space.height / ROWS / (cell.height / now));
      let font = Math.max(SMALLEST_FONT, Math.min(LARGEST_FONT, Math.floor(guess * 2) / 2));
      while (font > SMALLEST_FONT && !fits(font, columns)) font -= 0.5;
      return font;
    };
    let columns = COLUMNS;
    let font = largest(COLUMNS);
    this.narrow = font < READABLE_FONT;
    if (this.narrow) {
      this.used ??= usedColumns(this.term);
      columns = Math.max(NARROW_COLUMNS, this.used);
      font = largest(columns);
    }
    this.setFont(font);
    this.columns = columns;
    const cell = cellSize(this.term);
    this.view.style.width = `${cell.width * columns}px`;
    this.view.style.height = `${cell.height * ROWS}px`;
    // The view's size is the layout's alone, never its cells': so the
    // browser lays out and paints a change of cells within the view, not
    // the page around it, on every tick.
    this.view.style.contain = 'strict';
  }

  setFont(font) {
    if (this.term.options.fontSize !== font) this.term.options.fontSize = font;
  }
}
