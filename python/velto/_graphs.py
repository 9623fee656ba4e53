"""Graphs of NetworkX, igraph, graph-tool, SciPy and plain arrays as the flat
arrays the extension takes (nodes 0..n-1, an (m, 2) uint32 edge array,
optional (m,) weights), and positions back in the type each library expects."""

import itertools
import math
import numbers
import sys

import numpy as np

_MAX_NODES = 2**32 - 2  # the host's node ids are 32 bits, all bits set meaning "none"

_ACCEPTED = ("a NetworkX graph, an igraph Graph, a graph-tool Graph, a SciPy sparse adjacency "
             "matrix, or (n, edges) / (n, edges, weights) with edges an (m, 2) integer array")


class GraphArrays:
    """One graph as arrays, and how to name its nodes and to return positions."""

    def __init__(self, kind, node_count, edges, weights=None, nodes=None, graph=None):
        self.kind = kind              # "networkx", "igraph", "graph-tool" or "array"
        self.node_count = node_count
        self.edges = edges            # (m, 2) uint32, C order
        self.weights = weights        # (m,) float64 or None
        self.nodes = nodes            # NetworkX nodes in host order (graph-tool: vertex
                                      # indices, which a filtered view leaves with gaps)
        self.graph = graph
        self._index = None

    @property
    def edge_count(self):
        return len(self.edges)

    def index_of(self, node):
        """The host id of `node` (a NetworkX node; an igraph vertex id or name;
        a graph-tool vertex or its index; else an integer id), or None."""
        if self.kind == "igraph" and isinstance(node, str):
            try:
                return self.graph.vs.find(name=node).index
            except (KeyError, ValueError):
                return None
        if self.kind == "graph-tool" and type(node).__name__ == "Vertex":
            node = int(node)
        if self.nodes is not None:
            if self._index is None:
                self._index = {v: i for i, v in enumerate(self.nodes)}
            try:
                return self._index.get(node)
            except TypeError:  # unhashable
                return None
        if isinstance(node, numbers.Integral) and not isinstance(node, (bool, np.bool_)):
            return int(node) if 0 <= node < self.node_count else None
        return None

    def node_name(self, i):
        return repr(self.nodes[i]) if self.nodes is not None else str(i)

    def edge_name(self, e):
        u, v = self.edges[e]
        return f"edge {self.node_name(u)} - {self.node_name(v)}"

    def result(self, positions):
        """(n, dim) float64 positions in the shape users of the input's library expect."""
        if self.kind == "networkx":
            return dict(zip(self.nodes, positions))
        if self.kind == "igraph":
            return sys.modules["igraph"].Layout(positions.tolist())
        if self.kind == "graph-tool":  # as graph-tool's own layouts return them
            pos = self.graph.new_vertex_property("vector<double>")
            pos.set_2d_array(np.ascontiguousarray(positions.T))
            return pos
        return positions


def _module_type(module, name):
    found = sys.modules.get(module)
    return getattr(found, name, None) if found is not None else None


def to_arrays(graph, weight):
    """The GraphArrays of `graph`; TypeError for a type that is not a graph."""
    nx_graph = _module_type("networkx", "Graph")
    if nx_graph is not None and isinstance(graph, nx_graph):
        return _from_networkx(graph, weight)
    ig_graph = _module_type("igraph", "Graph")
    if ig_graph is not None and isinstance(graph, ig_graph):
        return _from_igraph(graph, weight)
    gt_graph = _module_type("graph_tool", "Graph")
    if gt_graph is not None and isinstance(graph, gt_graph):
        return _from_graph_tool(graph, weight)
    issparse = _module_type("scipy.sparse", "issparse")
    if issparse is not None and issparse(graph):
        return _from_sparse(graph, weight)
    if isinstance(graph, tuple) and len(graph) in (2, 3):
        return _from_tuple(graph, weight)
    raise TypeError(f"velto cannot lay out a {type(graph).__module__}.{type(graph).__qualname__}: "
                    f"it takes {_ACCEPTED}")


def _node_count(n):
    if not isinstance(n, numbers.Integral) or isinstance(n, (bool, np.bool_)):
        raise TypeError(f"the node count must be an integer, not {type(n).__name__}")
    if not 0 <= n <= _MAX_NODES:
        raise ValueError(f"the node count must be between 0 and {_MAX_NODES}, not {n}")
    return int(n)


def _edge_array(ends, n):
    """(m, 2) uint32 from an array-like of node ids, each checked against n."""
    ends = np.asarray(ends)
    if ends.size == 0:
        return np.empty((0, 2), dtype=np.uint32)
    if ends.ndim != 2 or ends.shape[1] != 2:
        raise ValueError(f"edges must be an (m, 2) array, not one of shape {ends.shape}")
    if not np.issubdtype(ends.dtype, np.integer):
        raise TypeError(f"edges must hold integer node ids, not {ends.dtype}")
    bad = np.flatnonzero(((ends < 0) | (ends >= n)).any(axis=1))
    if len(bad):
        e = bad[0]
        raise ValueError(f"edge {e} ({ends[e, 0]}, {ends[e, 1]}) names a node outside 0..{n - 1}"
                         if n else f"edge {e} names a node of a graph without nodes")
    return np.ascontiguousarray(ends, dtype=np.uint32)


def weight_array(values, arrays):
    """(m,) finite float64 weights for the edges of `arrays`, in their order."""
    try:
        weights = np.asarray(values, dtype=np.float64)
    except (TypeError, ValueError):
        weights = None
    if weights is None or weights.shape != (arrays.edge_count,):
        shape = "" if weights is None else f" of shape {weights.shape}"
        raise ValueError(f"weight must be an edge attribute name or {arrays.edge_count} numbers, "
                         f"one per edge in the graph's edge order, not {type(values).__name__}"
                         f"{shape}")
    bad = np.flatnonzero(~np.isfinite(weights))
    if len(bad):
        raise ValueError(f"{arrays.edge_name(bad[0])} has the weight {weights[bad[0]]}, "
                         "not a finite number")
    return np.ascontiguousarray(weights)


def _from_networkx(G, weight):
    nodes = list(G)
    index = {v: i for i, v in enumerate(nodes)}
    arrays = GraphArrays("networkx", len(nodes), _networkx_edges(G, nodes, index), nodes=nodes,
                         graph=G)
    arrays._index = index
    if isinstance(weight, str):
        arrays.weights = _networkx_weights(G, weight, arrays)
    elif weight is not None:
        arrays.weights = weight_array(weight, arrays)
    return arrays


def _networkx_edges(G, nodes, index):
    """The (m, 2) edges of G in the order of G.edges(), read from its adjacency
    with C-level iteration (one dict look-up per adjacency entry) instead of
    one Python step per edge."""
    adjacency = list(map(G._adj.__getitem__, nodes))
    degrees = np.fromiter(map(len, adjacency), dtype=np.int64, count=len(nodes))
    entries = int(degrees.sum())
    sources = np.repeat(np.arange(len(nodes), dtype=np.int64), degrees)
    neighbours = itertools.chain.from_iterable(adjacency)
    # Nodes 0..n-1 in order (integer-labelled graphs) are their own host ids.
    if nodes != list(range(len(nodes))):
        neighbours = map(index.__getitem__, neighbours)
    targets = np.fromiter(neighbours, dtype=np.int64, count=entries)
    if G.is_multigraph():  # one entry per neighbour, one edge per key
        keys = np.fromiter(map(len, itertools.chain.from_iterable(map(dict.values, adjacency))),
                           dtype=np.int64, count=entries)
        sources, targets = np.repeat(sources, keys), np.repeat(targets, keys)
    if not G.is_directed():  # each edge from its end that comes first; a self-loop once
        keep = targets >= sources
        sources, targets = sources[keep], targets[keep]
    return np.ascontiguousarray(np.stack([sources, targets], axis=1), dtype=np.uint32)


def _networkx_weights(G, name, arrays):
    # As NetworkX's own layouts do, an edge without the attribute weighs 1;
    # a name that no edge has is a mistake, not a graph of weights 1.
    values = [data.get(name, None) for _, _, data in G.edges(data=True)]
    if values and all(v is None for v in values):
        raise ValueError(f"no edge has the attribute {name!r} for weight=")
    weights = np.empty(len(values))
    for e, v in enumerate(values):
        try:
            weights[e] = 1.0 if v is None else float(v)
        except (TypeError, ValueError):
            raise ValueError(f"{arrays.edge_name(e)} has {v!r} as {name!r}, "
                             "not a number, for weight=") from None
    return weight_array(weights, arrays)


def _from_igraph(g, weight):
    n = g.vcount()
    m = g.ecount()
    ends = np.fromiter(itertools.chain.from_iterable(g.get_edgelist()), dtype=np.int64,
                       count=2 * m)
    ends = _edge_array(ends.reshape(m, 2), n)
    arrays = GraphArrays("igraph", n, ends, graph=g)
    if isinstance(weight, str):
        if weight not in g.es.attributes():
            have = ", ".join(map(repr, g.es.attributes())) or "none"
            raise ValueError(f"no edge attribute {weight!r} for weight= (edge attributes: {have})")
        values = g.es[weight]
        try:
            values = np.array([math.nan if v is None else float(v) for v in values])
        except (TypeError, ValueError):
            raise ValueError(f"edge attribute {weight!r} holds values that are not numbers") from None
        arrays.weights = weight_array(values, arrays)
    elif weight is not None:
        arrays.weights = weight_array(weight, arrays)
    return arrays


def _from_graph_tool(g, weight):
    vertices = g.get_vertices()
    n = len(vertices)
    ends = g.get_edges()  # in the order of g.edges()
    gaps = n > 0 and vertices[-1] != n - 1  # a view with a vertex filter
    if gaps:
        host = np.full(int(vertices[-1]) + 1, -1, dtype=np.int64)
        host[vertices] = np.arange(n)
        ends = host[ends]
    arrays = GraphArrays("graph-tool", n, _edge_array(ends.reshape(-1, 2), n), graph=g,
                         nodes=vertices.tolist() if gaps else None)
    if isinstance(weight, str):
        if weight not in g.edge_properties:
            have = ", ".join(map(repr, g.edge_properties.keys())) or "none"
            raise ValueError(f"no edge property {weight!r} for weight= (edge properties: {have})")
        weight = g.edge_properties[weight]
    if type(weight).__name__ == "EdgePropertyMap":
        weight = g.get_edges([weight])[:, 2]
    if weight is not None:
        arrays.weights = weight_array(weight, arrays)
    return arrays


def _from_sparse(matrix, weight):
    if matrix.ndim != 2 or matrix.shape[0] != matrix.shape[1]:
        raise ValueError(f"an adjacency matrix is square, not of shape {matrix.shape}")
    n = _node_count(matrix.shape[0])
    a = matrix.tocsr(copy=True)
    a.eliminate_zeros()
    a.sort_indices()
    # A symmetric matrix is an undirected graph: each edge once, from its
    # upper triangle; otherwise every entry is one directed edge.
    if (a != a.T).nnz == 0:
        a = sys.modules["scipy.sparse"].triu(a, format="csr")
        a.sort_indices()
    coo = a.tocoo()
    ends = np.stack([coo.row, coo.col], axis=1).astype(np.uint32)
    arrays = GraphArrays("array", n, np.ascontiguousarray(ends), graph=matrix)
    if weight is True or weight == "weight":
        arrays.weights = weight_array(coo.data.astype(np.float64), arrays)
    elif isinstance(weight, str):
        raise ValueError(f"a sparse matrix has only its values as weights (weight=True), "
                         f"no attribute {weight!r}")
    elif weight is not None and weight is not False:
        arrays.weights = weight_array(weight, arrays)
    return arrays


def _from_tuple(graph, weight):
    n = _node_count(graph[0])
    arrays = GraphArrays("array", n, _edge_array(graph[1], n), graph=graph)
    if len(graph) == 3:
        if weight is not None:
            raise ValueError("weights are given twice: in the graph tuple and as weight=")
        weight = graph[2]
    if isinstance(weight, str):
        raise ValueError(f"edges given as an array have no attribute {weight!r}: "
                         "give weight= an array of one number per edge")
    if weight is not None:
        arrays.weights = weight_array(weight, arrays)
    return arrays


def pinned_mask(pinned, arrays):
    """(n,) uint8, 1 for the nodes that keep their start positions."""
    if arrays.kind == "graph-tool" and type(pinned).__name__ == "VertexPropertyMap":
        pinned = np.asarray(pinned.fa, dtype=bool)  # the values of the vertices in view
    flags = np.asarray(pinned) if isinstance(pinned, np.ndarray) else None
    if flags is not None and flags.dtype == np.bool_:
        if flags.shape != (arrays.node_count,):
            raise ValueError(f"pinned as a boolean array needs one value per node "
                             f"({arrays.node_count}), not shape {flags.shape}")
        return flags.astype(np.uint8)
    mask = np.zeros(arrays.node_count, dtype=np.uint8)
    try:
        members = iter(pinned)
    except TypeError:
        raise TypeError(f"pinned must be a set of nodes or a boolean array, "
                        f"not {type(pinned).__name__}") from None
    for node in members:
        i = arrays.index_of(node)
        if i is None:
            raise ValueError(f"pinned node {node!r} is not a node of the graph")
        mask[i] = 1
    return mask


def start_positions(pos, arrays, dim):
    """(n, 3) float64 start positions from a position dict, an array or an igraph Layout."""
    n = arrays.node_count
    coords = getattr(pos, "coords", None) if arrays.kind == "igraph" else None
    if arrays.kind == "graph-tool" and type(pos).__name__ == "VertexPropertyMap":
        coords = pos.get_2d_array(list(range(dim))).T
    if isinstance(pos, dict):
        xyz = np.zeros((n, 3))
        seen = np.zeros(n, dtype=bool)
        for node, p in pos.items():
            i = arrays.index_of(node)
            if i is None:
                raise ValueError(f"pos names {node!r}, which is not a node of the graph")
            xyz[i, :dim] = _coordinates(p, dim, node)
            seen[i] = True
        missing = np.flatnonzero(~seen)
        if len(missing):
            raise ValueError(f"pos has no position for node {arrays.node_name(missing[0])} "
                             f"({len(missing)} of {n} nodes lack one): give every node a start")
        return xyz
    values = np.asarray(coords if coords is not None else pos, dtype=np.float64)
    if values.shape != (n, dim) and not (n == 0 and values.size == 0):
        raise ValueError(f"pos as an array has shape (n, dim) = ({n}, {dim}), "
                         f"not {values.shape}")
    xyz = np.zeros((n, 3))
    xyz[:, :dim] = values.reshape(n, dim)
    return xyz


def _coordinates(p, dim, node):
    values = np.asarray(p, dtype=np.float64)
    if values.shape != (dim,):
        raise ValueError(f"pos[{node!r}] has {values.size} coordinates for dim={dim}")
    return values


def node_attribute_names(arrays):
    """The node attributes of the graph: NetworkX node data keys (in first
    use order), igraph vertex attributes, graph-tool scalar vertex properties."""
    g = arrays.graph
    if arrays.kind == "networkx":
        return list(dict.fromkeys(k for v in arrays.nodes for k in g.nodes[v]))
    if arrays.kind == "igraph":
        return list(g.vs.attributes())
    if arrays.kind == "graph-tool":
        return [name for name, p in g.vertex_properties.items()
                if not p.value_type().startswith("vector") and p.value_type() != "python::object"]
    return []


def node_attribute(arrays, name):
    """The values of node attribute `name`, one per node in host order (None: none)."""
    g = arrays.graph
    if arrays.kind == "networkx":
        return [g.nodes[v].get(name) for v in arrays.nodes]
    if arrays.kind == "igraph":
        return list(g.vs[name])
    prop = g.vertex_properties[name]
    return [prop[v] for v in g.vertices()]


def check_node_attribute(name, names, keyword):
    """ValueError naming the node attributes `names` unless `name` is one."""
    if name not in names:
        have = ", ".join(map(repr, names)) or "the graph has none"
        raise ValueError(f"no node attribute {name!r} for {keyword}= (node attributes: {have})")


def node_values(given, arrays, keyword):
    """One value per node in host order (None: none) from a node attribute
    name, a dict node -> value or a sequence in the graph's node order."""
    if isinstance(given, str):
        check_node_attribute(given, node_attribute_names(arrays), keyword)
        return node_attribute(arrays, given)
    if isinstance(given, dict):
        values = [None] * arrays.node_count
        for node, value in given.items():
            i = arrays.index_of(node)
            if i is None:
                raise ValueError(f"{keyword} names {node!r}, which is not a node of the graph")
            values[i] = value
        return values
    try:
        values = list(given)
    except TypeError:
        raise TypeError(f"{keyword} takes a node attribute name, a dict node -> value or one value "
                        f"per node in the graph's node order, not {type(given).__name__}") from None
    if len(values) != arrays.node_count:
        raise ValueError(f"{keyword} has {len(values)} values for {arrays.node_count} nodes")
    return values


def _sizes(given, arrays, keyword, refusal):
    """(n,) float64 from one number for every node (or see node_values),
    each finite and 0 or more; `refusal(node, value)` says why one is not."""
    one = isinstance(given, numbers.Real) and not isinstance(given, (bool, np.bool_))
    values = [given] * arrays.node_count if one else node_values(given, arrays, keyword)
    sizes = np.empty(arrays.node_count)
    for i, v in enumerate(values):
        ok = isinstance(v, numbers.Real) and not isinstance(v, (bool, np.bool_)) and \
            math.isfinite(v) and v >= 0
        if not ok:
            raise ValueError(refusal(arrays.node_name(i), v))
        sizes[i] = v
    return sizes


def radius_array(sizes, arrays):
    """(n,) float64 disc radii from `sizes` (one number for every node, or
    see node_values), each finite and 0 or more."""
    return _sizes(sizes, arrays, "sizes", lambda node, v: f"node {node} has the size {v!r}: sizes "
                  "are radii, finite numbers 0 or more")


def box_array(boxes, arrays):
    """(n, 4) float64 from `boxes`, (half_widths, half_heights) or
    (half_widths, half_heights, offsets): each node's box half-width and
    half-height (one number for every node, or see node_values; finite, 0
    or more) and the x, y offset of its centre from the node (offsets: see
    node_values, each two finite numbers; none: 0, 0)."""
    if not isinstance(boxes, tuple) or len(boxes) not in (2, 3):
        raise TypeError("boxes takes (half_widths, half_heights) or (half_widths, half_heights, "
                        f"offsets), not {type(boxes).__name__}")
    array = np.zeros((arrays.node_count, 4))
    for column, side in enumerate(("half-width", "half-height")):
        array[:, column] = _sizes(boxes[column], arrays, "boxes",
                                  lambda node, v, side=side: f"the box {side} of node {node} is "
                                  f"{v!r}; box sizes must be finite and 0 or more")
    if len(boxes) == 3:
        for i, v in enumerate(node_values(boxes[2], arrays, "boxes")):
            try:
                offset = np.asarray(v, dtype=np.float64)
            except (TypeError, ValueError):
                offset = None
            if offset is None or offset.shape != (2,) or not np.isfinite(offset).all():
                raise ValueError(f"the box offset of node {arrays.node_name(i)} is {v!r}; "
                                 "offsets are two finite numbers, x and y")
            array[i, 2:] = offset
    return array
