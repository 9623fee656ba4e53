"""Ctrl-C during a long layout: the run stops at the algorithm's next report
and KeyboardInterrupt is raised, as for any Python code; no thread is left
running and the module keeps working."""

import os
import re
import signal
import subprocess
import sys
import time

import pytest

# A random graph of N nodes for LinLog's exact minimiser, and the threads
# the child has before its layout.
START = """
import os, sys, time, numpy as np, velto
def threads():
    return len(os.listdir("/proc/self/task"))
rng = np.random.default_rng(1)
n = {nodes}
edges = rng.integers(0, n, (3 * n, 2))
before = threads()
print("started", before, flush=True)
"""

CHILD = START.format(nodes=400) + """
try:
    # The exact minimiser for seconds; LinLog answers a stop at each tenth of its run.
    velto.layout((n, edges), "LinLog", octtree=False, max_iterations=1000, progress=True)
    print("finished")
except KeyboardInterrupt:
    if sys.argv[1] == "raise":
        raise
    print("interrupted, threads left:", threads() - before)
print("afterwards", velto.layout((3, [[0, 1]])).shape)
"""


def wait_for_the_run(child):
    """Waits until the child's layout runs: its worker and progress threads
    exist, so Ctrl-C reaches the layout's handler, not Python's."""
    words = child.stdout.readline().split()
    assert words[0] == "started"
    deadline = time.monotonic() + 60
    while len(os.listdir(f"/proc/{child.pid}/task")) < int(words[1]) + 2:
        assert time.monotonic() < deadline, "the layout did not start"
        time.sleep(0.01)
    time.sleep(0.1)


@pytest.mark.parametrize("caught", [True, False])
def test_ctrl_c_raises_keyboard_interrupt(caught):
    child = subprocess.Popen([sys.executable, "-c", CHILD, "catch" if caught else "raise"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                             env=os.environ.copy())
    try:
        wait_for_the_run(child)
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=120)
    finally:
        child.kill()
    assert "Fatal" not in err and "Segmentation" not in err
    # Acknowledged in the package's name (not the tool's) on sys.stderr, a pipe here: lines.
    assert "velto: stopping at the next progress report; Ctrl-C again cancels\n" in err, err
    assert "velto-layout" not in err and "iteration" not in err, err
    assert re.search(r"^LinLog: +\d+%, step \d+ of 1000, ", err, re.MULTILINE), err
    if caught:
        assert child.returncode == 0, err
        assert out == "interrupted, threads left: 0\nafterwards (3, 2)\n"
    else:
        # Python ends on an uncaught KeyboardInterrupt by the signal itself.
        assert child.returncode == -signal.SIGINT and "KeyboardInterrupt" in err
        assert out == ""


TWICE = START.format(nodes=2100) + """
try:
    # 100 iterations report at every tenth only, seconds apart here: the
    # first press alone would wait for the next.
    velto.layout((n, edges), "LinLog", octtree=False, max_iterations=100)
    print("finished")
except KeyboardInterrupt:
    print("interrupted", flush=True)
# The abandoned run ends at its next report, and its thread with it.
deadline = time.monotonic() + 60
while threads() > before and time.monotonic() < deadline:
    time.sleep(0.05)
print("threads left:", threads() - before)
print("afterwards", velto.layout((3, [[0, 1]])).shape)
"""


def test_a_second_ctrl_c_raises_at_once_and_the_run_ends_alone():
    child = subprocess.Popen([sys.executable, "-c", TWICE], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=os.environ.copy())
    try:
        wait_for_the_run(child)
        child.send_signal(signal.SIGINT)
        time.sleep(0.5)  # beyond the burst that counts as one press
        child.send_signal(signal.SIGINT)
        pressed = time.monotonic()
        assert child.stdout.readline() == "interrupted\n"
        waited = time.monotonic() - pressed
        out, err = child.communicate(timeout=120)
    finally:
        child.kill()
    # The next report was seconds away; raising came at once.
    assert waited < 1.0, waited
    assert child.returncode == 0, err
    assert out == "threads left: 0\nafterwards (3, 2)\n"
    assert "Fatal" not in err and "Segmentation" not in err
