"""Plugin folders load as velto-layout loads them: a broken library is
reported and the others still load; a name registered twice is refused
with a warning, and layouts go on with the first."""

import os
import pathlib
import shutil
import subprocess
import sys

import velto

CHILD = """
import sys, velto
for result in velto.load_plugins(sys.argv[1]):
    print(result["path"].rsplit("/", 1)[-1], result["loaded"], bool(result["error"]),
          result["warnings"])
print(velto.layout((3, [[0, 1], [1, 2]])).shape)
"""


def test_broken_and_repeated_plugins(tmp_path):
    (tmp_path / "libbroken.so").write_text("not a library")
    plugin = sorted(pathlib.Path(velto._velto.default_plugin_folder()).glob("lib*.so"))[0]
    shutil.copy(plugin, tmp_path / "libcopy.so")
    # In a child, so that the copy's second registration stays out of this process.
    run = subprocess.run([sys.executable, "-c", CHILD, str(tmp_path)], capture_output=True,
                         text=True, check=True, env=os.environ.copy())
    broken, copy, shape = run.stdout.splitlines()
    assert broken == "libbroken.so False True []"
    assert copy.startswith("libcopy.so True False [") and "already registered" in copy
    assert shape == "(3, 2)"


def test_a_missing_folder_is_one_failed_result(tmp_path):
    [result] = velto.load_plugins(tmp_path / "none")
    assert not result["loaded"] and "none" in result["error"]
