#!/usr/bin/env python3
"""cmake --install into a scratch prefix gives a working editor and an engine that a host links.

usage: install_test.py CMAKE BUILD_FOLDER CXX_COMPILER [LINK_FLAGS]

LINK_FLAGS are those that the installed libraries need of a program (the sanitizers).
"""

import os
import subprocess
import sys
import tempfile
import unittest

import desktop
import editor
import sample

CMAKE = BUILD = COMPILER = None
LINK_FLAGS = ""

HOST = r"""
#include <cstdio>
#include "metatags/engine_tables.h"
#include "metatags/tag_trie.h"
int main() {
  velmo::InitEngineTables();
  std::printf("%d\n", velmo::FindTagIndex("@ROWS").has_value());
  velmo::FreeEngineTables();
}
"""


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="velmo-install-")
        cls.prefix = os.path.join(cls.work.name, "prefix")
        subprocess.run([CMAKE, "--install", BUILD, "--prefix", cls.prefix], check=True,
                       capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def installed(self, *parts):
        path = os.path.join(self.prefix, *parts)
        self.assertTrue(os.path.exists(path), path)
        return path

    def test_the_desktop_finds_the_program_its_icon_and_its_file_types(self):
        with open(self.installed("share", "applications", "velmo-editor.desktop")) as entry:
            text = entry.read()
        self.assertIn("Exec=velmo-editor %f", text)
        self.assertIn("application/x-velmo-application-file;application/x-velmo-project;", text)
        self.installed("share", "icons", "hicolor", "scalable", "apps", "velmo-editor.svg")
        with open(self.installed("share", "mime", "packages", "velmo-editor.xml")) as types:
            text = types.read()
        for glob in ("*.vaf", "*.vep"):
            self.assertIn('<glob pattern="%s"/>' % glob, text)

    def test_the_installed_editor_runs_with_its_help_beside_it(self):
        program = os.path.realpath(self.installed("bin", "velmo-editor"))
        self.assertTrue(os.path.isfile(os.path.join(os.path.dirname(program), "help", "home.htm")))
        environment = sample.make_profile(os.path.join(self.work.name, "profile"))
        screen = desktop.Desktop()
        try:
            run = editor.Editor(screen, self.installed("bin", "velmo-editor"), environment,
                                [os.path.join(self.work.name, "profile", "project", "bookshop.vep")],
                                subprocess.DEVNULL)
            try:
                # F1 asks first whether a browser opens help pages, naming the installed page.
                run.key("F1")
                run.answer("^Velmo Editor Help$", "Escape")
                screen.wait_gone("^Velmo Editor Help$", pid=run.process.pid)
                self.assertEqual(run.exit(), 0)
            finally:
                run.kill()
        finally:
            screen.close()

    def test_a_host_program_builds_against_the_installed_engine(self):
        source = os.path.join(self.work.name, "host")
        os.makedirs(source)
        with open(os.path.join(source, "CMakeLists.txt"), "w") as lists:
            lists.write("cmake_minimum_required(VERSION 3.25)\nproject(host CXX)\n"
                        "set(CMAKE_CXX_STANDARD 20)\nfind_package(VelmoEngine 3 REQUIRED)\n"
                        "add_executable(host main.cpp)\n"
                        "target_link_libraries(host PRIVATE Velmo::velmo_engine)\n")
        with open(os.path.join(source, "main.cpp"), "w") as main:
            main.write(HOST)
        binary = os.path.join(self.work.name, "host-build")
        for command in ([CMAKE, "-S", source, "-B", binary, "-G", "Ninja",
                         "-DCMAKE_CXX_COMPILER=" + COMPILER, "-DCMAKE_PREFIX_PATH=" + self.prefix,
                         "-DCMAKE_EXE_LINKER_FLAGS=" + LINK_FLAGS],
                        [CMAKE, "--build", binary]):
            done = subprocess.run(command, capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        ran = subprocess.run([os.path.join(binary, "host")], capture_output=True, text=True)
        self.assertEqual(ran.stdout, "1\n")


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__.strip())
    if len(sys.argv) == 5:
        LINK_FLAGS = sys.argv.pop()
    COMPILER = sys.argv.pop()
    BUILD = os.path.abspath(sys.argv.pop())
    CMAKE = sys.argv.pop()
    unittest.main(verbosity=2)
