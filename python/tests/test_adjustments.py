"""Packing (by default) and overlap removal after a layout, as velto-layout
does them, and velto.remove_overlap: components keep their inner layout,
discs (or boxes) end apart, pinned nodes stay, bad sizes are refused."""

import csv
import subprocess

import numpy as np
import pytest

import velto

nx = pytest.importorskip("networkx")


def many_components():
    """Two communities, a path, a triangle and isolated nodes."""
    G = nx.disjoint_union_all([nx.karate_club_graph(), nx.path_graph(6), nx.cycle_graph(3),
                               nx.empty_graph(8)])
    return nx.relabel_nodes(G, {v: f"v{v}" for v in G})


def as_array(G, pos):
    return np.array([pos[v] for v in G], dtype=np.float64)


@pytest.mark.parametrize("algorithm", ["LinLog Multilevel", "LinLog"])
def test_components_are_packed_by_default_each_moved_as_a_whole(algorithm):
    G = many_components()
    raw = as_array(G, velto.layout(G, algorithm, pack=False))
    packed = as_array(G, velto.layout(G, algorithm))
    index = {v: i for i, v in enumerate(G)}
    parts = [[index[v] for v in c] for c in nx.connected_components(G)]
    for part in parts:  # each component only translated
        shift = packed[part] - raw[part]
        assert np.allclose(shift, shift[0], atol=1e-3 * np.ptp(raw, axis=0).max())
    # Components apart (a quarter of the median edge length at least), the
    # isolated nodes beside the others rather than where the start put them.
    ends = np.array([(index[u], index[v]) for u, v in G.edges()])
    unit = np.median(np.hypot(*(packed[ends[:, 0]] - packed[ends[:, 1]]).T))
    for i, a in enumerate(parts):
        for b in parts[i + 1:]:
            assert np.hypot(*(packed[a][:, None] - packed[b][None, :]).T).min() > unit / 4
    joined = np.concatenate([p for p in parts if len(p) > 1])
    low, high = packed[joined].min(axis=0), packed[joined].max(axis=0)
    for (single,) in (p for p in parts if len(p) == 1):
        assert np.any((packed[single] < low) | (packed[single] > high))
    assert np.ptp(packed, axis=0).max() < np.ptp(raw, axis=0).max() / 2
    # A connected graph is left as the algorithm made it.
    K = nx.karate_club_graph()
    assert np.array_equal(as_array(K, velto.layout(K, algorithm)),
                          as_array(K, velto.layout(K, algorithm, pack=False)))


def test_packing_gives_velto_layouts_positions(velto_layout, tmp_path):
    G = many_components()
    path = tmp_path / "components.graphml"
    nx.write_graphml(G, path)
    rows = list(csv.reader(subprocess.run([velto_layout, str(path), "-q"], capture_output=True,
                                          text=True, check=True).stdout.splitlines()))[1:]
    expected = np.array([r[1:3] for r in rows], dtype=np.float32)
    assert np.array_equal(as_array(G, velto.layout(G)).astype(np.float32), expected)


def no_two_discs_overlap(xy, radii, fixed=()):
    """True when no two discs overlap, other than two fixed ones (which stay as they are)."""
    gaps = np.hypot(*(xy[:, None, :] - xy[None, :, :]).transpose(2, 0, 1))
    needed = radii[:, None] + radii[None, :]
    np.fill_diagonal(gaps, np.inf)
    gaps[np.ix_(fixed, fixed)] = np.inf
    return bool(np.all(gaps >= needed * (1 - 1e-5)))


def test_no_overlap_and_remove_overlap_part_every_disc():
    G = nx.les_miserables_graph()
    nx.set_node_attributes(G, {v: 1.0 + d / 4 for v, d in G.degree()}, "radius")
    radii = np.array([G.nodes[v]["radius"] for v in G])
    for sizes in (radii * 2, {v: 2 * r for v, r in zip(G, radii)}):  # a sequence and a dict
        pos = velto.layout(G, no_overlap=True, sizes=sizes)
        assert no_two_discs_overlap(as_array(G, pos), radii * 2)
    start = velto.layout(G)
    pinned = set(list(G)[:3])
    moved = velto.remove_overlap(G, start, "radius", fixed=pinned)  # a node attribute
    assert no_two_discs_overlap(as_array(G, moved), radii, [0, 1, 2])
    for v in pinned:
        assert np.array_equal(moved[v], start[v])
    apart = velto.remove_overlap(G, moved, "radius")
    assert no_two_discs_overlap(as_array(G, apart), radii)
    again = velto.remove_overlap(G, apart, "radius")  # nothing left to move
    assert np.allclose(as_array(G, again), as_array(G, apart), atol=1e-4)
    # One number for every node.
    assert no_two_discs_overlap(as_array(G, velto.remove_overlap(G, start, 3.0)),
                                np.full(len(G), 3.0))


def no_two_boxes_overlap(positions, boxes):
    """Whether the boxes (half-width, half-height, offset x, y per row) are apart."""
    centres = positions[:, :2] + boxes[:, 2:]
    apart = np.abs(centres[:, None] - centres[None, :])
    needed = boxes[:, None, :2] + boxes[None, :, :2]
    clear = np.any(apart >= needed * (1 - 1e-5), axis=2)
    np.fill_diagonal(clear, True)
    return bool(clear.all())


def test_boxes_part_like_discs():
    G = nx.les_miserables_graph()
    start = velto.layout(G)
    # A disc of 0.5 with a label four times as wide beside it, to its right.
    wide = np.array([[2.5, 0.5, 2.0, 0.0]] * len(G))
    offsets = {v: (2.0, 0.0) for v in G}
    moved = velto.remove_overlap(G, start, boxes=(2.5, 0.5, offsets))
    assert no_two_boxes_overlap(as_array(G, moved), wide)
    centred = velto.layout(G, no_overlap=True, boxes=([1.0] * len(G), {v: 0.3 for v in G}))
    assert no_two_boxes_overlap(as_array(G, centred), np.array([[1.0, 0.3, 0, 0]] * len(G)))


def test_boxes_are_packed_by_their_own_shape():
    G = many_components()
    wide = np.array([[2.5, 0.5, 2.0, 0.0]] * len(G))
    packed = as_array(G, velto.layout(G, no_overlap=True,
                                      boxes=(2.5, 0.5, {v: (2.0, 0.0) for v in G})))
    assert no_two_boxes_overlap(packed, wide)
    # The isolated nodes' boxes, wide and low, lie in rows closer than a
    # box is wide, not as far apart as the disc around a box would be.
    rows = np.unique(np.round(packed[[G.degree(v) == 0 for v in G], 1], 4))
    assert len(rows) > 1 and np.diff(rows).max() < 2 * 2.5


@pytest.mark.parametrize("keywords, error, message", [
    ({"no_overlap": True, "sizes": -1.0}, ValueError, "has the size -1.0: sizes are radii"),
    ({"no_overlap": True, "sizes": [float("nan")] * 34}, ValueError, "has the size nan"),
    ({"no_overlap": True, "sizes": [1.0] * 3}, ValueError, "sizes has 3 values for 34 nodes"),
    ({"no_overlap": True, "sizes": "girth"}, ValueError, "no node attribute 'girth' for sizes="),
    ({"sizes": 1.0}, ValueError, "sizes are the discs of no_overlap=True"),
    ({"no_overlap": True, "dim": 3}, ValueError, "no_overlap works on 2D layouts only"),
    ({"no_overlap": True, "boxes": (-1.0, 1.0)}, ValueError,
     "the box half-width of node 0 is -1.0; box sizes must be finite and 0 or more"),
    ({"no_overlap": True, "boxes": (1.0, float("nan"))}, ValueError,
     "the box half-height of node 0 is nan"),
    ({"no_overlap": True, "boxes": (1.0, 1.0, [(0, float("inf"))] * 34)}, ValueError,
     "the box offset of node 0 is"),
    ({"no_overlap": True, "boxes": 1.0}, TypeError, "boxes takes"),
    ({"no_overlap": True, "boxes": (1.0, 1.0), "sizes": 1.0}, ValueError,
     "sizes and boxes both give the nodes' shapes"),
    ({"boxes": (1.0, 1.0)}, ValueError, "boxes are the boxes of no_overlap=True"),
])
def test_bad_adjustments_are_refused(keywords, error, message):
    with pytest.raises(error, match=message):
        velto.layout(nx.karate_club_graph(), **keywords)
