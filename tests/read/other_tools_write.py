"""Writes Zachary's karate club (built into NetworkX and igraph) as those
tools write files, for OtherToolsTest: python3 other_tools_write.py FOLDER.
Exit status 77: a module is missing."""
import json
import os
import sys

try:
    import igraph
    import networkx
except ImportError as error:
    print(error, file=sys.stderr)
    sys.exit(77)

folder = sys.argv[1]
karate = networkx.karate_club_graph()
networkx.write_gml(karate, os.path.join(folder, "networkx.gml"))
networkx.write_pajek(karate, os.path.join(folder, "networkx.net"))
networkx.write_graphml(karate, os.path.join(folder, "networkx.graphml"))
with open(os.path.join(folder, "networkx.json"), "w") as out:
    json.dump(networkx.node_link_data(karate), out)
# d3's form: nodes without ids, links by position.
with open(os.path.join(folder, "d3.json"), "w") as out:
    json.dump({"nodes": [{"club": karate.nodes[n]["club"]} for n in karate],
               "links": [{"source": u, "target": v} for u, v in karate.edges]}, out)
for n in karate:
    karate.nodes[n]["viz"] = {"position": {"x": float(n), "y": -2.5 * n, "z": 0.0},
                              "color": {"r": 200, "g": 10, "b": 10, "a": 1.0}}
networkx.write_gexf(karate, os.path.join(folder, "networkx.gexf"))
zachary = igraph.Graph.Famous("Zachary")
zachary.vs["name"] = ["v%d" % v.index for v in zachary.vs]
zachary.write_gml(os.path.join(folder, "igraph.gml"))
zachary.write_pajek(os.path.join(folder, "igraph.net"))
