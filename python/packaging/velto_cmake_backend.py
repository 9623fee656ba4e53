"""A PEP 517 build backend that builds the package velto with the project's
CMake build and makes a wheel of what `cmake --install` puts under a
prefix: the package at the wheel's root, the core library, the plugins and
velto-layout in its data, which pip installs under the environment's
prefix. There the extension's RPATH ($ORIGIN/../../..) finds the core and
the core its plugins, as after `cmake --install`. The wheel itself is
written by the wheel package's `wheel pack` (hashes, RECORD, file modes).

config_settings: build-dir=PATH reuses a configured build (by default
build/pip beside this project's sources), jobs=N builds with N jobs.
The name, summary and dependencies are pyproject.toml's (read with tomllib,
Python 3.11 on), the version is CMake's."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig
import tempfile
import tomllib

ROOT = pathlib.Path(__file__).resolve().parents[2]
PROJECT = tomllib.loads((ROOT / "pyproject.toml").read_text())["project"]
NAME = PROJECT["name"]


def version():
    """The project's version, from the one place it is declared: CMakeLists.txt."""
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(\s*velto-linlog\s+VERSION\s+([0-9.]+)", text).group(1)


def _tag():
    """This interpreter and platform: the extension is built for both."""
    interpreter = f"cp{sys.version_info.major}{sys.version_info.minor}"
    platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    return f"{interpreter}-{interpreter}-{platform}"


def _write_dist_info(folder):
    """The .dist-info folder's METADATA and WHEEL in `folder`; its name."""
    info = pathlib.Path(folder) / f"{NAME}-{version()}.dist-info"
    info.mkdir(parents=True, exist_ok=True)
    (info / "METADATA").write_text(
        f"Metadata-Version: 2.1\nName: {NAME}\nVersion: {version()}\n"
        f"Summary: {PROJECT['description']}\nRequires-Python: {PROJECT['requires-python']}\n"
        + "".join(f"Requires-Dist: {d}\n" for d in PROJECT["dependencies"]))
    (info / "WHEEL").write_text(f"Wheel-Version: 1.0\nGenerator: {NAME} CMake backend\n"
                                f"Root-Is-Purelib: false\nTag: {_tag()}\n")
    return info.name


def _run(*command):
    # pip shows a backend's standard error; its standard output would mix with pip's own.
    subprocess.run([str(c) for c in command], check=True, stdout=sys.stderr)


def _built(config_settings):
    """The CMake build folder, configured (once) and built."""
    settings = config_settings or {}
    build = pathlib.Path(settings.get("build-dir", ROOT / "build" / "pip"))
    if not (build / "CMakeCache.txt").exists():
        _run("cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
             "-DVELTO_BUILD_TESTS=OFF", "-DVELTO_BUILD_BENCH=OFF",
             f"-DPython3_EXECUTABLE={sys.executable}")
    _run("cmake", "--build", build, "-j", settings.get("jobs", os.cpu_count() or 1))
    return build


def _package_folder(build):
    """Where `cmake --install` puts the package, relative to the prefix."""
    cache = (build / "CMakeCache.txt").read_text()
    return re.search(r"^VELTO_PYTHON_INSTALL_DIR:\w+=(.*)$", cache, re.MULTILINE).group(1)


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    return _write_dist_info(metadata_directory)


def get_requires_for_build_wheel(config_settings=None):
    return ["wheel"]


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    build = _built(config_settings)
    with tempfile.TemporaryDirectory() as staging:
        prefix, unpacked = pathlib.Path(staging, "prefix"), pathlib.Path(staging, "wheel")
        _run("cmake", "--install", build, "--prefix", prefix)
        unpacked.mkdir()
        # The package at the wheel's root, everything else under the prefix.
        shutil.move(prefix / _package_folder(build) / NAME, unpacked / NAME)
        shutil.move(prefix, unpacked / f"{NAME}-{version()}.data" / "data")
        _write_dist_info(unpacked)
        _run(sys.executable, "-m", "wheel", "pack", "--dest-dir", wheel_directory, unpacked)
    return f"{NAME}-{version()}-{_tag()}.whl"
