"""Every input type gives the positions of the same graph as arrays, in the
shape its library expects; weights, pinned nodes and start positions."""

import numpy as np
import pytest

import velto

nx = pytest.importorskip("networkx")


def as_arrays(G):
    """The (n, edges) pair of a NetworkX graph, in its node and edge order."""
    index = {v: i for i, v in enumerate(G)}
    return len(index), np.array([(index[u], index[v]) for u, v in G.edges()]).reshape(-1, 2)


def two_triangles(graph_class, name):
    """Two triangles joined by one edge, a self-loop and (multigraphs) a doubled edge."""
    G = graph_class()
    edges = [(0, 1), (1, 2), (2, 0), (3, 4), (4, 5), (5, 3), (2, 3), (5, 5)]
    if G.is_multigraph():
        edges.append((0, 1))
    G.add_edges_from((name(u), name(v)) for u, v in edges)
    G.add_node(name(6))  # isolated
    return G


NAMES = {"int": lambda i: i, "str": lambda i: f"node {i}", "tuple": lambda i: (i, "x", i % 2)}


@pytest.mark.parametrize("graph_class", [nx.Graph, nx.DiGraph, nx.MultiGraph, nx.MultiDiGraph])
@pytest.mark.parametrize("names", NAMES)
@pytest.mark.parametrize("dim", [2, 3])
def test_networkx_graphs_lay_out_as_their_arrays(graph_class, names, dim):
    G = two_triangles(graph_class, NAMES[names])
    pos = velto.layout(G, algorithm="LinLog", dim=dim, max_iterations=30)
    assert list(pos) == list(G)
    points = np.array(list(pos.values()))
    assert points.shape == (G.number_of_nodes(), dim) and points.dtype == np.float64
    assert np.isfinite(points).all()
    assert np.array_equal(points, velto.layout(as_arrays(G), algorithm="LinLog", dim=dim, max_iterations=30))
    # Weights follow the edges in the same order (one per parallel edge).
    for e, (*_, data) in enumerate(G.edges(data=True)):
        data["w"] = 1 + e % 4
    weights = [w for *_, w in G.edges(data="w")]
    weighted = np.array(list(velto.layout(G, algorithm="LinLog", dim=dim, weight="w", max_iterations=30).values()))
    assert np.array_equal(weighted, velto.layout((*as_arrays(G), weights), "LinLog", dim=dim,
                                                 max_iterations=30))
    assert not np.array_equal(weighted, points)


def test_positions_draw_with_networkx():
    matplotlib = pytest.importorskip("matplotlib", reason="python3-matplotlib is not installed")
    matplotlib.use("Agg")
    G = nx.karate_club_graph()
    nx.draw(G, velto.layout(G, algorithm="LinLog", max_iterations=10))


def test_linlog_layout_is_layout_with_linlog():
    G = nx.karate_club_graph()
    a, b = velto.linlog_layout(G, seed=4), velto.layout(G, "LinLog", seed=4)
    assert all(np.array_equal(a[v], b[v]) for v in G)


def test_seed_repeats_and_varies():
    G = nx.karate_club_graph()
    first, again, other = (np.array(list(velto.layout(G, seed=s).values())) for s in (9, 9, 10))
    assert np.array_equal(first, again) and not np.array_equal(first, other)
    assert np.isfinite(np.array(list(velto.layout(G, seed=None).values()))).all()


def test_igraph_gives_a_layout_of_its_arrays():
    ig = pytest.importorskip("igraph", reason="python3-igraph is not installed")
    g = ig.Graph.Famous("Zachary")
    g.es["w"] = [1 + i % 3 for i in range(g.ecount())]
    result = velto.layout(g, weight="w", seed=2)
    assert isinstance(result, ig.Layout) and len(result) == g.vcount() and result.dim == 2
    arrays = (g.vcount(), np.array(g.get_edgelist()), np.array(g.es["w"], dtype=float))
    assert np.array_equal(np.array(result.coords), velto.layout(arrays, seed=2))
    # A Layout starts another layout; vertices are pinned by id or by name.
    g.vs["name"] = [f"member {i}" for i in range(g.vcount())]
    by_id = velto.layout(g, algorithm="LinLog", pos=result, pinned={0, 1}, max_iterations=5)
    by_name = velto.layout(g, algorithm="LinLog", pos=result, pinned={"member 0", "member 1"}, max_iterations=5)
    assert by_id.coords == by_name.coords and by_id.coords[:2] == result.coords[:2]


@pytest.mark.parametrize("symmetric", [True, False])
def test_sparse_matrices_are_adjacency(symmetric):
    sparse = pytest.importorskip("scipy.sparse", reason="python3-scipy is not installed")
    rows, cols = np.array([0, 1, 2, 3, 0]), np.array([1, 2, 3, 0, 2])
    values = np.array([1.0, 2.0, 3.0, 4.0, 5.0])
    a = sparse.coo_matrix((values, (rows, cols)), shape=(5, 5)).tocsr()
    if symmetric:  # each edge once, in row order of the upper triangle
        a = a + a.T
        upper = sorted((min(r, c), max(r, c), v) for r, c, v in zip(rows, cols, values))
    else:
        upper = sorted(zip(rows, cols, values))
    expected = (5, np.array([(u, v) for u, v, _ in upper]), np.array([w for *_, w in upper]))
    assert np.array_equal(velto.layout(a, weight=True), velto.layout(expected))
    assert np.array_equal(velto.layout(a), velto.layout(expected[:2]))
    assert velto.layout(a).shape == (5, 2)


def test_weights_by_attribute_and_by_array_agree(example):
    lesmis = example("lesmis.graphml")
    G = nx.Graph()
    G.add_nodes_from(lesmis.ids)
    for (u, v), data in zip(lesmis.edges, lesmis.edge_data):
        G.add_edge(lesmis.ids[u], lesmis.ids[v], value=float(data["value"]))
    by_name = np.array(list(velto.layout(G, weight="value").values()))
    weights = [d["value"] for _, _, d in G.edges(data=True)]
    by_array = np.array(list(velto.layout(G, weight=weights).values()))
    unweighted = np.array(list(velto.layout(G).values()))
    assert np.array_equal(by_name, by_array) and not np.array_equal(by_name, unweighted)


@pytest.mark.parametrize("as_mask", [False, True])
def test_pinned_nodes_keep_their_start(as_mask):
    G = nx.les_miserables_graph()
    start = velto.layout(G, algorithm="LinLog", seed=3, max_iterations=10)
    nodes = list(G)
    chosen = set(nodes[::7])
    pinned = np.array([v in chosen for v in nodes]) if as_mask else chosen
    moved = velto.layout(G, pos=start, pinned=pinned, seed=8)
    for v in nodes:
        same = np.array_equal(moved[v], start[v].astype(np.float32))
        assert same == (v in chosen), v
    # pos as an (n, dim) array in node order gives the same run.
    again = velto.layout(G, pos=np.array([start[v] for v in nodes]), pinned=pinned, seed=8)
    assert all(np.array_equal(again[v], moved[v]) for v in nodes)


@pytest.mark.parametrize("graph, expected", [
    ((0, np.empty((0, 2), dtype=int)), (0, 2)),
    ((1, []), (1, 2)),
    ((2, [[0, 0]]), (2, 2)),
])
def test_tiny_graphs(graph, expected):
    positions = velto.layout(graph)
    assert positions.shape == expected and np.isfinite(positions).all()


def test_tiny_networkx_graphs():
    assert velto.layout(nx.Graph()) == {}
    assert velto.layout(nx.DiGraph(), dim=3) == {}
    assert np.isfinite(velto.layout(nx.path_graph(1))[0]).all()


def test_progress_goes_to_sys_stderr(capsys):
    # Through Python's own stream, so that notebooks and redirections show it.
    velto.layout(nx.karate_club_graph(), algorithm="LinLog", progress=True, max_iterations=20)
    out, err = capsys.readouterr()
    assert out == "" and "LinLog" in err and "100%" in err
    velto.layout(nx.karate_club_graph(), algorithm="LinLog", max_iterations=20)
    assert capsys.readouterr() == ("", "")


def test_graph_tool_gives_a_vertex_property_of_its_arrays():
    gt = pytest.importorskip("graph_tool", reason="python3-graph-tool is not installed")
    g = gt.Graph(directed=False)
    g.add_vertex(36)  # the karate club and two isolated vertices
    g.add_edge_list(list(nx.karate_club_graph().edges()))
    g.ep["w"] = g.new_edge_property("double", vals=[1 + e % 3 for e in range(g.num_edges())])
    pos = velto.layout(g, weight="w", seed=2)
    assert pos.value_type() == "vector<double>"
    arrays = (36, g.get_edges(), g.ep["w"].a)
    assert np.array_equal(pos.get_2d_array([0, 1]).T, velto.layout(arrays, seed=2))
    # A view without vertex 5: the others keep their order, without a gap.
    view = gt.GraphView(g, vfilt=lambda v: int(v) != 5)
    kept = np.array([v for v in range(36) if v != 5])
    host = {v: i for i, v in enumerate(kept)}
    edges = [(host[int(e.source())], host[int(e.target())]) for e in view.edges()]
    on_view = velto.layout(view, seed=3)
    assert np.array_equal(on_view.get_2d_array([0, 1]).T, velto.layout((35, edges), seed=3))
    # Start positions and pinned vertices as vertex properties (vertices
    # 34 and 35 have no edges, so nothing moves them).
    start = view.new_vertex_property("vector<double>")
    start.set_2d_array(np.random.default_rng(7).uniform(0, 100, (2, 35)))
    pinned = view.new_vertex_property("bool")
    for v in kept:
        pinned[v] = v % 4 == 0
    moved = velto.layout(view, "LinLog", pos=start, pinned=pinned, seed=4, max_iterations=5)
    for v in kept:
        if v >= 34:  # unpinned but without edges: in place up to the rescaling's rounding
            assert np.allclose(moved[v], start[v]), v
        else:
            assert np.array_equal(moved[v], start[v]) == (v % 4 == 0), v
    with pytest.raises(ValueError, match="pinned node 5 is not a node"):
        velto.layout(view, pos=start, pinned={5})
