"""Writes graphs with graph-tool (Debian's python3-graph-tool) in its binary
format and as GraphML, for GraphToolFileTest: python3 graph_tool_write.py
FOLDER. Exit status 77: graph-tool is missing."""
import gzip
import os
import shutil
import sys
import warnings

warnings.simplefilter("ignore")  # graph-tool warns when cairo is missing
try:
    import graph_tool.all as gt
except ImportError as error:
    print(error, file=sys.stderr)
    sys.exit(77)

folder = sys.argv[1]


def save(graph, name):
    graph.save(os.path.join(folder, name + ".gt"))
    graph.save(os.path.join(folder, name + ".graphml"))


# Every value type graph-tool writes, on a directed graph with a self-loop.
g = gt.Graph(directed=True)
g.add_vertex(4)
for u, v in [(0, 1), (1, 2), (2, 0), (3, 1), (0, 3), (2, 2), (0, 1)]:
    g.add_edge(u, v)
kinds = {"name": "string", "count": "int", "flag": "bool", "pos": "vector<double>", "small": "short",
         "big": "int64_t", "third": "long double", "real": "double", "tags": "vector<string>",
         "ints": "vector<int>"}
for key, kind in kinds.items():
    g.vp[key] = g.new_vp(kind)
for v in g.vertices():
    i = int(v)
    g.vp.name[v] = "v%d \u00e9" % i
    g.vp.count[v] = i * 1000
    g.vp.flag[v] = i % 2 == 0
    g.vp.pos[v] = [i * 0.5, -1.25 * i]
    g.vp.small[v] = -i
    g.vp.big[v] = 2 ** 40 + i
    g.vp.third[v] = 1.0 / (i + 3)
    g.vp.real[v] = 0.1 * i
    g.vp.tags[v] = ["t%d" % i, "x"]
    g.vp.ints[v] = list(range(i))
g.ep["weight"] = g.new_ep("double")
g.ep["label"] = g.new_ep("string")
for i, e in enumerate(g.edges()):
    g.ep.weight[e] = 0.1 * (i + 1)
    g.ep.label[e] = "e%d" % i
g.gp["title"] = g.new_gp("string", "a test")
save(g, "types")

# Undirected, and node counts around each index width (1, 2 bytes).
for nodes in (255, 256, 300):
    h = gt.Graph(directed=False)
    h.add_vertex(nodes)
    for i in range(nodes):
        h.add_edge(i, (i * 7 + 3) % nodes)
    h.add_edge(nodes - 1, 0)
    save(h, "ring%d" % nodes)
with open(os.path.join(folder, "ring300.gt"), "rb") as plain, \
        gzip.open(os.path.join(folder, "ring300.gt.gz"), "wb") as packed:
    shutil.copyfileobj(plain, packed)
