"""graph-tool's sfdp_layout on one graph, for multilevel_bench.

    /usr/bin/python3 graphtool_sfdp.py EDGES NODES POSITIONS SEED

EDGES holds the edges as little-endian uint32 pairs; POSITIONS receives
x, y of every node as little-endian float64. Prints one line
"SECONDS s PEAK_MIB m": the layout call's wall time and the process's peak
memory. graph-tool runs its OpenMP loops on every hardware thread.
"""
import os
import resource
import sys
import time
import warnings

import numpy as np

with warnings.catch_warnings():
    # The drawing module warns when cairo is missing; the layout needs none of it.
    warnings.simplefilter("ignore")
    import graph_tool
    from graph_tool.draw import sfdp_layout


def main():
    edges_path, nodes, positions_path, seed = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
    graph_tool.openmp_set_num_threads(os.cpu_count())
    graph_tool.seed_rng(seed)
    np.random.seed(seed)
    edges = np.fromfile(edges_path, dtype="<u4").reshape(-1, 2)
    graph = graph_tool.Graph(directed=False)
    graph.add_vertex(nodes)
    graph.add_edge_list(edges)
    started = time.perf_counter()
    pos = sfdp_layout(graph)
    seconds = time.perf_counter() - started
    pos.get_2d_array([0, 1]).T.astype("<f8").tofile(positions_path)
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    print(f"SECONDS {seconds:.3f} PEAK_MIB {peak:.0f}")


if __name__ == "__main__":
    main()
