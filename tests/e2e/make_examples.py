#!/usr/bin/env python3
"""Makes the example project in examples/ with the editor, driven as a user drives it.

usage: tests/e2e/make_examples.py build/bin/velmo-editor [FOLDER]

FOLDER is examples/ unless given. The editor runs on a headless display, on a profile of its own.
"""

import os
import sys
import tempfile

import desktop
import sample
import scenarios


def main(program, folder):
    folder = os.path.abspath(folder)
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="velmo-examples-") as work:
        environment = sample.make_profile(os.path.join(work, "profile"))
        screen = desktop.Desktop()
        try:
            with open(os.path.join(work, "editor.log"), "w") as log:
                editor = scenarios.start(screen, program, environment, [], log, "Untitled1")
                try:
                    scenarios.author_list(editor)
                    editor.save_as(os.path.join(folder, "authors.vaf"))
                    editor.key("ctrl+n")
                    editor.wait_title("[Untitled2]")
                    scenarios.book_catalogue(editor)
                    editor.save_as(os.path.join(folder, "catalogue.vaf"))
                    editor.menu("f", "w")  # File > New Project...
                    editor.choose_file("Create a Project File",
                                       [os.path.join(folder, "bookshop.vep")])
                    editor.menu("f", "d")  # File > Add Files to Project...
                    editor.choose_file("Add Files into Project",
                                       [os.path.join(folder, name)
                                        for name in ("authors.vaf", "catalogue.vaf")])
                    editor.menu("f", "r")  # File > Save Project
                    code = editor.exit()
                except BaseException:
                    editor.keep_evidence("make-examples-failure.png")
                    raise
                finally:
                    editor.kill()
        finally:
            screen.close()
    if code != 0:
        sys.exit("the editor ended with %d" % code)


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip())
    main(os.path.abspath(sys.argv[1]),
         sys.argv[2] if len(sys.argv) == 3 else sample.EXAMPLES)
