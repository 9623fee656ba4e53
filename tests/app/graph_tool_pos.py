"""Prints what graph-tool reads of the GraphML FILE that velto-layout wrote:
the value type of `pos`, each node's pos and its x, y (and z when pos has
three): python3 graph_tool_pos.py FILE. Exit status 77: graph-tool is missing."""
import json
import sys
import warnings

warnings.simplefilter("ignore")  # graph-tool warns when cairo is missing
try:
    import graph_tool.all as gt
except ImportError as error:
    print(error, file=sys.stderr)
    sys.exit(77)

g = gt.load_graph(sys.argv[1])
pos = [list(g.vp.pos[v]) for v in g.vertices()]
axes = [g.vp.x, g.vp.y, g.vp.z][:len(pos[0])]
json.dump({"type": g.vp.pos.value_type(), "pos": pos,
           "xyz": [[axis[v] for axis in axes] for v in g.vertices()]}, sys.stdout)
