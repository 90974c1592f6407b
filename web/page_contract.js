// Written from platform/web/page_contract.hpp by `cmake --build build --target page-contract`:
// change the header, then write this file again (make test fails while the two differ).
//
// What the program in the browser and the page say to each other. The
// program calls these methods of the object its module is given as
// dorvanexPage, in this order (write to persist as often as it needs); an
// awaited call answers with a promise, which the program waits for and
// which is never rejected.
//
//   prepare(fs, idbfs), awaited: make the map's folder ready in the program's file system fs: the
//     browser's storage (idbfs) mounted and read, the map file there, the folder the working
//     directory
//   write(bytes): show bytes, a Uint8Array of xterm's sequences, on the terminal
//   bell(): ring the bell
//   inputLength() -> the length of the next piece of input (the bytes of one key press or one
//     paste), or NO_INPUT
//   takeInput() -> that piece, a Uint8Array, taken off the input
//   hungUp() -> true once the page wants the program to end, as a terminal that went away would
//   wait(milliseconds), awaited: hand control back to the browser until input may be there, the
//     page hung up, or milliseconds are up (WAIT_FOREVER: no time limit)
//   log(bytes): standard output that is not the screen, for the page's log
//   persist(), awaited -> PERSIST: copy the program's files into the browser's storage
//   ended(mark, status): the program has ended; mark (END_MARK) says how, status is its exit status

export const PAGE_OBJECT = 'dorvanexPage';

// persist's answer: where the program's files went.
export const PERSIST = Object.freeze({ persisted: 0, storageFull: 1, refused: 2 });

// ended's mark: how the program ended.
export const END_MARK = Object.freeze({ none: 0, failure: 1, breakKey: 2, signal: 3 });

// inputLength's answer when no input waits.
export const NO_INPUT = -1;
// wait's milliseconds when only input or the page's hanging up ends it.
export const WAIT_FOREVER = -1;
