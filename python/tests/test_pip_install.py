"""`pip install .` into a fresh virtual environment: the package's own build
backend drives the CMake build, and the installed package, imported from
another folder without PYTHONPATH, finds its core library and its plugins
in the environment; `pip wheel .` makes the same wheel."""

import os
import pathlib
import re
import subprocess
import sys
import zipfile

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]

CHECK = """
import velto, networkx as nx
print(velto.__file__)
print(velto._velto.default_plugin_folder())
print(velto.__version__)
print(sorted(a["name"] for a in velto.algorithms()))
print(len(velto.layout(nx.karate_club_graph())))
"""


def pip(python, *args, cwd):
    # Debian's pip, setuptools and wheel, no index: what this machine has.
    return subprocess.run([python, "-m", "pip", *args, "--no-build-isolation", "--no-index",
                           "--no-cache-dir", "--config-settings",
                           f"build-dir={os.environ['VELTO_BUILD']}", str(ROOT)],
                          cwd=cwd, env=CLEAN_ENV, capture_output=True, text=True)


CLEAN_ENV = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_LIBRARY_PATH")}


@pytest.fixture(scope="module")
def venv(tmp_path_factory):
    if not os.environ.get("VELTO_BUILD"):
        pytest.skip("VELTO_BUILD names no configured build (ctest sets it)")
    folder = tmp_path_factory.mktemp("venv")
    # NumPy and NetworkX come from the system, as --system-site-packages lets them.
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(folder)],
                   check=True)
    return folder


def test_pip_install_gives_a_package_that_finds_its_plugins(venv, tmp_path):
    python = str(venv / "bin" / "python")
    installed = pip(python, "install", cwd=tmp_path)
    assert installed.returncode == 0, installed.stdout + installed.stderr
    run = subprocess.run([python, "-c", CHECK], cwd=tmp_path, env=CLEAN_ENV, text=True,
                         capture_output=True)
    assert run.returncode == 0, run.stderr
    module, plugins, version, names, count = run.stdout.splitlines()
    assert pathlib.Path(module).is_relative_to(venv)
    assert pathlib.Path(plugins).is_relative_to(venv)
    assert version == re.search(r"project\(velto-linlog VERSION ([0-9.]+)",
                                (ROOT / "CMakeLists.txt").read_text())[1]
    assert "'LinLog'" in names and "'LinLog Multilevel'" in names
    assert count == "34" and run.stderr == ""
    if not os.environ.get("VELTO_LAYOUT"):
        return  # a build without velto-layout
    # The tool comes with it, on the environment's PATH.
    tool = subprocess.run([str(venv / "bin" / "velto-layout"), "--version"], env=CLEAN_ENV,
                          capture_output=True, text=True)
    assert tool.returncode == 0 and tool.stdout.startswith("velto-layout ")


def test_pip_wheel_makes_a_platform_wheel(venv, tmp_path):
    # Only the package itself: NumPy, its one dependency, is not to be fetched here.
    made = pip(str(venv / "bin" / "python"), "wheel", "--no-deps", "--wheel-dir", str(tmp_path),
               cwd=tmp_path)
    assert made.returncode == 0, made.stdout + made.stderr
    (wheel,) = tmp_path.glob("velto-*.whl")
    assert "-linux_" in wheel.name
    names = zipfile.ZipFile(wheel).namelist()
    assert "velto/__init__.py" in names and any(n.startswith("velto/_velto.") for n in names)
    assert any(n.endswith("/data/lib/libvelto-core.so") for n in names)
    assert any("/data/lib/velto/plugins/" in n for n in names)
