// The yardstick for bench/terminal-costs: about the least a curses game can
// do per tick. Two letters move one cell each per 120 ms tick on an 80 x 25
// screen, back and forth along rows 2 and 9 as the pieces do on the cost
// run's map; one key is taken per tick, as the game takes one.
//
// Pacing the common way: a non-blocking getch, the moves, refresh, napms.
// SIGTERM ends it through endwin.
#include <clocale>
#include <csignal>

#include <curses.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onTerminate(int) { stopRequested = 1; }

constexpr int TICK_MS = 120;
constexpr int FIRST_COLUMN = 1;  // counted from 0, as curses does
constexpr int LAST_COLUMN = 28;

struct Letter {
  int row;
  int column;
  int step;
  chtype glyph;
};

void advance(Letter& letter) {
  mvaddch(letter.row, letter.column, ' ');
  if (letter.column + letter.step < FIRST_COLUMN || letter.column + letter.step > LAST_COLUMN)
    letter.step = -letter.step;
  letter.column += letter.step;
  mvaddch(letter.row, letter.column, letter.glyph);
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  std::signal(SIGTERM, onTerminate);
  initscr();
  noecho();
  cbreak();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  curs_set(0);

  Letter player{1, FIRST_COLUMN, 1, 'C'};
  Letter chaser{8, FIRST_COLUMN, 1, 'G'};
  mvaddch(player.row, player.column, player.glyph);
  mvaddch(chaser.row, chaser.column, chaser.glyph);
  while (stopRequested == 0) {
    getch();  // the tick's key, if one is waiting
    advance(player);
    advance(chaser);
    refresh();
    napms(TICK_MS);
  }
  endwin();
  return 0;
}
