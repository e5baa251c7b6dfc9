"""The sample profile of examples/make-sample, for the tests."""

import os
import subprocess

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")


def make_profile(folder):
    """Makes the sample profile in folder; answers its environment."""
    made = subprocess.run([os.path.join(EXAMPLES, "make-sample"), folder], check=True,
                          capture_output=True, text=True).stdout
    return dict(line.split("=", 1) for line in made.splitlines() if "=" in line)


def run_file(testhost, environment, path, query="", post=None):
    """Runs an application file in the test host; answers the page and the errors."""
    command = [testhost, "run", path, "--query", query]
    if post is not None:
        command += ["--post", post]
    done = subprocess.run(command, env={**os.environ, **environment}, capture_output=True,
                          text=True, timeout=120)
    if done.returncode != 0:
        raise AssertionError("velmo-testhost failed: " + done.stderr)
    return done.stdout, done.stderr
