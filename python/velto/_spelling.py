"""Parameter names as Python keywords, the nearest keyword to a misspelt
one, and the tool's messages in Python's spelling."""

import re

from . import _velto

# velto-layout's `-p "NAME=VALUE"` and its `"NAME"=VALUE` in warnings.
_OPTION = re.compile(r'-p "([^"=]+)=([^"]*)"')
_QUOTED_ASSIGNMENT = re.compile(r'"([^"]+)"=(\S+)')


def keyword(name):
    """The keyword of velto.layout that sets parameter `name`: blanks as underscores."""
    return name.replace(" ", "_")


def python_value(text):
    """A value text of the tool ("true", "2", "0.05") as Python writes it."""
    return {"true": "True", "false": "False"}.get(text, text)


def in_python_spelling(message):
    """`message` of the tool with its parameter assignments as keywords."""
    message = _OPTION.sub(lambda m: f"{keyword(m[1])}={python_value(m[2])}", message)
    return _QUOTED_ASSIGNMENT.sub(lambda m: f"{keyword(m[1])}={python_value(m[2])}", message)


def did_you_mean(word, choices):
    """' (did you mean "x"?)' for the choice nearest to `word`, or '': the rule
    velto-layout answers misspelt names with."""
    nearest = _velto.nearest_name(word, list(choices))
    return f' (did you mean "{nearest}"?)' if nearest else ""
