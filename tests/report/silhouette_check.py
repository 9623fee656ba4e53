"""The report's silhouette against an independent computation with NumPy.

Lays out football with velto-layout, reads the positions back from the CSV
and the conferences from the GraphML, and computes the mean silhouette with
NumPy's pairwise distances; the two must agree to three decimals.
    python3 silhouette_check.py VELTO_LAYOUT GRAPHML
Exit status 77 (skipped) without NumPy.
"""
import csv
import json
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

try:
    import numpy as np
except ImportError:
    print("skipped: NumPy is not installed (bash scripts/deps.sh installs python3-numpy)")
    sys.exit(77)


def groups_of(graphml, attribute):
    """Node id -> value of a node attribute."""
    ns = {"g": "http://graphml.graphdrawing.org/xmlns"}
    root = ET.parse(graphml).getroot()
    key = next(k.get("id") for k in root.iterfind("g:key", ns)
               if k.get("for") == "node" and k.get("attr.name") == attribute)
    return {n.get("id"): d.text for n in root.iterfind(".//g:node", ns)
            for d in n.iterfind("g:data", ns) if d.get("key") == key}


def silhouette(points, labels):
    """Mean of (b - a) / max(a, b) over the nodes; 0 for a group of one."""
    distance = np.sqrt(((points[:, None, :] - points[None, :, :]) ** 2).sum(axis=2))
    values = sorted(set(labels))
    member = np.array([[label == v for v in values] for label in labels])
    sizes = member.sum(axis=0)
    sums = distance @ member
    scores = []
    for i, label in enumerate(labels):
        own = values.index(label)
        if sizes[own] < 2:
            scores.append(0.0)
            continue
        a = sums[i, own] / (sizes[own] - 1)
        b = min(sums[i, g] / sizes[g] for g in range(len(values)) if g != own)
        scores.append((b - a) / max(a, b) if max(a, b) > 0 else 0.0)
    return float(np.mean(scores))


def main(tool, graphml):
    with tempfile.TemporaryDirectory() as folder:
        positions, report = Path(folder, "p.csv"), Path(folder, "r.json")
        subprocess.run([tool, graphml, "-q", "-o", str(positions), "--groups", "value",
                        "--report", str(report)], check=True)
        with open(positions, newline="") as rows:
            table = list(csv.DictReader(rows))
        reported = json.loads(report.read_text())["groups"]["silhouette"]
    conference = groups_of(graphml, "value")
    points = np.array([[float(r["x"]), float(r["y"])] for r in table])
    independent = silhouette(points, [conference[r["id"]] for r in table])
    print(f"report {reported:.6f}, NumPy {independent:.6f}")
    if round(reported, 3) != round(independent, 3):
        print("the silhouettes differ in the first three decimals")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
