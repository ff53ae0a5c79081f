#!/usr/bin/python3
"""Runs a command whose log file is a terminal, copying what it writes there
to LOG as it comes.

A Python program (Orca) keeps a log file it opened itself in an 8 KB buffer,
so what it said last sits unwritten until it says more; a terminal it writes
line by line. Ends with the command, with its status; SIGTERM is passed on.

    terminal_log.py LOG COMMAND [ARG ...]

Each ARG's "{tty}" becomes the terminal's path.
"""
import os
import select
import signal
import subprocess
import sys
import tty


def main():
    log, command = sys.argv[1], sys.argv[2:]
    master, slave = os.openpty()
    # No line-ending translation, no echo: the bytes as written.
    tty.setraw(slave)
    path = os.ttyname(slave)
    child = subprocess.Popen([arg.replace("{tty}", path) for arg in command])
    signal.signal(signal.SIGTERM, lambda *_: child.send_signal(signal.SIGTERM))
    with open(log, "wb", buffering=0) as out:
        # The slave stays open here, so a read never fails before the
        # command opens it, and the copying ends only with the command.
        while True:
            ready, _, _ = select.select([master], [], [], 0.1)
            if ready:
                out.write(os.read(master, 65536))
            elif child.poll() is not None:
                break
    sys.exit(child.wait())


if __name__ == "__main__":
    main()
