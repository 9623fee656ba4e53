"""After `cmake --install`, the package is found under the prefix's
dist-packages and finds the core library and the plugins of that prefix,
not those of the build tree."""

import os
import pathlib
import subprocess
import sys

import pytest

pytest.importorskip("networkx")

CHECK = """
import velto, networkx as nx
print(velto.__file__)
print(velto._velto.default_plugin_folder())
print([a["name"] for a in velto.algorithms()])
print(velto.layout(nx.karate_club_graph())[0])
"""


def test_installed_package_uses_its_own_prefix(tmp_path):
    build, cmake = os.environ.get("VELTO_BUILD"), os.environ.get("VELTO_CMAKE")
    package_dir = os.environ.get("VELTO_PYTHON_INSTALL_DIR")
    if not (build and cmake and package_dir):
        pytest.skip("VELTO_BUILD, VELTO_CMAKE and VELTO_PYTHON_INSTALL_DIR unset (ctest sets them)")
    prefix = tmp_path / "prefix"
    subprocess.run([cmake, "--install", build, "--prefix", str(prefix)], check=True,
                   capture_output=True)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_LIBRARY_PATH")}
    env["PYTHONPATH"] = str(prefix / package_dir)
    run = subprocess.run([sys.executable, "-c", CHECK], cwd=tmp_path, env=env, text=True,
                         capture_output=True, check=True)
    module, plugins, names, first = run.stdout.splitlines()
    assert pathlib.Path(module).is_relative_to(prefix)
    assert pathlib.Path(plugins).is_relative_to(prefix) and "'LinLog'" in names
    assert first.startswith("[") and run.stderr == ""
