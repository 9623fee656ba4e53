"""NetworkX's layout conventions: scale and center, dim, fixed as the name of
pinned, seeds as integers or random generators, and pinned nodes that keep
their positions exactly while the others are laid out at their scale."""

import random

import numpy as np
import pytest

import velto

nx = pytest.importorskip("networkx")

KARATE = nx.karate_club_graph()


def points(pos):
    return np.array(list(pos.values()))


@pytest.mark.parametrize("dim", [2, 3])
@pytest.mark.parametrize("scale, center",
                         [(1, None), (2.5, None), (1, (10, -4, 3)), (None, (5, 5, 5))])
def test_scale_and_center_rescale_as_networkx_does(dim, scale, center):
    own = points(velto.layout(KARATE, dim=dim))
    center = None if center is None else center[:dim]
    moved = points(velto.layout(KARATE, dim=dim, scale=scale, center=center))
    assert moved.shape == (34, dim)
    mid = np.zeros(dim) if center is None else np.array(center, dtype=float)
    assert np.allclose(moved.mean(axis=0), mid)
    if scale is None:  # only moved
        assert np.allclose(moved - moved.mean(axis=0), own - own.mean(axis=0))
    else:
        assert np.isclose(np.abs(moved - mid).max(), scale)
        # The same picture: rescaling keeps every ratio of distances.
        expected = nx.rescale_layout(own.copy(), scale=scale) + mid
        assert np.allclose(moved, expected)


def test_pinned_nodes_keep_networkx_positions_and_the_rest_is_at_their_scale():
    start = nx.spring_layout(KARATE, seed=1)  # about a unit wide
    for keyword in ("pinned", "fixed"):
        pos = velto.layout(KARATE, pos=start, **{keyword: {0, 33}})
        assert np.array_equal(pos[0], start[0]) and np.array_equal(pos[33], start[33])
        others = np.array([pos[v] for v in KARATE if v not in (0, 33)])
        # The free nodes lie around the pinned ones, as far apart as they are,
        # not a layout of the algorithm's own units (tens of units wide).
        spread = np.linalg.norm(start[0] - start[33])
        assert np.abs(others - (start[0] + start[33]) / 2).max() < 3 * spread
        assert np.linalg.norm(others - others.mean(axis=0), axis=1).mean() > spread / 10
    # A start at the algorithm's own scale is used as it is.
    own = velto.layout(KARATE, "LinLog", seed=2, max_iterations=10)
    kept = velto.layout(KARATE, "LinLog", pos=own, fixed={0, 1})
    assert all(np.array_equal(kept[v], own[v]) for v in (0, 1))
    # Pins keep their places whatever scale= asks (NetworkX ignores it with fixed).
    scaled = velto.layout(KARATE, pos=start, fixed={0, 33}, scale=10)
    assert np.array_equal(scaled[0], start[0])


@pytest.mark.parametrize("make", [
    lambda: 7,
    lambda: np.int64(7),
    lambda: np.random.default_rng(7),
    lambda: np.random.RandomState(7),
    lambda: random.Random(7),
])
def test_seeds_as_networkx_takes_them_repeat(make):
    first, again = (points(velto.layout(KARATE, seed=make())) for _ in range(2))
    assert np.array_equal(first, again) and np.isfinite(first).all()


def test_a_generator_is_drawn_from_once_per_layout():
    rng = np.random.default_rng(3)
    first, second = (points(velto.layout(KARATE, seed=rng)) for _ in range(2))
    assert not np.array_equal(first, second)


@pytest.mark.parametrize("seed", [1.5, "7", True, [1]])
def test_other_seeds_are_type_errors(seed):
    with pytest.raises(TypeError, match="numpy.random.Generator"):
        velto.layout(KARATE, seed=seed)


def test_the_default_is_linlog_multilevel_and_linlog_one_keyword_away():
    default = points(velto.layout(KARATE))
    assert np.array_equal(default, points(velto.layout(KARATE, "LinLog Multilevel")))
    assert not np.array_equal(default, points(velto.layout(KARATE, algorithm="LinLog")))
    assert velto.DEFAULT_ALGORITHM == "LinLog Multilevel"
    assert velto.__version__.startswith(velto.algorithms()[0]["veltoRelease"] + ".")
