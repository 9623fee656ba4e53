"""LinLog and the other layout algorithms of the Velto plugin registry, for
graphs of NetworkX, igraph, graph-tool, SciPy and NumPy.

    >>> import velto, networkx as nx
    >>> pos = velto.layout(nx.karate_club_graph())   # {node: array([x, y])}

The algorithms are the plugins that velto-layout loads (from the plugin
folder beside the core library), run with the same code: the same graph,
parameters and seed give the same positions, bit for bit.
"""

import json
import warnings

import numpy as np

from . import _velto
from ._conventions import (center_argument, pinned_argument, pinned_factor, rescaled,
                           scale_argument, seed_value)
from ._graphs import box_array, pinned_mask, radius_array, start_positions, to_arrays
from ._spelling import did_you_mean, in_python_spelling, keyword
from ._view import View, draw, show

__all__ = ["layout", "linlog_layout", "remove_overlap", "algorithms", "describe", "load_plugins",
           "show", "draw", "View", "DEFAULT_ALGORITHM", "__version__"]

__version__ = _velto.__version__

DEFAULT_ALGORITHM = "LinLog Multilevel"  # velto-layout's default, and the fast one

# The keyword of velto.layout that fills each property parameter the package knows.
_PROPERTY_KEYWORDS = {"edge weight": "weight", "skip nodes": "pinned", "initial layout": "pos",
                      "node radius": "sizes", "box half-width": "boxes",
                      "box half-height": "boxes", "box offset": "boxes"}
_PROPERTY_TYPES = ("DoubleProperty", "BooleanProperty", "LayoutProperty")
# What the tool's value texts are in Python, by declared type.
_PYTHON_VALUES = {"Boolean": lambda t: t in ("true", "1"), "int": int, "unsigned integer": int,
                  "float": float, "double": float, "string": str}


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
    velto-layout --describe NAME --json gives them, with Python's view of
    each: "keyword" (its keyword of velto.layout), "default" (the declared
    default as a Python value, None for none) and "required" (True only for a
    mandatory parameter without a default) in place of "mandatory", which the
    declaration sets also for parameters that have a default.
    ValueError for an unknown name."""
    return [_python_description(p) for p in json.loads(_velto.describe_json(name))]


def _python_description(declared):
    kind = declared["type"]
    text = declared["defaultValue"]
    convert = _PYTHON_VALUES.get(kind)
    has_default = text != "" and convert is not None
    description = {k: v for k, v in declared.items() if k != "mandatory"}
    description["keyword"] = _keyword_of(declared)
    description["default"] = convert(text) if has_default else None
    description["required"] = declared["mandatory"] and not has_default
    return description


def _keyword_of(declared):
    """The keyword of velto.layout that sets a declared parameter."""
    if declared["name"] == "3D layout":
        return "dim"
    return _PROPERTY_KEYWORDS.get(declared["name"]) or keyword(declared["name"])


def layout(graph, algorithm=DEFAULT_ALGORITHM, *, dim=2, weight=None, pinned=None, fixed=None,
           pos=None, seed=1, scale=None, center=None, pack=True, no_overlap=False, sizes=None,
           boxes=None, threads=None, progress=False, on_progress=None, positions_every=0,
           **parameters):
    """Positions of the nodes of `graph` laid out by the registered `algorithm`
    ("LinLog Multilevel" by default, as velto-layout; algorithm="LinLog" for
    the LinLog plugin).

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
    pinned (or fixed, NetworkX's name): a set of nodes, or a boolean array
        (graph-tool: or a boolean vertex property), that keep their
        positions from `pos` exactly ("skip nodes"); needs `pos`. The other
        nodes are laid out at the scale of the pinned ones.
    pos: start positions for every node ("initial layout"): a dict
        node -> coordinates, an (n, dim) array, an igraph Layout or a
        graph-tool vector<double> vertex property.
    seed: seed of the random start: an integer (same seed, same input: same
        positions), a numpy.random.Generator or RandomState or a
        random.Random (drawn from once), or None for one picked at random.
    scale, center: as NetworkX's layouts, the positions rescaled so that
        the largest coordinate distance from `center` is `scale`; center
        alone moves the positions' mean there. None (the default): the
        algorithm's own units, as velto-layout writes them. Not used with
        pinned nodes, which keep their positions.
    pack: after the layout, the connected components (isolated nodes
        included) packed side by side without overlap, each keeping its
        inner layout ("Component Packing", as velto-layout does unless
        --no-pack); a connected graph is left as it is, and so is a 3D
        layout, one with pinned nodes or the result of an algorithm that
        adjusts pos. pack=False keeps the raw result.
    no_overlap: after the layout, nodes moved apart until no two discs of
        `sizes` overlap ("Overlap Removal", as velto-layout --no-overlap;
        2D only), the components then packed again by the same discs or
        boxes.
    sizes: the disc radius of each node in layout units (one number for
        all, a node attribute name, a dict node -> radius or a sequence of
        one number per node), for no_overlap
        or an algorithm with a "node radius"; None: a quarter of the median
        edge length for every node (the algorithms' default).
    boxes: instead of sizes, every node a box for no_overlap (or an
        algorithm with a "box half-width"), in layout units:
        (half_widths, half_heights) centred on the nodes, or
        (half_widths, half_heights, offsets) centred off them, e.g. a disc
        with its label to the right; half sides as sizes, offsets a dict
        node -> (dx, dy) or one (dx, dy) per node.
    threads: the algorithm's "threads" parameter; ValueError for an
        algorithm that declares none (LinLog runs on one thread).
    progress: draw a progress bar on the standard error stream.
    on_progress: called as on_progress(step, steps, positions) at each
        progress report of the algorithm, positions None or (every
        `positions_every` steps) the positions written so far, in the type
        of the result (None when unchanged since the last ones handed over);
        returning False stops the run, which keeps the positions reached.
        Packing and overlap removal come after the algorithm's last report.
    parameters: the algorithm's other parameters by their declared names,
        blanks written as underscores: quality=3, or with "LinLog"
        max_iterations=500, octtree=False.

    Returns a dict node -> array for NetworkX, an igraph.Layout for igraph,
    a vector<double> vertex property for graph-tool (as its sfdp_layout),
    else an (n, dim) float64 array. Ctrl-C stops the run at the algorithm's
    next report and raises KeyboardInterrupt; a second Ctrl-C raises it at
    once. Layouts in one process run one at a time.
    """
    return _timed_layout(graph, algorithm, dim=dim, weight=weight, pinned=pinned, fixed=fixed,
                         pos=pos, seed=seed, scale=scale, center=center, pack=pack,
                         no_overlap=no_overlap, sizes=sizes, boxes=boxes, threads=threads,
                         progress=progress, on_progress=on_progress,
                         positions_every=positions_every, **parameters)[0]


def remove_overlap(graph, pos, sizes=None, *, boxes=None, pinned=None, fixed=None, margin=0.0,
                   threads=None, progress=False):
    """`pos` with nodes moved as little as they can so that no two discs of
    `sizes` (see velto.layout; None: a quarter of the median edge length
    each), or no two `boxes` (see velto.layout), overlap, keeping the
    drawing's shape ("Overlap Removal", PRISM): `margin` is the gap kept
    between them, in layout units; pinned (or fixed) nodes stay. 2D
    positions; the result in the type of velto.layout's."""
    return layout(graph, "Overlap Removal", pos=pos, sizes=sizes, boxes=boxes, pinned=pinned,
                  fixed=fixed, pack=False, threads=threads, progress=progress, margin=margin)


def linlog_layout(G, *, dim=2, weight=None, pinned=None, pos=None, seed=1, progress=False,
                  **parameters):
    """The LinLog layout of `G`, in the style of networkx's *_layout functions
    (see velto.layout for the arguments)."""
    return layout(G, "LinLog", dim=dim, weight=weight, pinned=pinned, pos=pos, seed=seed,
                  progress=progress, **parameters)


class _Run:
    """One layout call's checked inputs, and the runs of the extension."""

    def __init__(self, graph, algorithm, dim, weight, threads, seed, progress, parameters):
        self.declared = _declared_parameters(algorithm)
        self.algorithm = algorithm
        self.dim = dim
        self.assignments = _assignments(algorithm, self.declared, dim, threads, parameters)
        self.seed = seed_value(seed)
        self.arrays = to_arrays(graph, weight)
        self.progress = bool(progress)
        self.radii = self.boxes = None
        self.pack = self.no_overlap = False

    def adjust(self, pack, no_overlap, sizes, boxes):
        """What the runs do to a finished layout: packing, overlap removal of
        the discs of `sizes` or of `boxes`."""
        if no_overlap and self.dim == 3:
            raise ValueError("no_overlap works on 2D layouts only: drop it or dim=3")
        if sizes is not None and boxes is not None:
            raise ValueError("sizes and boxes both give the nodes' shapes: give one of them")
        for given, name, kind, parameter in ((sizes, "sizes", "discs", "node radius"),
                                             (boxes, "boxes", "boxes", "box half-width")):
            if given is not None and not no_overlap and parameter not in self.declared:
                raise ValueError(f"{name} are the {kind} of no_overlap=True ({self.algorithm} has "
                                 f'no parameter "{parameter}"): give no_overlap=True too')
        if sizes is not None:
            self.radii = radius_array(sizes, self.arrays)
        if boxes is not None:
            self.boxes = box_array(boxes, self.arrays)
        self.pack, self.no_overlap = bool(pack), bool(no_overlap)

    def positions(self, mask=None, initial=None, on_progress=None, positions_every=0,
                  adjusted=True, units=1.0):
        """(n, dim) float64 positions of one run, and the algorithm's seconds;
        `units` layout units of the run make one of the radii's."""
        report = None if on_progress is None else self._report(on_progress)
        radii = None if self.radii is None else self.radii * units
        boxes = None if self.boxes is None else self.boxes * units
        positions, seconds, notes = _velto.layout(
            self.algorithm, self.arrays.node_count, self.arrays.edges, self.arrays.weights, mask,
            initial, radii, boxes, self.assignments, self.seed, self.progress, report,
            positions_every, self.pack and adjusted, self.no_overlap and adjusted)
        for note in notes:  # as velto-layout warns: values out of range, degenerate positions
            warnings.warn(in_python_spelling(note), RuntimeWarning, stacklevel=4)
        return positions[:, :self.dim].astype(np.float64), seconds

    def _report(self, on_progress):
        def report(step, steps, positions):
            if positions is not None:
                positions = self.arrays.result(positions[:, :self.dim].astype(np.float64))
            return on_progress(step, steps, positions) is not False
        return report


def _timed_layout(graph, algorithm, *, dim=2, weight=None, pinned=None, fixed=None, pos=None,
                  seed=1, scale=None, center=None, pack=True, no_overlap=False, sizes=None,
                  boxes=None, threads=None, progress=False, on_progress=None, positions_every=0,
                  **parameters):
    """layout(), and the seconds the algorithm itself ran (for benchmarks)."""
    _check_callback(on_progress, positions_every)
    scale, center = scale_argument(scale), center_argument(center, dim)
    pinned = pinned_argument(pinned, fixed)
    run = _Run(graph, algorithm, dim, weight, threads, seed, progress, parameters)
    # An algorithm that adjusts a layout (it requires one) works in the units
    # of pos, and packing after it would redo what it was asked to do.
    adjusts = run.declared.get("initial layout", {}).get("mandatory", False)
    run.adjust(pack and not adjusts, no_overlap, sizes, boxes)
    mask = None
    if pinned is not None:
        if pos is None:
            raise ValueError("pinned nodes keep their places from pos: give pos too")
        mask = pinned_mask(pinned, run.arrays)
    initial = None if pos is None else start_positions(pos, run.arrays, dim)
    if mask is not None and mask.any() and not adjusts:
        positions, seconds = _pinned_layout(run, mask, initial, on_progress, positions_every)
    else:
        positions, seconds = run.positions(None if mask is None else mask, initial, on_progress,
                                           positions_every)
        positions = rescaled(positions, scale, center)
    return run.arrays.result(positions), seconds


def _pinned_layout(run, mask, initial, on_progress, positions_every):
    """Positions with the pinned nodes exactly where `initial` puts them and
    the others laid out at their scale: a first run without pins measures
    the algorithm's own spread, the run with pins starts from `initial`
    brought to that spread, and its result is brought back."""
    natural, first = run.positions(adjusted=False)
    start = initial[:, :run.dim]
    factor = pinned_factor(start, natural, mask)
    scaled = initial * factor
    positions, seconds = run.positions(mask, scaled, on_progress, positions_every, units=factor)
    if factor != 1.0:
        positions = positions / factor
    chosen = mask.astype(bool)
    positions[chosen] = start[chosen]
    return positions, first + seconds


def _check_callback(on_progress, positions_every):
    if on_progress is not None and not callable(on_progress):
        raise TypeError(f"on_progress must be callable, not {type(on_progress).__name__}")
    if isinstance(positions_every, (bool, np.bool_)) or \
            not isinstance(positions_every, (int, np.integer)) or positions_every < 0:
        raise ValueError(f"positions_every must be a whole number of steps, 0 for none, "
                         f"not {positions_every!r}")
    if positions_every and on_progress is None:
        raise ValueError("positions_every hands positions to on_progress: give on_progress too")


def _declared_parameters(algorithm):
    if not isinstance(algorithm, str):
        raise TypeError(f"algorithm is a name, not {type(algorithm).__name__}")
    _velto.check_layout_algorithm(algorithm)
    return {p["name"]: p for p in json.loads(_velto.describe_json(algorithm))}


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
        by_keyword[keyword(name)] = name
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
    for given, value in parameters.items():
        name = by_keyword.get(given)
        if name is None:
            raise ValueError(f'unknown parameter "{given}" of {algorithm}'
                             f"{did_you_mean(given, _keywords(declared))} "
                             f"(keywords: {_keyword_names(declared)})")
        kind = declared[name]["type"]
        if kind in _PROPERTY_TYPES:
            given_by = _PROPERTY_KEYWORDS.get(name)
            raise ValueError(f'parameter "{name}" takes a {kind}: ' +
                             (f"give it with {given_by}=" if given_by else
                              "velto.layout has no keyword that fills it"))
        if name in ("3D layout", "threads"):
            raise ValueError(f'parameter "{name}" is set with '
                             f"{'dim=' if name == '3D layout' else 'threads='}")
        texts.append(f"{name}={_text(value)}")
    return texts


def _keywords(declared):
    """The keyword of each declared parameter, in declared order."""
    return [_keyword_of(p) for p in declared.values()]


def _keyword_names(declared):
    # One keyword may fill several parameters (boxes: the box's sides and offset).
    names = dict.fromkeys(_keywords(declared))
    return ", ".join(k if k.isidentifier() else repr(k) for k in names) or "none"


def _load_default_plugins():
    for result in _velto.load_plugins(_velto.default_plugin_folder()):
        if not result["loaded"]:
            warnings.warn(f"plugin {result['path']} not loaded: {result['error']}", RuntimeWarning)
        for refused in result["warnings"]:  # e.g. a name another library registered first
            warnings.warn(f"plugin {result['path']}: {refused}", RuntimeWarning)


_load_default_plugins()
