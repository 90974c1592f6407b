// The controls of a touch screen, under the game's screen: each sends the
// bytes its key on a keyboard sends, so the game cannot tell them apart.
// A swipe on the screen is a direction key as well.

// Each control: its id (key-NAME), its label, its bytes and what it is.
export const TOUCH_KEYS = [
  ['up', '\u25b2', 'w', 'up (w)'],
  ['left', '\u25c0', 'a', 'left (a)'],
  ['down', '\u25bc', 's', 'down (s)'],
  ['right', '\u25b6', 'd', 'right (d)'],
  ...['1', '2', '3', '4', '5', '6', '7'].map((digit) => [digit, digit, digit, digit]),
  ['enter', 'Enter', '\r', 'Enter'],
  ['backspace', 'Bksp', '\x7f', 'Backspace'],
  ['pause', 'Pause', '\x13', 'pause (Ctrl+S)'],
  ['break', 'Break', '\x1c', 'break (Ctrl+\\)'],
];

// The shortest swipe taken for a direction, in CSS pixels.
const SWIPE = 24;

export const isTouchScreen = () => matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;

// A control acts as the finger comes down, with no wait for a click; a
// click with no pointer behind it (a screen reader's, a switch's) acts too.
// The button never takes the focus, so whatever had it (the terminal, with
// the device's keyboard up or not) keeps it.
function button(id, label, what, act) {
  const made = document.createElement('button');
  made.type = 'button';
  made.id = `key-${id}`;
  made.textContent = label;
  made.setAttribute('aria-label', what);
  made.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    act();
  });
  made.addEventListener('mousedown', (event) => event.preventDefault());
  made.addEventListener('click', (event) => {
    if (event.detail === 0) act();
  });
  return made;
}

// Fills the controls' element; send takes the bytes as text. The keyboard
// key brings the device's keyboard up, for the initials: the terminal's
// focus given afresh within the tap, as a device asks before it shows one.
export function wireTouch(controls, screen, send, term) {
  const pad = document.createElement('div');
  pad.className = 'pad';
  const keys = document.createElement('div');
  keys.className = 'keypad';
  for (const [id, label, bytes, what] of TOUCH_KEYS) {
    const made = button(id, label, what, () => send(bytes));
    (['up', 'left', 'down', 'right'].includes(id) ? pad : keys).append(made);
  }
  const keyboard = button('keyboard', 'Keyboard', 'the keyboard, for the initials', () => {
    term.blur();
    term.focus();
  });
  keys.append(keyboard);
  controls.replaceChildren(pad, keys);
  controls.hidden = false;

  let from = null;
  screen.addEventListener('touchstart', (event) => {
    from = event.touches.length === 1 ? { x: event.touches[0].clientX, y: event.touches[0].clientY } : null;
  });
  screen.addEventListener('touchend', (event) => {
    const to = event.changedTouches[0];
    if (from === null || !to) return;
    const dx = to.clientX - from.x;
    const dy = to.clientY - from.y;
    from = null;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < SWIPE) return;
    event.preventDefault();
    if (Math.abs(dx) > Math.abs(dy)) send(dx > 0 ? 'd' : 'a');
    else send(dy > 0 ? 's' : 'w');
  });
}
