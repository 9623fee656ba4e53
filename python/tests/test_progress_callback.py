"""on_progress: every report of the algorithm with its step, positions every
N steps in the result's type, a False answer that stops the run, an error
that ends it."""

import numpy as np
import pytest

import velto

nx = pytest.importorskip("networkx")

KARATE = nx.karate_club_graph()
LINLOG = {"algorithm": "LinLog", "max_iterations": 50}  # reports at every fifth iteration


def test_every_report_reaches_the_callback_with_positions_every_n_steps():
    seen = []
    pos = velto.layout(KARATE, **LINLOG, positions_every=10,
                       on_progress=lambda step, steps, p: seen.append((step, steps, p)))
    assert [(s, n) for s, n, _ in seen] == [(s, 50) for s in range(5, 51, 5)]
    with_positions = [s for s, _, p in seen if p is not None]
    assert with_positions == [5, 15, 25, 35, 45]
    # In the result's type, and the last ones on the way to the result.
    assert all(isinstance(p, dict) and list(p) == list(KARATE) for _, _, p in seen if p is not None)
    final = velto.layout(KARATE, **LINLOG)
    assert all(np.array_equal(pos[v], final[v]) for v in KARATE)
    assert not all(np.array_equal(seen[0][2][v], final[v]) for v in KARATE)


def test_without_positions_every_the_callback_gets_none():
    seen = []
    velto.layout(KARATE, on_progress=lambda step, steps, p: seen.append(p))
    assert seen and all(p is None for p in seen)


def test_false_stops_the_run_with_the_positions_reached():
    steps = []

    def stop_at_twenty(step, total, positions):
        steps.append(step)
        return step < 20

    stopped = velto.layout(KARATE, **LINLOG, on_progress=stop_at_twenty)
    assert steps == [5, 10, 15, 20]
    short = velto.layout(KARATE, "LinLog", max_iterations=50,
                         on_progress=lambda s, n, p: s < 20)
    assert all(np.array_equal(stopped[v], short[v]) for v in KARATE)
    full = velto.layout(KARATE, **LINLOG)
    assert not all(np.array_equal(stopped[v], full[v]) for v in KARATE)


def test_an_error_in_the_callback_ends_the_run_and_is_raised():
    def broken(step, steps, positions):
        raise LookupError("from the callback")

    with pytest.raises(LookupError, match="from the callback"):
        velto.layout(KARATE, **LINLOG, on_progress=broken)
    assert velto.layout((3, [[0, 1]])).shape == (3, 2)  # the module goes on
