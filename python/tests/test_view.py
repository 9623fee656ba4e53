"""velto.show()'s keywords as velto-layout's --color-by, --labels and
--size-by: attribute names of each graph library, per-node values, errors;
velto.draw() in the same colours on a matplotlib Axes."""

import json
import re

import numpy as np
import pytest

import velto

nx = pytest.importorskip("networkx")
if not hasattr(velto._velto, "page"):
    pytest.skip("this build of velto has no HTML view (built without velto-layout)",
                allow_module_level=True)

K = nx.karate_club_graph()
FACTIONS = ["Mr. Hi", "Officer"]


def page_data(view):
    return json.loads(re.search(r'id="velto-data">(.*?)</script>', view.html, re.S).group(1))


def legend(data):
    return sorted(e["text"] for e in data["colours"]["legend"])


@pytest.mark.parametrize("graph, keywords, expect", [
    (K, {"color_by": "club"}, {"colours": ("club", FACTIONS)}),
    (K, {"color_by": "club:category", "labels": "id"}, {"colours": ("club:category", FACTIONS),
                                                       "labelColumn": -1}),
    (K, {"color_by": {v: v % 3 for v in K}, "size_by": [d for _, d in K.degree()]},
     {"colours": ("color_by", ["0", "1", "2"]), "sizes": "size_by"}),
    (K, {"labels": "club"}, {"labelColumn": 0}),
    ((4, np.array([[0, 1], [2, 3]])), {"color_by": ["a", "b", "a", None]},
     {"colours": ("color_by", ["a", "b", "(no value)"])}),
])
def test_show_takes_attributes_and_per_node_values(graph, keywords, expect):
    data = page_data(velto.show(graph, velto.layout(graph), **keywords))
    if "colours" in expect:
        attribute, texts = expect["colours"]
        assert data["colours"]["attribute"] == attribute.split(":")[0]
        assert legend(data) == sorted(texts)
    if "sizes" in expect:
        assert data["sizes"]["by"] == expect["sizes"]
    if "labelColumn" in expect:
        assert data["labelColumn"] == expect["labelColumn"]


def test_other_libraries_and_three_dimensions():
    ig = pytest.importorskip("igraph")
    g = ig.Graph.Famous("Zachary")
    g.vs["name"] = [f"m{i}" for i in range(g.vcount())]
    g.vs["group"] = [i % 2 for i in range(g.vcount())]
    data = page_data(velto.show(g, velto.layout(g, dim=3), color_by="group"))
    assert data["ids"][:2] == ["m0", "m1"] and legend(data) == ["0", "1"]
    # pos=None lays the graph out with the default algorithm.
    assert page_data(velto.show(K))["nodeCount"] == 34


@pytest.mark.parametrize("keywords, error, message", [
    ({"color_by": "faction"}, ValueError,
     r"no node attribute 'faction' for color_by= \(node attributes: 'club'\)"),
    ({"size_by": "club"}, ValueError, "club"),
    ({"color_by": [1, 2]}, ValueError, "color_by has 2 values for 34 nodes"),
    ({"labels": 3}, TypeError, "labels takes a node attribute name"),
])
def test_bad_keywords_are_refused(keywords, error, message):
    with pytest.raises(error, match=message):
        velto.show(K, velto.layout(K), **keywords)


def test_draw_uses_the_pictures_colours():
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    figure, ax = plt.subplots()
    assert velto.draw(K, velto.layout(K), ax=ax, color_by="club", labels="id") is ax
    page = page_data(velto.show(K, velto.layout(K), color_by="club"))
    colours = {e["text"]: e["colour"] for e in page["colours"]["legend"]}
    (discs,) = ax.collections[1:]
    drawn = {matplotlib.colors.to_hex(c) for c in discs.get_facecolors()}
    assert drawn == set(colours.values())
    assert sorted(t.get_text() for t in ax.get_legend().get_texts()) == FACTIONS
    assert len(ax.texts) == 34
    # Discs at their size in the layout, as overlap removal kept them apart.
    figure, ax = plt.subplots()
    velto.draw(K, velto.layout(K, no_overlap=True, sizes=2.0), ax=ax, sizes=2.0)
    (discs,) = [c for c in ax.collections if isinstance(c, matplotlib.collections.EllipseCollection)]
    assert len(discs.get_offsets()) == 34
    plt.close("all")
