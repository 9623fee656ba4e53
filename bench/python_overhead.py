"""What the Python package costs beside the layout itself, on a random graph
of 100k nodes and 500k edges given as arrays and as a NetworkX graph.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_overhead.py
    ... --algorithm LinLog --max-iterations 2 --repeats 3

For each input: the whole velto.layout call, the algorithm's own run (timed
inside the extension, without building the host graph), and their difference
(converting the input, building the host graph and the properties, copying
the positions back). For NetworkX also the conversion alone, for integer and
for string node names, and for scale NetworkX's own iteration over its edges;
the conversion of the same graph from igraph and graph-tool where installed. Medians of the repeats. Not run by CI.
"""

import argparse
import statistics
import time

import networkx as nx
import numpy as np

import velto
from velto import _graphs


def median_seconds(repeats, call):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        result = call()
        times.append(time.perf_counter() - start)
    return statistics.median(times), result


def measure(label, graph, algorithm, repeats, parameters):
    totals, runs = [], []
    for _ in range(repeats):
        start = time.perf_counter()
        # Without packing: it is an algorithm run of its own, not the package's overhead.
        result, run = velto._timed_layout(graph, algorithm, dim=2, weight=None, pinned=None,
                                          pos=None, seed=1, pack=False, threads=None,
                                          progress=False, **parameters)
        totals.append(time.perf_counter() - start)
        runs.append(run)
    total, run = statistics.median(totals), statistics.median(runs)
    print(f"| {algorithm} | {label} | {total:.3f} | {run:.3f} | {total - run:.3f} | "
          f"{100 * (total - run) / run:.2f} % |", flush=True)
    return result


def _igraph(n, edges):
    try:
        import igraph
    except ImportError:
        return None
    return igraph.Graph(n=n, edges=edges.tolist())


def _graph_tool(n, edges):
    try:
        import graph_tool
    except ImportError:
        return None
    g = graph_tool.Graph(directed=False)
    g.add_vertex(n)
    g.add_edge_list(edges)
    return g


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--nodes", type=int, default=100_000)
    parser.add_argument("--edges", type=int, default=500_000)
    parser.add_argument("--algorithm", action="append",
                        help="repeatable; default: LinLog (with --max-iterations) and "
                             "LinLog Multilevel when registered")
    parser.add_argument("--max-iterations", type=int, default=2,
                        help="LinLog's \"max iterations\" (a full run of 100 takes minutes)")
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()

    rng = np.random.default_rng(1)
    G = nx.Graph()
    G.add_nodes_from(range(args.nodes))
    while G.number_of_edges() < args.edges:
        G.add_edges_from(rng.integers(0, args.nodes, (args.edges - G.number_of_edges(), 2)))
    # The same graph both ways: the arrays in NetworkX's node and edge order.
    arrays = (args.nodes, np.array(G.edges(), dtype=np.int64))
    print(f"{args.nodes} nodes, {G.number_of_edges()} edges, median of {args.repeats}\n")

    named = nx.relabel_nodes(G, {v: f"node {v}" for v in G})
    print("| NetworkX graph | NetworkX's own iteration over its edges (s) | "
          "velto's conversion to arrays (s) |\n|---|--:|--:|")
    for label, graph in (("nodes 0..n-1", G), ("string nodes", named)):
        iterate, _ = median_seconds(args.repeats, lambda: sum(1 for _ in graph.edges()))
        convert, _ = median_seconds(args.repeats, lambda: _graphs.to_arrays(graph, None))
        print(f"| {label} | {iterate:.3f} | {convert:.3f} |")
    print()
    print("| other input | velto's conversion to arrays (s) |\n|---|--:|")
    for label, make in (("igraph Graph", _igraph), ("graph-tool Graph", _graph_tool)):
        graph = make(args.nodes, arrays[1])
        if graph is not None:
            convert, _ = median_seconds(args.repeats, lambda: _graphs.to_arrays(graph, None))
            print(f"| {label} | {convert:.3f} |")
    print()

    names = [a["name"] for a in velto.algorithms()]
    algorithms = args.algorithm or [a for a in ("LinLog", "LinLog Multilevel") if a in names]
    print("| algorithm | input | velto.layout (s) | algorithm run (s) | overhead (s) | overhead |")
    print("|---|---|--:|--:|--:|--:|")
    for algorithm in algorithms:
        parameters = {"max_iterations": args.max_iterations} if algorithm == "LinLog" else {}
        from_arrays = measure("arrays", arrays, algorithm, args.repeats, parameters)
        from_networkx = measure("NetworkX Graph", G, algorithm, args.repeats, parameters)
        same = np.array_equal(from_arrays, np.array(list(from_networkx.values())))
        assert same, "arrays and NetworkX gave different positions for the same graph"


if __name__ == "__main__":
    main()
