// xterm.js draws again every row from the first that changed to the last.
// In play that is each tick every maze row between the two pieces, though
// only the pieces' rows differ, and those rows are most of what the page
// costs. Here a row xterm.js would draw is left as it stands where its cells
// are as when it was last drawn, at the same cell width, and the cursor
// stood on it neither then nor now. A redraw of every row (a resize, the
// font, focus, a selection, the theme, a decoration, or the screen emptied
// or switched: xterm.js redraws them all for each of these) draws them all.
//
// It reaches into xterm.js's renderer, as the lock file pins it; where that
// is not what it expects, it does nothing and xterm.js draws as it always
// does.

// A cell is three words: its content, foreground and background.
const CELL_WORDS = 3;
// A cell whose content or attributes are kept beside the words, where an
// equal word does not mean an equal cell: always drawn.
const COMBINED = 0x200000;
const EXTENDED = 0x10000000;

function plainCells(data) {
  for (let at = 0; at < data.length; at += CELL_WORDS) {
    if ((data[at] & COMBINED) !== 0 || (data[at + 2] & EXTENDED) !== 0) return false;
  }
  return true;
}

function sameWords(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

// Returns how many rows have been left as they stood so far (a function),
// or null where xterm.js is not as expected and draws every row itself.
export function drawChangedRowsOnly(term) {
  const renderer = term._core?._renderService?._renderer?.value;
  const buffers = term._core?._bufferService;
  if (typeof renderer?.renderRows !== 'function' || !Array.isArray(renderer._rowElements) || !buffers?.buffer?.lines) {
    return null;
  }
  const draw = renderer.renderRows.bind(renderer);
  // By row element, which a resize makes anew: the cells as last drawn.
  const drawn = new WeakMap();
  let left = 0;

  const lineOf = (buffer, y) => buffer.lines.get(y + buffer.ydisp);
  const isCursorRow = (buffer, y) => y + buffer.ydisp === buffer.ybase + buffer.y;
  const remember = (buffer, y, width) => {
    const element = renderer._rowElements[y];
    const data = lineOf(buffer, y)?._data;
    if (element && data) drawn.set(element, { data: data.slice(), width, cursor: isCursorRow(buffer, y) });
  };
  const asDrawn = (buffer, y, width) => {
    const element = renderer._rowElements[y];
    const last = element && drawn.get(element);
    const data = lineOf(buffer, y)?._data;
    return (
      last !== undefined &&
      data !== undefined &&
      !last.cursor &&
      !isCursorRow(buffer, y) &&
      last.width === width &&
      plainCells(data) &&
      sameWords(data, last.data)
    );
  };

  renderer.renderRows = (start, end) => {
    const buffer = buffers.buffer;
    const width = renderer.dimensions?.css?.cell?.width;
    const every = start === 0 && end >= buffers.rows - 1;
    // Runs of rows to draw, each in one call, as xterm.js would.
    let from = -1;
    const drawUpTo = (y) => {
      if (from < 0) return;
      draw(from, y - 1);
      for (let row = from; row < y; row++) remember(buffer, row, width);
      from = -1;
    };
    for (let y = start; y <= end; y++) {
      if (!every && asDrawn(buffer, y, width)) {
        left++;
        drawUpTo(y);
      } else if (from < 0) {
        from = y;
      }
    }
    drawUpTo(end + 1);
  };
  return () => left;
}
