"""Shared fixtures: the tilpet command and its JSON answers."""
import json
import os
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))


@pytest.fixture(scope="session")
def command():
    path = os.environ.get("TILPET_COMMAND")
    if not path:
        pytest.skip("the tilpet command is not built (TILPET_BUILD_TOOLS=OFF)")
    return path


def run_json(command, *args):
    """The command's JSON answer for its arguments."""
    out = subprocess.run([command, *args, "--json"], check=True, capture_output=True, text=True)
    return json.loads(out.stdout)
