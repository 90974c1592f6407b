"""What the real game costs on a real terminal: bench/terminal-costs, whose
usage and method its --help gives.

    recorder  the terminal's output, stamped as it arrives (pipe-pane)
    measure   the runs: play, the curses reference, the waits, the start
    figures   medians, the targets, the smoke run's sanity
    tables    the report and the README's table
    cli       the command line

The tmux harness is the end-to-end tests' own, from tests/kit/python.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "kit", "python"))
