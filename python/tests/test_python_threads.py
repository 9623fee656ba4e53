"""The GIL is released while a layout runs, and layouts started from several
Python threads at once take turns, each giving its sequential result and
laying out the arrays it was given, whatever other threads do to them."""

import os
import subprocess
import sys
import threading
import time

import numpy as np

import velto

RNG = np.random.default_rng(5)
GRAPH = (300, RNG.integers(0, 300, (900, 2)))
SLOW = {"algorithm": "LinLog", "octtree": False, "max_iterations": 60}  # about half a second


def test_other_threads_run_during_a_layout():
    done = threading.Event()
    worker = threading.Thread(target=lambda: (velto.layout(GRAPH, **SLOW), done.set()))
    ticks = 0
    worker.start()
    while not done.is_set():
        time.sleep(0.01)
        ticks += 1
    worker.join()
    # Holding the GIL, the layout would have kept this loop at a tick or two.
    assert ticks >= 5


def test_concurrent_layouts_give_their_sequential_results():
    seeds = [1, 2, 3, 1]
    expected = {seed: velto.layout(GRAPH, algorithm="LinLog", seed=seed, max_iterations=20)
                for seed in set(seeds)}
    results = [None] * len(seeds)

    def run(i):
        results[i] = velto.layout(GRAPH, algorithm="LinLog", seed=seeds[i], max_iterations=20)

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(seeds))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert all(np.array_equal(r, expected[s]) for r, s in zip(results, seeds))


# A layout that waits for another one to finish has checked its arrays
# already: a third thread spoils them meanwhile (node ids beyond the graph,
# weights that are no numbers). In a process of its own, as reading the
# spoilt arrays would end the process.
SPOILER = """
import sys, threading, time, numpy as np, velto
rng = np.random.default_rng(5)
slow = (300, rng.integers(0, 300, (900, 2)))
edges = rng.integers(0, 200, (600, 2)).astype(np.uint32)
weights = rng.uniform(1, 2, 600)
expected = velto.layout((200, edges.copy(), weights.copy()), "LinLog", max_iterations=20)
first = threading.Thread(target=velto.layout, args=(slow, "LinLog"),
                         kwargs={"octtree": False, "max_iterations": 60})
first.start()
time.sleep(0.05)
def spoil():
    time.sleep(0.2)
    edges[-1] = (4_000_000_000, 4_000_000_000)
    weights[:] = np.nan
spoiler = threading.Thread(target=spoil)
spoiler.start()
waited = velto.layout((200, edges, weights), "LinLog", max_iterations=20)
spoiler.join()
first.join()
print("same" if np.array_equal(waited, expected) else "different")
"""


def test_a_layout_uses_its_arrays_as_they_were_when_it_was_called():
    run = subprocess.run([sys.executable, "-c", SPOILER], capture_output=True, text=True,
                         env=os.environ.copy(), timeout=120)
    assert run.returncode == 0, run.stderr
    assert run.stdout == "same\n"
