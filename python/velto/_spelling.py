"""Parameter names as Python keywords, the nearest keyword to a misspelt
one, and the tool's messages in Python's spelling."""

import difflib
import re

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
    """' (did you mean "x"?)' for the choice nearest to `word`, or ''."""
    lowered = {c.lower(): c for c in choices}
    if word.lower() in lowered:
        return f' (did you mean "{lowered[word.lower()]}"?)'
    close = difflib.get_close_matches(word.lower(), list(lowered), n=1, cutoff=0.6)
    return f' (did you mean "{lowered[close[0]]}"?)' if close else ""
