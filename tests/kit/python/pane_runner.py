"""Runs one program in a tmux pane as a job-control shell would, for the
end-to-end harness: the program gets a process group of its own in the
foreground (so that SIGTSTP stops it), and the terminal's modes are recorded
just before it starts and just after it ends, with its exit status.

    pane_runner.py DIR BEFORE PROGRAM [ARGS...]

BEFORE is shell code run first (its output stays on the screen). Writes
DIR/modes.before, DIR/pid, DIR/modes.after and DIR/status (128 + n after
death by signal n), then waits until the pane is killed.
"""

import os
import signal
import subprocess
import sys


def modes():
    return subprocess.run(["stty", "-g"], stdout=subprocess.PIPE, text=True).stdout.strip()


def write(directory, name, value):
    path = os.path.join(directory, name)
    with open(path + ".tmp", "w") as f:
        f.write(f"{value}\n")
    os.replace(path + ".tmp", path)


def main():
    directory, before, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    if before:
        subprocess.run(["sh", "-c", before])
    write(directory, "modes.before", modes())
    # Taking the terminal back from the background must not stop us.
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    pid = os.fork()
    if pid == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(0, os.getpgrp())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        # Python ignores these two, and an ignored signal stays ignored
        # across exec; a shell's programs start with them at the default.
        signal.signal(signal.SIGPIPE, signal.SIG_DFL)
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        os.execvp(command[0], command)
    try:
        os.setpgid(pid, pid)
        os.tcsetpgrp(0, pid)
    except OSError:
        pass  # the child has done it already, or has ended
    write(directory, "pid", pid)
    while True:
        _, status = os.waitpid(pid, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            break  # a stopped program is continued by the test itself
    os.tcsetpgrp(0, os.getpgrp())
    code = os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)
    write(directory, "modes.after", modes())
    write(directory, "status", code)
    while True:
        signal.pause()


if __name__ == "__main__":
    main()
