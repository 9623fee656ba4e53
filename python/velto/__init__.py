"""LinLog and the other layout algorithms of the Velto plugin registry, for
graphs of NetworkX, igraph, graph-tool, SciPy and NumPy.

    >>> import velto, networkx as nx
    >>> pos = velto.layout(nx.karate_club_graph())   # {node: array([x, y])}

The algorithms are the plugins that velto-layout loads (from the plugin
folder beside the core library), run with the same code: the same graph,
parameters and seed give the same positions, bit for bit.
"""

import json
import random
import warnings

import numpy as np

from . import _velto
from ._graphs import pinned_mask, start_positions, to_arrays

__all__ = ["layout", "linlog_layout", "algorithms", "describe", "load_plugins"]

_PROPERTY_KEYWORDS = {"DoubleProperty": "weight", "BooleanProperty": "pinned",
                      "LayoutProperty": "pos"}


def load_plugins(folder):
    """Loads every plugin library of `folder` (as velto-layout --plugins does).

    Returns one dict per library: "path", "loaded", the loader's "error" and
    the "warnings" of registrations it refused (a name taken by another library).
    """
    return _velto.load_plugins(str(folder))


def algorithms():
    """Every registered plugin with its identity answers, as velto-layout --list --json."""
    return json.loads(_velto.algorithms_json())


def describe(name):
    """The declared parameters of algorithm `name` in declared order, as
    velto-layout --describe NAME --json; ValueError for an unknown name."""
    return json.loads(_velto.describe_json(name))


def layout(graph, algorithm="LinLog", *, dim=2, weight=None, pinned=None, pos=None, seed=1,
           threads=None, progress=False, **parameters):
    """Positions of the nodes of `graph` laid out by the registered `algorithm`.

    graph: a NetworkX graph (Graph, DiGraph, MultiGraph, MultiDiGraph), an
        igraph Graph, a graph-tool Graph (or a view of one), a SciPy sparse
        adjacency matrix (symmetric: undirected,
        each edge once), or (n, edges) / (n, edges, weights) with edges an
        (m, 2) integer array of node ids 0..n-1.
    dim: 2 or 3 (the algorithm's "3D layout").
    weight: an edge attribute name (NetworkX, igraph; an edge without it
        weighs 1; a graph-tool edge property name or map), True for a sparse
        matrix's values, or an (m,) array in the graph's edge order: the
        algorithm's "edge weight".
    pinned: a set of nodes, or a boolean array (graph-tool: or a boolean
        vertex property), that keep their positions from `pos` ("skip
        nodes"); needs `pos`.
    pos: start positions for every node ("initial layout"): a dict
        node -> coordinates, an (n, dim) array, an igraph Layout or a
        graph-tool vector<double> vertex property.
    seed: seed of the random start (same seed, same input: same positions);
        None picks one at random.
    threads: the algorithm's "threads" parameter; ValueError for an
        algorithm that declares none (LinLog runs on one thread).
    progress: draw a progress bar on the standard error stream.
    parameters: the algorithm's other parameters by their declared names,
        blanks written as underscores: max_iterations=500, octtree=False.

    Returns a dict node -> array for NetworkX, an igraph.Layout for igraph,
    a vector<double> vertex property for graph-tool (as its sfdp_layout),
    else an (n, dim) float64 array. Ctrl-C stops the run and raises
    KeyboardInterrupt. Layouts in one process run one at a time.
    """
    return _timed_layout(graph, algorithm, dim=dim, weight=weight, pinned=pinned, pos=pos,
                         seed=seed, threads=threads, progress=progress, **parameters)[0]


def linlog_layout(G, *, dim=2, weight=None, pinned=None, pos=None, seed=1, progress=False,
                  **parameters):
    """The LinLog layout of `G`, in the style of networkx's *_layout functions
    (see velto.layout for the arguments)."""
    return layout(G, "LinLog", dim=dim, weight=weight, pinned=pinned, pos=pos, seed=seed,
                  progress=progress, **parameters)


def _timed_layout(graph, algorithm, *, dim, weight, pinned, pos, seed, threads, progress,
                  **parameters):
    """layout(), and the seconds the algorithm itself ran (for benchmarks)."""
    declared = _declared_parameters(algorithm)
    assignments = _assignments(algorithm, declared, dim, threads, parameters)
    seed = _seed(seed)
    arrays = to_arrays(graph, weight)
    mask = None
    if pinned is not None:
        if pos is None:
            raise ValueError("pinned nodes keep their places from pos: give pos too")
        mask = pinned_mask(pinned, arrays)
    initial = None if pos is None else start_positions(pos, arrays, dim)
    positions, seconds, notes = _velto.layout(algorithm, arrays.node_count, arrays.edges,
                                              arrays.weights, mask, initial, assignments, seed,
                                              bool(progress))
    for note in notes:  # as velto-layout warns: values out of range, degenerate positions
        warnings.warn(note, RuntimeWarning, stacklevel=3)
    return arrays.result(positions[:, :dim].astype(np.float64)), seconds


def _declared_parameters(algorithm):
    if not isinstance(algorithm, str):
        raise TypeError(f"algorithm is a name, not {type(algorithm).__name__}")
    _velto.check_layout_algorithm(algorithm)
    return {p["name"]: p for p in describe(algorithm)}


def _seed(seed):
    if seed is None:
        return random.SystemRandom().getrandbits(64)
    if isinstance(seed, (bool, np.bool_)) or not isinstance(seed, (int, np.integer)):
        raise TypeError(f"seed must be an integer or None, not {type(seed).__name__}")
    if not 0 <= seed < 2**64:
        raise ValueError(f"seed must be between 0 and 2**64 - 1, not {seed}")
    return int(seed)


def _text(value):
    """A keyword's value as the text velto-layout's -p would take."""
    if isinstance(value, (bool, np.bool_)):
        return "true" if value else "false"
    if isinstance(value, (int, np.integer)):
        return str(int(value))
    if isinstance(value, (float, np.floating)):
        return repr(float(value))
    return str(value)


def _assignments(algorithm, declared, dim, threads, parameters):
    """"NAME=VALUE" texts for the declared parameters the keywords set."""
    by_keyword = {}
    for name in declared:
        by_keyword[name] = name
        by_keyword[name.replace(" ", "_")] = name
    texts = []
    if dim not in (2, 3):
        raise ValueError(f"dim must be 2 or 3, not {dim!r}")
    if "3D layout" in declared:
        texts.append(f"3D layout={'true' if dim == 3 else 'false'}")
    elif dim == 3:
        raise ValueError(f'{algorithm} has no parameter "3D layout" for dim=3')
    if threads is not None:
        if "threads" not in declared:
            raise ValueError(f'{algorithm} has no parameter "threads" (it runs on one thread): '
                             "leave threads=None")
        texts.append(f"threads={_text(threads)}")
    for keyword, value in parameters.items():
        name = by_keyword.get(keyword)
        if name is None:
            raise ValueError(f'unknown parameter "{keyword}" of {algorithm} '
                             f"(keywords: {_keyword_names(declared)})")
        kind = declared[name]["type"]
        if kind in _PROPERTY_KEYWORDS:
            raise ValueError(f'parameter "{name}" takes a {kind}: '
                             f"give it with {_PROPERTY_KEYWORDS[kind]}=")
        if name in ("3D layout", "threads"):
            raise ValueError(f'parameter "{name}" is set with '
                             f"{'dim=' if name == '3D layout' else 'threads='}")
        texts.append(f"{name}={_text(value)}")
    return texts


def _keyword_names(declared):
    keywords = ["dim" if name == "3D layout" else
                _PROPERTY_KEYWORDS.get(p["type"]) or
                (name.replace(" ", "_") if name.replace(" ", "_").isidentifier() else repr(name))
                for name, p in declared.items()]
    return ", ".join(keywords) or "none"


def _load_default_plugins():
    for result in _velto.load_plugins(_velto.default_plugin_folder()):
        if not result["loaded"]:
            warnings.warn(f"plugin {result['path']} not loaded: {result['error']}", RuntimeWarning)
        for refused in result["warnings"]:  # e.g. a name another library registered first
            warnings.warn(f"plugin {result['path']}: {refused}", RuntimeWarning)


_load_default_plugins()
