#!/usr/bin/env python3
"""The editor end to end, as a user works in it: on a headless display, it opens the example file
named on its command line, a Search Builder is made in it from columns dragged out of the data
source, its actions are built, the file is saved and the editor left with File > Exit. The saved
file then serves its pages from the database in the test host. A second run presses every button
of every toolbar the editor shows, wherever it is not greyed, and checks which are greyed. A third
turns the lock keys on and off and reads their panes in the status bar.

usage: editor_test.py build/bin/velmo-editor build/bin/velmo-testhost
"""

import os
import shutil
import sys
import tempfile
import unittest

import desktop
import editor as ed
import sample
import scenarios
import toolbar_walk

EDITOR = TESTHOST = None


class EditorTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="velmo-e2e-")
        self.environment = sample.make_profile(os.path.join(self.work, "profile"))
        self.file = os.path.join(self.work, "profile", "project", "authors.vaf")
        self.screen = desktop.Desktop()

    def tearDown(self):
        self.screen.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def start_editor(self, log):
        return scenarios.start(self.screen, EDITOR, self.environment, [self.file], log,
                               "authors.vaf")

    def run_to_the_end(self, log_path, steps, start=None):
        """Starts the editor (by start, given the log, when given), runs steps on it and leaves
        it; answers its exit code. A failure keeps a capture of the main window and prints the
        editor's log."""
        with open(log_path, "w") as log:
            editor = (start or self.start_editor)(log)
            try:
                steps(editor)
                return editor.exit()
            except BaseException:
                editor.keep_evidence("editor-e2e-failure.png")
                with open(log_path) as written:
                    sys.stderr.write(written.read())
                raise
            finally:
                editor.kill()

    def run_page(self, query="", post=None):
        page, errors = sample.run_file(TESTHOST, self.environment, self.file, query, post)
        self.assertEqual(errors, "")
        return page

    def test_a_search_builder_made_in_the_editor_serves_its_pages(self):
        before = os.path.getmtime(self.file)
        log_path = os.path.join(self.work, "editor.log")

        def steps(editor):
            scenarios.book_catalogue(editor)
            editor.save()

        code = self.run_to_the_end(log_path, steps)
        with open(log_path) as written:
            self.assertEqual(code, 0, written.read()[-6000:])
        self.assertGreater(os.path.getmtime(self.file), before)

        # The file keeps its Search of the authors, and the builder's chain answers below it.
        form = self.run_page()
        self.assertIn('<INPUT NAME="title"', form)

        listed = self.run_page("_function=list")
        self.assertIn("Herman Melville", listed)
        self.assertEqual(listed.count("_function=detail&books_uid1="), 10)

        found = self.run_page("_function=list", "title=Moby-Dick")
        self.assertIn(">Moby-Dick</A>", found)
        self.assertEqual(found.count("_function=detail&books_uid1="), 1)

        detail = self.run_page("_function=detail&books_uid1=10")
        for value in ("Moby-Dick", "1851", "9.99"):
            self.assertIn(value, detail)

    def test_every_toolbar_button_works_or_is_greyed(self):
        # Links and help pages go to the desktop's opener; this one writes down what it got.
        opener = os.path.join(self.work, "bin")
        opened = os.path.join(self.work, "opened.txt")
        os.makedirs(opener)
        with open(os.path.join(opener, "xdg-open"), "w") as script:
            script.write('#!/bin/sh\necho "$@" >> "%s"\n' % opened)
        os.chmod(os.path.join(opener, "xdg-open"), 0o755)
        self.environment["PATH"] = opener + os.pathsep + os.environ.get("PATH", "")

        def opened_links():
            if not os.path.exists(opened):
                return []
            with open(opened) as links:
                return links.read().split()

        def steps(editor):
            toolbar_walk.main_toolbars(editor, self.file, opened_links)
            toolbar_walk.palette(editor)
            toolbar_walk.search_builder(editor)
            toolbar_walk.record_builder(editor)
            toolbar_walk.sql_query(editor)
            toolbar_walk.without_documents(editor, self.file)

        log_path = os.path.join(self.work, "editor.log")
        code = self.run_to_the_end(log_path, steps)
        with open(log_path) as written:
            self.assertEqual(code, 0, written.read()[-6000:])

    def test_the_lock_key_panes_follow_the_keys(self):
        def start(log):
            return ed.Editor(self.screen, EDITOR, self.environment, [], log)

        def ink(editor):
            """The columns of the status bar's right end that hold text; the size grip at the
            corner is left out."""
            image = editor.capture()
            rows = range(image.height - 18, image.height - 3)
            return {x for x in range(image.width - 300, image.width - 20)
                    if any(max(image.pixel(x, y)) < 110 for y in rows)}

        def wait_ink(editor, what, test):
            """Waits until the text columns pass test, and answers them."""
            seen = []

            def probe():
                seen[:] = [ink(editor)]
                return test(seen[0])

            desktop.wait_for(what, probe)
            return seen[0]

        def steps(editor):
            blank = wait_ink(editor, "the lock panes to be blank", lambda found: True)
            editor.key("Caps_Lock")
            caps = wait_ink(editor, "the CAP pane", lambda found: found > blank) - blank
            editor.key("Caps_Lock")
            wait_ink(editor, "the CAP pane to go blank", lambda found: found == blank)
            editor.key("Num_Lock")
            num = wait_ink(editor, "the NUM pane", lambda found: found > blank) - blank
            editor.key("Num_Lock")
            wait_ink(editor, "the NUM pane to go blank", lambda found: found == blank)
            # The panes keep their places, CAP to the left of NUM.
            self.assertLess(max(caps), min(num))

        log_path = os.path.join(self.work, "editor.log")
        code = self.run_to_the_end(log_path, steps, start)
        with open(log_path) as written:
            self.assertEqual(code, 0, written.read()[-6000:])


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    TESTHOST = os.path.abspath(sys.argv.pop())
    EDITOR = os.path.abspath(sys.argv.pop())
    unittest.main(verbosity=2)
