"""Mistakes raise ValueError or TypeError with the tool's words, naming what
is accepted, before any layout time is spent."""

import numpy as np
import pytest

import velto

nx = pytest.importorskip("networkx")

KARATE = nx.karate_club_graph()
PAIR = (3, np.array([[0, 1], [1, 2]]))

LINLOG = {"algorithm": "LinLog"}

VALUE_ERRORS = [  # graph, arguments, words the message must hold
    (KARATE, {"algorithm": "Spring"}, ['no algorithm "Spring" is registered', '"LinLog"']),
    (KARATE, {**LINLOG, "maxiterations": 5},
     ['unknown parameter "maxiterations" of LinLog (did you mean "max_iterations"?)',
      "max_iterations", "octtree", "dim", "weight"]),
    (KARATE, {"qualty": 3}, ['of LinLog Multilevel (did you mean "quality"?)']),
    (KARATE, {**LINLOG, "max_iterations": -5},
     ['"max iterations" takes an unsigned integer, not "-5"']),
    (KARATE, {**LINLOG, "max_iterations": 2.5}, ['"max iterations" takes an unsigned integer']),
    (KARATE, {**LINLOG, "octtree": "perhaps"},
     ['"octtree" takes a Boolean (true, false, 1 or 0)']),
    (KARATE, {"gravitation_factor": float("nan")}, ['"gravitation factor" takes a float']),
    (KARATE, {"edge_weight": 3}, ['"edge weight" takes a DoubleProperty', "weight="]),
    # Refused by the algorithm when it starts, not by the type of the value.
    (KARATE, {"quality": 0}, ['"quality" must be 1 or more']),
    (KARATE, {"quality": -1}, ['"quality" takes an unsigned integer, not "-1"']),
    (KARATE, {**LINLOG, "threads": 4}, ['LinLog has no parameter "threads"']),
    (KARATE, {"3D layout": True}, ['"3D layout" is set with dim=']),
    (KARATE, {"dim": 4}, ["dim must be 2 or 3"]),
    (KARATE, {"weight": "strength"}, ["no edge has the attribute 'strength'"]),
    (KARATE, {"weight": [1.0, 2.0]}, ["78 numbers, one per edge"]),
    (KARATE, {"pinned": {0}}, ["give pos too"]),
    (KARATE, {"pinned": {"zero"}, "pos": velto.layout(KARATE)},
     ["pinned node 'zero' is not a node"]),
    (KARATE, {"pinned": {0}, "fixed": {1}, "pos": velto.layout(KARATE)}, ["give one of them"]),
    (KARATE, {"scale": "big"}, ["scale must be a finite number"]),
    (KARATE, {"center": (1, 2, 3)}, ["center must be 2 finite numbers for dim=2"]),
    (KARATE, {"positions_every": 5}, ["give on_progress too"]),
    (KARATE, {"on_progress": print, "positions_every": -1}, ["positions_every must be"]),
    (KARATE, {"pos": {0: (1.0, 2.0)}}, ["no position for node 1", "33 of 34"]),
    (KARATE, {"pos": np.zeros((34, 3))}, ["(n, dim) = (34, 2)"]),
    (PAIR, {"weight": [1.0, float("inf")]}, ["edge 1 - 2 has the weight inf"]),
    ((3, [[0, 3]]), {}, ["edge 0 (0, 3) names a node outside 0..2"]),
    ((3, [[0, -1]]), {}, ["names a node outside"]),
    ((3, [0, 1, 2]), {}, ["(m, 2) array"]),
    ((-1, []), {}, ["node count must be between 0"]),
    (PAIR, {"pos": np.full((3, 2), 1e39)}, ["not a finite float"]),
    (PAIR, {"seed": -1}, ["seed must be between"]),
]


@pytest.mark.parametrize("graph, arguments, words", VALUE_ERRORS)
def test_value_errors_say_what_is_accepted(graph, arguments, words):
    with pytest.raises(ValueError) as raised:
        velto.layout(graph, **arguments)
    for text in words:
        assert text in str(raised.value)


def test_a_weight_that_is_not_a_number_names_its_edge():
    G = nx.Graph()
    G.add_edge("a", "b", w=1)
    G.add_edge("b", "c", w="heavy")
    with pytest.raises(ValueError, match="edge 'b' - 'c' has 'heavy' as 'w'"):
        velto.layout(G, weight="w")


@pytest.mark.parametrize("graph", [[(0, 1)], {"a": "b"}, np.eye(3), "karate", (2.5, [])])
def test_what_is_not_a_graph_is_a_type_error(graph):
    with pytest.raises(TypeError):
        velto.layout(graph)


def test_describe_of_an_unknown_name():
    with pytest.raises(ValueError, match='no algorithm "Nope" is registered'):
        velto.describe("Nope")


def test_the_tools_warnings_are_python_warnings():
    # In Python's spelling: the keyword, not the tool's quoted parameter name.
    with pytest.warns(RuntimeWarning, match=r"gravitation_factor=1e\+30 lies outside") as seen:
        velto.layout(KARATE, algorithm="LinLog", gravitation_factor=1e30, max_iterations=5)
    assert not any('"gravitation factor"=' in str(w.message) for w in seen)
    with pytest.warns(RuntimeWarning, match="degenerate layout"):
        velto.layout(KARATE, algorithm="LinLog", gravitation_factor=1e30, max_iterations=5)
    with pytest.warns(RuntimeWarning, match=r"octtree=False counts that repulsion"):
        velto.layout((2, [[0, 1]]), "LinLog")
    with pytest.warns(RuntimeWarning, match="edge weights below 0 .* has no minimum then"):
        velto.layout((3, [[0, 1], [1, 2], [2, 0]]), "LinLog", weight=[-5.0, 1, 2], max_iterations=5)
