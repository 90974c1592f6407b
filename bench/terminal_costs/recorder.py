"""The terminal's output as the costs see it: tmux's pipe-pane hands every
chunk the pane receives to this module run as a program, which stamps each
as it arrives; the log it leaves is read back as (seconds, bytes) chunks and
grouped into the bursts of output that are the ticks.

    recorder.py PATH    (as the pipe-pane command: the pane's output on stdin)

Standard library only: it runs as a program of its own inside tmux.
"""

import os
import shlex
import struct
import sys
import time

# Each chunk: its arrival in monotonic nanoseconds and its length, then its bytes.
HEADER = struct.Struct("<QI")
# Output less than this apart is one burst: a tick's drawing arrives in a few
# chunks within a millisecond or two, and ticks are 120 ms apart.
BURST_GAP = 0.040
# The recorder writes its log only once the pane's end is closed.
FINISH_TIMEOUT = 10.0


class RecorderError(Exception):
    pass


def record(path, source=0):
    """The pipe-pane end: every chunk from source, stamped as it arrives, into
    path.part, renamed path once source ends, so a log that is there is whole."""
    with open(path + ".part", "wb") as out:
        while True:
            data = os.read(source, 65536)
            if not data:
                break
            out.write(HEADER.pack(time.monotonic_ns(), len(data)) + data)
            out.flush()
    os.replace(path + ".part", path)


def parse_log(data):
    """The chunks of a log: [(seconds, bytes)]; fails on a log cut short."""
    chunks = []
    at = 0
    while at < len(data):
        if at + HEADER.size > len(data):
            raise RecorderError(f"the log ends inside a chunk's header at byte {at}")
        stamp, size = HEADER.unpack_from(data, at)
        at += HEADER.size
        if at + size > len(data):
            raise RecorderError(f"the log ends inside a chunk of {size} bytes at byte {at}")
        chunks.append((stamp / 1e9, data[at:at + size]))
        at += size
    return chunks


def start(pane, path):
    """Records everything the pane's program writes from now on into path."""
    command = " ".join(["exec"] + [shlex.quote(a) for a in (sys.executable, "-u", os.path.abspath(__file__), path)])
    pane.tmux("pipe-pane", "-O", "-t", pane.target, command)


def stop(pane, path, timeout=FINISH_TIMEOUT):
    """Ends the recording and returns its chunks."""
    pane.tmux("pipe-pane", "-t", pane.target)
    deadline = time.monotonic() + timeout
    while not os.path.exists(path):
        if time.monotonic() > deadline:
            raise RecorderError("the pipe-pane recorder did not finish")
        time.sleep(0.02)
    with open(path, "rb") as f:
        return parse_log(f.read())


def bursts(chunks, gap=BURST_GAP):
    """Chunks grouped into bursts of output with less than gap between one
    chunk and the next: [[first stamp, last stamp, bytes]]."""
    groups = []
    for stamp, data in chunks:
        if groups and stamp - groups[-1][1] < gap:
            groups[-1][1] = stamp
            groups[-1][2] += len(data)
        else:
            groups.append([stamp, stamp, len(data)])
    return groups


if __name__ == "__main__":
    record(sys.argv[1])
