"""Every registered layout algorithm runs through the same call; threads= is
its "threads" parameter where it declares one and refused where not."""

import numpy as np
import pytest

import velto

nx = pytest.importorskip("networkx")

LAYOUTS = [a["name"] for a in velto.algorithms() if a["category"] == "Layout"]


def declares(name, parameter):
    return any(p["name"] == parameter for p in velto.describe(name))


def start(name, G, dim):
    """Start positions for an algorithm that adjusts a layout rather than making one."""
    adjusts = any(p["name"] == "initial layout" and p["required"] for p in velto.describe(name))
    if not adjusts:
        return None
    rng = np.random.default_rng(5)
    return {v: rng.uniform(-1, 1, dim) for v in G}


@pytest.mark.parametrize("name", LAYOUTS)
@pytest.mark.parametrize("dim", [2, 3])
def test_each_algorithm_lays_out_a_graph_with_isolated_nodes(name, dim):
    G = nx.karate_club_graph()
    G.add_nodes_from(["alone", "also alone"])
    if dim == 3 and not declares(name, "3D layout"):
        with pytest.raises(ValueError, match='no parameter "3D layout"'):
            velto.layout(G, name, dim=dim)
        return
    begin = start(name, G, dim)
    pos = velto.layout(G, name, dim=dim, seed=6, pos=begin)
    points = np.array(list(pos.values()))
    assert points.shape == (36, dim) and np.isfinite(points).all()
    again = np.array(list(velto.layout(G, name, dim=dim, seed=6, pos=begin).values()))
    assert np.array_equal(points, again)


@pytest.mark.parametrize("name", LAYOUTS)
def test_threads_is_the_declared_parameter(name):
    G = nx.les_miserables_graph()
    if not declares(name, "threads"):
        with pytest.raises(ValueError, match=f'{name} has no parameter "threads"'):
            velto.layout(G, name, threads=2)
        return
    begin = start(name, G, 2)
    one, many = (np.array(list(velto.layout(G, name, threads=t, pos=begin).values()))
                 for t in (1, 3))
    assert np.array_equal(one, many)
    with pytest.raises(ValueError, match='"threads" takes an unsigned integer'):
        velto.layout(G, name, threads=-1)
