"""NetworkX's layout conventions on top of the algorithms' own results: seeds
as NetworkX takes them, rescaling (scale, center) and pinned nodes that keep
the exact positions they were given."""

import numbers
import random

import numpy as np

_SEED_TYPES = "an integer, a numpy.random.Generator, a numpy.random.RandomState, a random.Random"


def seed_value(seed):
    """The 64-bit seed of the host's random sequence for NetworkX's `seed`
    argument: an integer as given, a random generator drawn from once (as
    NetworkX's layouts draw from it), None one picked at random."""
    if seed is None:
        return random.SystemRandom().getrandbits(64)
    if isinstance(seed, np.random.Generator):
        return int(seed.integers(0, 2**64, dtype=np.uint64))
    if isinstance(seed, np.random.RandomState):
        return int(seed.randint(0, 2**64, dtype=np.uint64))
    if isinstance(seed, random.Random):
        return seed.getrandbits(64)
    if isinstance(seed, (bool, np.bool_)) or not isinstance(seed, numbers.Integral):
        raise TypeError(f"seed must be {_SEED_TYPES} or None, not {type(seed).__name__}")
    if not 0 <= seed < 2**64:
        raise ValueError(f"seed must be between 0 and 2**64 - 1, not {seed}")
    return int(seed)


def pinned_argument(pinned, fixed):
    """`pinned`, or NetworkX's name for it, `fixed`; not both."""
    if fixed is not None and pinned is not None:
        raise ValueError("pinned and fixed name the same nodes (fixed is NetworkX's name): "
                         "give one of them")
    return fixed if fixed is not None else pinned


def center_argument(center, dim):
    """(dim,) float64 of `center`, or None when not given."""
    if center is None:
        return None
    point = np.asarray(center, dtype=np.float64)
    if point.shape != (dim,) or not np.isfinite(point).all():
        raise ValueError(f"center must be {dim} finite numbers for dim={dim}, not {center!r}")
    return point


def scale_argument(scale):
    if scale is None:
        return None
    if isinstance(scale, (bool, np.bool_)) or not isinstance(scale, numbers.Real) \
            or not np.isfinite(scale):
        raise ValueError(f"scale must be a finite number or None, not {scale!r}")
    return float(scale)


def rescaled(positions, scale, center):
    """NetworkX's rescale_layout: the mean moved to `center` (the origin when
    only `scale` is given) and the largest coordinate distance from it made
    `scale`; without `scale` only moved. (n, dim) float64."""
    if scale is None and center is None:
        return positions
    if len(positions) == 0:
        return positions
    moved = positions - positions.mean(axis=0)
    if scale is not None:
        largest = np.abs(moved).max()
        if largest > 0:
            moved *= scale / largest
    return moved + (center if center is not None else 0.0)


# Start positions within this factor of the algorithm's own spread are at
# its scale already and used as they are, so that positions that came from a
# layout (even a short one) give the same run, bit for bit, as velto-layout
# --init --skip; NetworkX's layouts, a unit wide, are 50 times too small.
_SCALE_TOLERANCE = 10.0


def _spread(points):
    """Root-mean-square distance of `points` from their centroid."""
    if len(points) == 0:
        return 0.0
    return float(np.sqrt(((points - points.mean(axis=0)) ** 2).sum(axis=1).mean()))


def pinned_factor(start, natural, mask):
    """By how much to multiply the start positions (n, dim) so that the
    pinned nodes (mask) lie as far apart as the algorithm itself puts them
    (`natural`: its layout without pins). The spread of the pinned nodes, or
    of all nodes when fewer than two are pinned or they share one point; 1
    when the two already agree within a factor of _SCALE_TOLERANCE."""
    chosen = mask.astype(bool)
    given, own = _spread(start[chosen]), _spread(natural[chosen])
    if chosen.sum() < 2 or given == 0:
        given, own = _spread(start), _spread(natural)
    if given == 0 or own == 0:
        return 1.0
    factor = own / given
    return 1.0 if 1 / _SCALE_TOLERANCE <= factor <= _SCALE_TOLERANCE else factor
