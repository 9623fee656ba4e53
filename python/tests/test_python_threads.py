"""The GIL is released while a layout runs, and layouts started from several
Python threads at once take turns, each giving its sequential result."""

import threading
import time

import numpy as np

import velto

RNG = np.random.default_rng(5)
GRAPH = (300, RNG.integers(0, 300, (900, 2)))
SLOW = {"octtree": False, "max_iterations": 60}  # about half a second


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
    expected = {seed: velto.layout(GRAPH, seed=seed, max_iterations=20) for seed in set(seeds)}
    results = [None] * len(seeds)

    def run(i):
        results[i] = velto.layout(GRAPH, seed=seeds[i], max_iterations=20)

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(seeds))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert all(np.array_equal(r, expected[s]) for r, s in zip(results, seeds))
