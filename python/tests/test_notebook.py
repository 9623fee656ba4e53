"""velto.show() and velto.draw() in a notebook run headless by Jupyter's own
runner: the output cell holds velto-layout's page for -o NAME.html, which
headless Chromium opens in the cell's iframe and draws; draw() gives a figure."""

import asyncio
import base64
import html
import json
import os
import pathlib
import re
import subprocess

import numpy as np
import pytest

import velto

nbformat = pytest.importorskip("nbformat")
nbclient = pytest.importorskip("nbclient")
pytest.importorskip("ipykernel")
nx = pytest.importorskip("networkx")

FOOTBALL = pathlib.Path(__file__).resolve().parents[2] / "examples" / "football.graphml"
DATA = re.compile(r'<script type="application/json" id="velto-data">(.*?)</script>', re.DOTALL)


def run_notebook(*sources):
    notebook = nbformat.v4.new_notebook(cells=[nbformat.v4.new_code_cell(s) for s in sources])
    # The kernel inherits this environment, so it imports the velto under test.
    client = nbclient.NotebookClient(notebook, timeout=120, kernel_name="python3")
    asyncio.run(client.async_execute())  # an event loop of its own, closed after
    return notebook.cells


def page_parts(page):
    """The page's template (around its data), its data and its edges as a
    set: NetworkX keeps the edges in its own order, and only velto-layout has
    a layout report (whose input names the page)."""
    data = json.loads(DATA.search(page).group(1))
    for own in ("report", "title"):
        data.pop(own, None)
    edges = data.pop("edges")
    ends = np.frombuffer(base64.b64decode(edges["ends"]), dtype=f"<u{edges['bits'] // 8}")
    return DATA.sub("", page), data, sorted(map(tuple, np.sort(ends.reshape(-1, 2), axis=1)))


@pytest.fixture(scope="module")
def cells():
    if not hasattr(velto._velto, "page"):
        pytest.skip("this build of velto has no HTML view (built without velto-layout)")
    return run_notebook(
        f"import velto, networkx as nx\nG = nx.read_graphml({str(FOOTBALL)!r})\npos = velto.layout(G)",
        'velto.show(G, pos, color_by="value")',
        'velto.draw(G, pos, color_by="value");')


def shown_page(cell):
    (output,) = [o for o in cell.outputs if o.output_type == "execute_result"]
    frame = output.data["text/html"]
    assert frame.startswith("<iframe srcdoc=") and 'sandbox="allow-scripts"' in frame
    return frame, html.unescape(re.search(r'srcdoc="([^"]*)"', frame).group(1))


def test_the_output_cell_holds_the_tools_page(cells, velto_layout, tmp_path):
    _, page = shown_page(cells[1])
    subprocess.run([velto_layout, str(FOOTBALL), "-q", "--color-by", "value", "-o",
                    str(tmp_path / "football.html")], check=True)
    assert page_parts(page) == page_parts((tmp_path / "football.html").read_text())
    # save() writes the same page.
    G = nx.read_graphml(FOOTBALL)
    velto.show(G, velto.layout(G), color_by="value").save(tmp_path / "saved.html")
    assert (tmp_path / "saved.html").read_text() == page


def test_chromium_draws_the_view_inside_the_output_cell(cells, tmp_path):
    node, modules = os.environ.get("VELTO_NODE"), os.environ.get("VELTO_NODE_MODULES")
    if not node or not modules:
        pytest.skip("VELTO_NODE and VELTO_NODE_MODULES name no node and npm packages (ctest sets them)")
    frame, _ = shown_page(cells[1])
    host = tmp_path / "notebook.html"
    host.write_text(f"<!DOCTYPE html><html><body>{frame}</body></html>")
    opened = subprocess.run([node, os.path.join(os.path.dirname(__file__), "open_view.mjs"),
                             str(host)], capture_output=True, text=True, timeout=120)
    assert opened.returncode == 0, opened.stderr
    shown = json.loads(opened.stdout)
    if "skipped" in shown:
        pytest.skip(shown["skipped"])
    assert shown["ready"] == "true" and shown["problems"] == []
    assert (shown["nodes"], shown["edges"]) == (115, 613)
    assert sorted(shown["legend"], key=int) == [str(v) for v in range(12)]
    assert shown["width"] > 500  # the frame's width, not a collapsed one
    assert not shown["reportShown"]  # Python's page has no layout report, nor its heading


def test_draw_gives_a_figure(cells):
    assert any("image/png" in o.get("data", {}) for o in cells[2].outputs)
