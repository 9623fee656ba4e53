"""Paths of the build under test, from the environment CTest sets
(PYTHONPATH to the build's python folder, VELTO_LAYOUT, VELTO_BUILD)."""

import os
import pathlib
import xml.etree.ElementTree as ET

import numpy as np
import pytest

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"
GRAPHML = "{http://graphml.graphdrawing.org/xmlns}"


@pytest.fixture(scope="session")
def velto_layout():
    path = os.environ.get("VELTO_LAYOUT")
    if not path or not os.access(path, os.X_OK):
        pytest.skip("VELTO_LAYOUT names no built velto-layout (ctest sets it)")
    return path


class FileGraph:
    """A GraphML file's nodes and edges in file order, as velto-layout reads them."""

    def __init__(self, path):
        root = ET.parse(path).getroot()
        keys = {k.get("id"): k.get("attr.name") for k in root.iter(GRAPHML + "key")}
        self.path = path
        self.ids = [n.get("id") for n in root.iter(GRAPHML + "node")]
        index = {v: i for i, v in enumerate(self.ids)}
        ends, self.edge_data = [], []
        for e in root.iter(GRAPHML + "edge"):
            ends.append((index[e.get("source")], index[e.get("target")]))
            self.edge_data.append({keys[d.get("key")]: d.text for d in e.iter(GRAPHML + "data")})
        self.edges = np.array(ends, dtype=np.int64).reshape(-1, 2)

    def weights(self, name):
        return np.array([float(d[name]) for d in self.edge_data])


@pytest.fixture(scope="session")
def example():
    return lambda name: FileGraph(EXAMPLES / name)
