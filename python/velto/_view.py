"""Looking at a layout: velto.show() gives the HTML view that velto-layout
writes for -o NAME.html, shown inline by Jupyter; velto.draw() draws a
static figure with matplotlib, in the colours and sizes of the tool's
pictures. Both read the graph's node attributes (NetworkX node data, igraph
vertex attributes, graph-tool vertex properties)."""

import html
import numbers
import os
import tempfile

import numpy as np

from . import _velto
from ._graphs import (check_node_attribute, node_attribute, node_attribute_names, node_values,
                      radius_array, start_positions, to_arrays)


class View:
    """The HTML view of a layout: the page velto-layout writes for -o NAME.html
    (sigma.js, self-contained, opens from disk without a network). A notebook
    shows it inline (in an iframe); save(path) writes it to a file."""

    def __init__(self, page, height=600):
        self.html = page
        self.height = height

    def _repr_html_(self):
        # The page runs in a sandbox of its own: its scripts cannot reach the notebook.
        return (f'<iframe srcdoc="{html.escape(self.html, quote=True)}" sandbox="allow-scripts" '
                f'style="width: 100%; height: {int(self.height)}px; border: 1px solid #ddd">'
                "</iframe>")

    def save(self, path):
        """Writes the page to `path` (in place at once: never a half-written file)."""
        folder = os.path.dirname(os.path.abspath(path))
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", dir=folder, delete=False,
                                         prefix=".velto-", suffix=".html") as out:
            out.write(self.html)
        os.replace(out.name, path)


def show(graph, pos=None, *, color_by=None, labels=None, size_by=None, height=600):
    """The interactive view of `graph` at `pos` (velto.layout's result, or
    None to lay it out with the default algorithm): velto-layout's HTML
    view, with search, hover details and a legend.

    color_by, labels, size_by: a node attribute name (color_by also
        "NAME:category" or "NAME:ramp"), a dict node -> value or a sequence
        of one value per node, as velto-layout's --color-by, --labels and
        --size-by.
    height: the height of the view in a notebook, in pixels.

    Returns a View: Jupyter displays it; View.save("x.html") writes the page."""
    arrays, positions, columns, named = _drawn(graph, pos, color_by=color_by, labels=labels,
                                               size_by=size_by)
    directed = arrays.kind != "array" and arrays.graph.is_directed()
    return View(_velto.page(arrays.edges, positions, _ids(arrays), columns, directed,
                            named["color_by"], named["labels"], named["size_by"]), height)


def draw(graph, pos=None, *, ax=None, color_by=None, labels=None, size_by=None, sizes=None,
         legend=True, edge_color="#00000030", font_size=7):
    """A static matplotlib figure of `graph` at `pos` (None: laid out with
    the default algorithm) in the colours, legend and node sizes of
    velto-layout's pictures: node discs over thin edges, equal axes, no
    frame. color_by, labels and size_by as in show(); 3D positions are shown
    as their projection on x and y, as in the pictures.

    sizes: disc radii in layout units, as velto.layout's (one number, a
        node attribute name, a dict or a sequence): each disc drawn at that
        size in the layout, so that discs that no_overlap kept apart are
        seen apart; None draws them at the pictures' sizes (size_by).

    ax: the matplotlib Axes to draw into (None: the current one).
    Returns the Axes."""
    import matplotlib.pyplot as plt
    from matplotlib.collections import EllipseCollection, LineCollection

    arrays, positions, columns, named = _drawn(graph, pos, color_by=color_by, labels=labels,
                                               size_by=size_by)
    styles = _velto.node_styles(arrays.edges, positions, _ids(arrays), columns,
                                named["color_by"], named["size_by"])
    ax = plt.gca() if ax is None else ax
    xy = positions[:, :2]
    ax.add_collection(LineCollection(xy[arrays.edges.astype(np.intp)], colors=edge_color,
                                     linewidths=0.6, zorder=1))
    if sizes is None:
        ax.scatter(xy[:, 0], xy[:, 1], s=(2 * styles["radii"] * _points_per_unit(ax)) ** 2,
                   c=styles["colours"], edgecolors="white", linewidths=0.4, zorder=2)
    else:
        diameters = 2 * radius_array(sizes, arrays)
        ax.add_collection(EllipseCollection(
            diameters, diameters, 0, units="xy", offsets=xy, offset_transform=ax.transData,
            facecolors=styles["colours"], edgecolors="white", linewidths=0.4, zorder=2))
    if named["labels"]:
        texts = dict(columns).get(named["labels"], _ids(arrays))  # "id": the node ids
        for (x, y), text in zip(xy, texts):
            if text is not None and text == text:  # NaN: no value
                ax.annotate(_label(text), (x, y), fontsize=font_size, xytext=(3, 3),
                            textcoords="offset points", zorder=3)
    if legend:
        _legend(ax, styles, named["color_by"])
    ax.set_aspect("equal")
    ax.autoscale_view()
    ax.set_axis_off()
    return ax


def _points_per_unit(ax):
    """The tool's radii are for a 1200-point square picture: the Axes' own side instead."""
    box = ax.get_window_extent()
    return min(box.width, box.height) * 72 / ax.figure.dpi / 1200


def _label(value):
    return str(int(value)) if isinstance(value, float) and value.is_integer() else str(value)


def _legend(ax, styles, color_by):
    from matplotlib.colors import ListedColormap, Normalize
    from matplotlib.lines import Line2D

    if styles["kind"] == "ramp":
        mapping = ax.figure.colorbar(
            _scalar_mappable(ListedColormap(styles["ramp"]), Normalize(styles["low"],
                                                                       styles["high"])),
            ax=ax, shrink=0.6)
        mapping.set_label(color_by.split(":")[0])
    elif styles["legend"]:
        handles = [Line2D([], [], marker="o", linestyle="", markerfacecolor=colour,
                          markeredgecolor="white", markersize=7, label=text)
                   for text, colour in styles["legend"]]
        ax.legend(handles=handles, title=color_by.split(":")[0], loc="upper left",
                  bbox_to_anchor=(1.0, 1.0), frameon=False, fontsize="small")


def _scalar_mappable(cmap, norm):
    from matplotlib.cm import ScalarMappable
    return ScalarMappable(norm=norm, cmap=cmap)


def _drawn(graph, pos, **named):
    """The graph's arrays, (n, 2 or 3) positions, node columns and the
    column each keyword names."""
    if not hasattr(_velto, "page"):
        raise RuntimeError("this build of velto has no view: it was built without velto-layout, "
                           "whose writers draw the page and the pictures (VELTO_BUILD_APP=OFF)")
    arrays = to_arrays(graph, None)
    if pos is None:
        from . import layout
        pos = layout(graph)
    dim = _dimension(pos, arrays)
    positions = start_positions(pos, arrays, dim)[:, :dim]
    columns = _node_columns(arrays)
    chosen = {}
    for keyword, given in named.items():
        chosen[keyword] = _column_named(keyword, given, arrays, columns)
    return arrays, np.ascontiguousarray(positions), columns, chosen


def _dimension(pos, arrays):
    """2 or 3: how many coordinates `pos` gives each node."""
    if isinstance(pos, dict):
        first = next(iter(pos.values()), ())
    elif arrays.kind == "igraph" and hasattr(pos, "dim"):
        return pos.dim
    elif arrays.kind == "graph-tool" and type(pos).__name__ == "VertexPropertyMap":
        first = next((pos[v] for v in arrays.graph.vertices()), ())
    else:
        shape = np.shape(pos)
        first = () if len(shape) != 2 else range(shape[1])
    return 3 if len(first) == 3 else 2


def _ids(arrays):
    if arrays.kind == "networkx":
        return [str(v) for v in arrays.nodes]
    if arrays.kind == "igraph" and "name" in arrays.graph.vs.attributes():
        return [str(v) for v in arrays.graph.vs["name"]]
    if arrays.nodes is not None:  # a graph-tool view keeps its vertex indices
        return [str(v) for v in arrays.nodes]
    return [str(i) for i in range(arrays.node_count)]


def _node_columns(arrays):
    """[(name, values)] of the graph's node attributes: what the page shows of each node."""
    return [(name, _column_values(node_attribute(arrays, name)))
            for name in node_attribute_names(arrays)]


def _column_values(values):
    """A float64 array (NaN for none) when every value is a number, else texts."""
    values = list(values)
    numeric = all(v is None or (isinstance(v, numbers.Real) and not isinstance(v, (bool, np.bool_)))
                  for v in values)
    if numeric:
        return np.array([np.nan if v is None else float(v) for v in values], dtype=np.float64)
    return [None if v is None else str(v) for v in values]


def _column_named(keyword, given, arrays, columns):
    """The column name that `given` stands for: an attribute's name, or the
    per-node values it gives, added as a column named after the keyword."""
    if given is None:
        return ""
    if isinstance(given, str):
        names = [name for name, _ in columns]
        if keyword == "labels" and given == "id" and given not in names:
            return given  # as velto-layout's --labels id: the node ids
        # As --color-by: "NAME:category" and "NAME:ramp" unless an attribute has that name.
        suffixed = keyword == "color_by" and given.endswith((":category", ":ramp"))
        check_node_attribute(given.rsplit(":", 1)[0] if suffixed and given not in names else given,
                             names, keyword)
        return given
    columns.append((keyword, _column_values(node_values(given, arrays, keyword))))
    return keyword
