"""The same graph, parameters and seed give velto-layout's positions, bit for
bit, whether the graph comes as arrays in the file's order or as NetworkX
read it; the catalogue is velto-layout's --list / --describe --json."""

import csv
import json
import subprocess

import numpy as np
import pytest

import velto

nx = pytest.importorskip("networkx")

CASES = [  # file, velto-layout options, the same as keywords of velto.layout
    ("karate.graphml", [], {}),
    ("karate.graphml", ["-a", "LinLog"], {"algorithm": "LinLog"}),
    ("lesmis.graphml", ["-a", "LinLog", "--weight", "value", "--seed", "3"],
     {"algorithm": "LinLog", "weight": "value", "seed": 3}),
    ("lesmis.graphml", ["--weight", "value", "-p", "quality=1"], {"weight": "value", "quality": 1}),
    ("football.graphml",
     ["-a", "LinLog", "-p", "3D layout=true", "-p", "octtree=false", "-p", "max iterations=40",
      "--seed", "5"],
     {"algorithm": "LinLog", "dim": 3, "octtree": False, "max_iterations": 40, "seed": 5}),
    ("football.graphml",
     ["-a", "LinLog", "-p", "gravitation factor=0.3", "-p", "attraction exponent=2",
      "-p", "repulsion exponent=0.5"],
     {"algorithm": "LinLog", "gravitation_factor": 0.3, "attraction_exponent": 2,
      "repulsion_exponent": 0.5}),
]


def tool_positions(velto_layout, path, options, dim):
    # Both default to "LinLog Multilevel".
    run = subprocess.run([velto_layout, str(path), "-q", *options],
                         capture_output=True, text=True, check=True)
    rows = list(csv.reader(run.stdout.splitlines()))[1:]
    # The tool prints the shortest text that reads back to the same float.
    return [r[0] for r in rows], np.array([r[1:1 + dim] for r in rows], dtype=np.float32)


@pytest.mark.parametrize("name, options, keywords", CASES)
def test_arrays_in_file_order_give_the_tools_positions(velto_layout, example, name, options,
                                                       keywords):
    graph = example(name)
    ids, expected = tool_positions(velto_layout, graph.path, options, keywords.get("dim", 2))
    assert ids == graph.ids
    weights = graph.weights("value") if "weight" in keywords else None
    positions = velto.layout((len(graph.ids), graph.edges), **{**keywords, "weight": weights})
    assert np.array_equal(positions.astype(np.float32), expected)


@pytest.mark.parametrize("name, options, keywords", CASES)
def test_networkx_graphs_give_the_tools_positions(velto_layout, example, tmp_path, name,
                                                  options, keywords):
    # NetworkX keeps no edge order of its own: the order is that of G.edges(),
    # which is also the order in which it writes a file.
    G = nx.read_graphml(example(name).path)
    path = tmp_path / name
    nx.write_graphml(G, path)
    ids, expected = tool_positions(velto_layout, path, options, keywords.get("dim", 2))
    pos = velto.layout(G, **keywords)
    assert ids == list(G)
    assert np.array_equal(np.array(list(pos.values()), dtype=np.float32), expected)


def test_start_positions_and_pinned_nodes_as_the_tool_reads_them(velto_layout, example, tmp_path):
    G = nx.read_graphml(example("karate.graphml").path)
    start = velto.layout(G, algorithm="LinLog", seed=11, max_iterations=10)
    pinned = set(list(G)[::5])
    for v in G:
        G.nodes[v].update(x=float(start[v][0]), y=float(start[v][1]), pinned=v in pinned)
    path = tmp_path / "start.graphml"
    nx.write_graphml(G, path)
    ids, expected = tool_positions(velto_layout, path, ["-a", "LinLog", "--init", "--skip",
                                                        "pinned"], 2)
    pos = velto.layout(G, "LinLog", pos=start, pinned=pinned)
    assert np.array_equal(np.array([pos[v] for v in ids], dtype=np.float32), expected)


def test_catalogue_is_the_tools(velto_layout):
    def tool_json(*args):
        return json.loads(subprocess.run([velto_layout, *args, "--json"], capture_output=True,
                                         text=True, check=True).stdout)

    assert velto.algorithms() == tool_json("--list")
    for algorithm in velto.algorithms():
        described, declared = velto.describe(algorithm["name"]), tool_json("--describe",
                                                                          algorithm["name"])
        assert [{k: v for k, v in d.items() if k not in ("keyword", "default", "required")}
                for d in described] == [{k: v for k, v in d.items() if k != "mandatory"}
                                        for d in declared]


def test_describe_gives_python_keywords_and_defaults():
    quality, threads, weight, dim = (next(p for p in velto.describe("LinLog Multilevel")
                                          if p["name"] == name)
                                     for name in ("quality", "threads", "edge weight",
                                                  "3D layout"))
    assert (quality["keyword"], quality["default"], quality["required"]) == ("quality", 2, False)
    assert threads["default"] == 0 and weight["keyword"] == "weight" and weight["default"] is None
    assert (dim["keyword"], dim["default"]) == ("dim", False)
    linlog = {p["keyword"]: p["default"] for p in velto.describe("LinLog")}
    assert linlog["max_iterations"] == 100 and linlog["octtree"] is True
