#!/usr/bin/env python3
"""The example project serves its pages from the sample database in the test host.

usage: examples_test.py build/bin/velmo-testhost
"""

import os
import sys
import tempfile
import unittest

import sample

TESTHOST = None


class ExamplesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="velmo-examples-test-")
        cls.environment = sample.make_profile(os.path.join(cls.work.name, "profile"))
        cls.project = os.path.join(cls.work.name, "profile", "project")

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def run_page(self, name, query="", post=None):
        page, errors = sample.run_file(TESTHOST, self.environment,
                                       os.path.join(self.project, name), query, post)
        self.assertEqual(errors, "")
        return page

    def test_the_project_names_its_files(self):
        with open(os.path.join(self.project, "bookshop.vep"), "rb") as project:
            text = project.read()
        self.assertIn(b"SOURCE=:authors.vaf\r\n", text)
        self.assertIn(b"SOURCE=:catalogue.vaf\r\n", text)

    def test_authors_are_listed_by_name(self):
        page = "".join(self.run_page("authors.vaf").split("\n"))
        self.assertTrue(page.startswith("<H1>Authors</H1><UL><LI>Herman Melville (United States)"),
                        page)
        self.assertEqual(page.count("<LI>"), 6)
        self.assertLess(page.index("Leo Tolstoy"), page.index("Mark Twain"))

    def test_the_catalogue_searches_lists_and_shows_books(self):
        form = self.run_page("catalogue.vaf")
        self.assertIn('<INPUT NAME="title"', form)
        self.assertIn("_function=list", form)

        everything = self.run_page("catalogue.vaf", "_function=list")
        for title in ("Pride and Prejudice", "Moby-Dick", "War and Peace"):
            self.assertIn(">%s</A>" % title, everything)
        self.assertEqual(everything.count("_function=detail&books_uid1="), 10)
        # A list of one page names no total: the count is made only for lists that have pages.
        self.assertIn("<P>Matches 1 to 10.</P>", everything)

        found = self.run_page("catalogue.vaf", "_function=list", "title=Frankenstein")
        self.assertIn(">Frankenstein</A>", found)
        self.assertEqual(found.count("_function=detail"), 1)
        self.assertIn("<P>Matches 1 to 1.</P>", found)

        detail = self.run_page("catalogue.vaf", "_function=detail&books_uid1=7")
        for value in ("Frankenstein", "1818", "6.95"):
            self.assertIn(value, detail)
        self.assertNotIn("Emma", detail)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    TESTHOST = os.path.abspath(sys.argv.pop())
    unittest.main(verbosity=2)
