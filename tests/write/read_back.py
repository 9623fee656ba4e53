"""Reads a file that velto-layout wrote with another tool's reader and prints
what that reader saw as JSON, for ExternalReadersTest.

    python3 read_back.py READER FILE

READER is networkx-gml (read_gml keyed by "name", the file's ids),
networkx-gml-label (read_gml as called by default), networkx-gexf,
networkx-graphml or igraph-gml. Exit status 77: the module is missing.
"""
import json
import math
import sys


def plain(value):
    """JSON has no NaN or infinities: they are printed as text."""
    if isinstance(value, float) and not math.isfinite(value):
        return repr(value)
    if isinstance(value, dict):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    return value


def from_networkx(graph):
    return {
        "directed": graph.is_directed(),
        "multigraph": graph.is_multigraph(),
        "nodes": [[str(n), plain(d)] for n, d in graph.nodes(data=True)],
        "edges": [[str(u), str(v), plain(d)] for u, v, d in graph.edges(data=True)],
    }


def main():
    reader, path = sys.argv[1], sys.argv[2]
    try:
        if reader.startswith("networkx"):
            import networkx
        else:
            import igraph
    except ImportError as error:
        print(error, file=sys.stderr)
        sys.exit(77)
    if reader == "networkx-gml":
        result = from_networkx(networkx.read_gml(path, label="name"))
    elif reader == "networkx-gml-label":
        result = from_networkx(networkx.read_gml(path))
    elif reader == "networkx-gexf":
        result = from_networkx(networkx.read_gexf(path))
    elif reader == "networkx-graphml":
        result = from_networkx(networkx.read_graphml(path))
    elif reader == "igraph-gml":
        graph = igraph.Graph.Read_GML(path)
        names = graph.vs["name"]
        result = {
            "directed": graph.is_directed(),
            "multigraph": any(graph.is_multiple()),
            "nodes": [[names[v.index], plain(v.attributes())] for v in graph.vs],
            "edges": [[names[e.source], names[e.target], plain(e.attributes())] for e in graph.es],
        }
    else:
        sys.exit("unknown reader " + reader)
    json.dump(result, sys.stdout)


main()
