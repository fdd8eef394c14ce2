#!/usr/bin/env python3
"""scripts/check-layers on a throwaway tree: each include spelling the compiler
accepts that reaches a higher folder fails the check, and includes of the same
or lower folders pass."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers"

# Files every tree holds, so that relative includes name files that exist.
BASE_FILES = {
    "app/MainWidget.h": "",
    "core/Low.h": "",
    "video/Engine.h": "",
    "video/ui/Player.h": "",
}


class Link:
    """A symbolic link in a tree, to a path relative to the link's folder."""

    def __init__(self, target):
        self.target = target


class CheckLayersTree:
    """A throwaway checkout holding the check and the files given; "{root}" in
    a file's text stands for the checkout's folder, "{name}" for its name."""

    def __init__(self, files):
        self.folder = tempfile.TemporaryDirectory()
        root = pathlib.Path(self.folder.name)
        (root / "scripts").mkdir()
        shutil.copy(CHECKER, root / "scripts" / "check-layers")
        for path, text in {**BASE_FILES, **files}.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            if isinstance(text, Link):
                (root / path).symlink_to(text.target)
            else:
                text = text.replace("{root}", str(root)).replace("{name}", root.name)
                (root / path).write_text(text, encoding="utf-8")
        subprocess.run(["git", "init", "-q"], cwd=root, check=True)
        self.root = root

    def run(self):
        return subprocess.run([sys.executable, str(self.root / "scripts" / "check-layers")], cwd=self.root,
                              capture_output=True, text=True)

    def close(self):
        self.folder.cleanup()


def form(header):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n <customwidgets>\n  <customwidget>\n'
            f'   <class>Promoted</class>\n   <extends>QWidget</extends>\n   <header>{header}</header>\n'
            '  </customwidget>\n </customwidgets>\n</ui>\n')


class TestCheckLayers(unittest.TestCase):
    def check(self, files):
        tree = CheckLayersTree(files)
        self.addCleanup(tree.close)
        return tree.run()

    def test_include_of_a_higher_folder_fails_in_every_spelling(self):
        # name: (the file the fault names, the tree's files)
        cases = {
            "quoted from the top": ("core/Low.cpp", {"core/Low.cpp": '#include "app/MainWidget.h"\n'}),
            "angle brackets": ("core/Low.cpp", {"core/Low.cpp": "#include <app/MainWidget.h>\n"}),
            "angle brackets, spaced": ("core/Low.cpp", {"core/Low.cpp": "  #  include<app/MainWidget.h>\n"}),
            "relative to the file": ("core/Low.cpp", {"core/Low.cpp": '#include "../app/MainWidget.h"\n'}),
            "relative, angle brackets": ("core/Low.cpp", {"core/Low.cpp": "#include <../app/MainWidget.h>\n"}),
            "relative through ./": ("core/Low.cpp", {"core/Low.cpp": '#include "./../app/MainWidget.h"\n'}),
            "a folder below the file's": ("video/Engine.cpp", {"video/Engine.cpp": '#include "ui/Player.h"\n'}),
            "through a form, from the top": ("core/Low.cpp", {"core/Low.cpp": '#include "ui_Low.h"\n',
                                                              "forms/Low.ui": form("app/MainWidget.h")}),
            "through a form, relative": ("core/Low.cpp", {"core/Low.cpp": "#include <ui_Low.h>\n",
                                                          "forms/Low.ui": form("../app/MainWidget.h")}),
            "split over two lines": ("core/Low.cpp", {"core/Low.cpp": '#include \\\n"app/MainWidget.h"\n'}),
            "split inside the directive": ("core/Low.cpp", {"core/Low.cpp": '#inc\\\nlude "app/MainWidget.h"\n'}),
            "in a .inl of the folder": ("core/Detail.inl", {"core/Detail.inl": '#include "../app/MainWidget.h"\n'}),
            "in an included file of any ending": ("core/Low.txt", {"core/Low.cpp": '#include "Low.txt"\n',
                                                                   "core/Low.txt": '#include "app/MainWidget.h"\n'}),
            "through a macro": ("core/Low.cpp", {"core/Low.cpp": '#define HEADER "app/MainWidget.h"\n#include HEADER\n'}),
            # Not beside the file, so the top folder's.
            "./ from the top": ("core/Low.cpp", {"core/Low.cpp": '#include "./app/MainWidget.h"\n'}),
            "./ in angle brackets": ("core/Low.cpp", {"core/Low.cpp": "#include <./app/MainWidget.h>\n"}),
            "the digraph %:": ("core/Low.cpp", {"core/Low.cpp": '%:include "app/MainWidget.h"\n'}),
            "a comment inside the directive": ("core/Low.cpp", {"core/Low.cpp": '#/**/include "app/MainWidget.h"\n'}),
            "a comment over two lines inside": ("core/Low.cpp", {
                "core/Low.cpp": '#/*\n*/include "app/MainWidget.h"\n'}),
            "a comment before it on its line": ("core/Low.cpp", {
                "core/Low.cpp": '/* x */ #include "app/MainWidget.h"\n'}),
            "after a string holding a comment's start": ("core/Low.cpp", {
                "core/Low.cpp": 'const char *s = "/*";\n#include "app/MainWidget.h"\n// */\n'}),
            "after an apostrophe left open": ("core/Low.cpp", {
                "core/Low.cpp": "#if 0\ndon't\n#endif\n#include \"app/MainWidget.h\"\n"}),
            "the trigraph ??= (with -trigraphs)": ("core/Low.cpp", {"core/Low.cpp": '??=include "app/MainWidget.h"\n'}),
            "#import": ("core/Low.cpp", {"core/Low.cpp": '#import "app/MainWidget.h"\n'}),
            # The compiler skips a UTF-8 byte-order mark at the start of a file.
            "after a byte-order mark": ("core/Low.cpp", {"core/Low.cpp": '\ufeff#include "app/MainWidget.h"\n'}),
            ".. inside the path": ("core/Low.cpp", {"core/Low.cpp": "#include <core/../app/MainWidget.h>\n"}),
            "a doubled slash": ("core/Low.cpp", {"core/Low.cpp": '#include "app//MainWidget.h"\n'}),
            "a doubled slash in angle brackets": ("core/Low.cpp", {"core/Low.cpp": "#include <app//MainWidget.h>\n"}),
            "an absolute path": ("core/Low.cpp", {"core/Low.cpp": '#include "{root}/app/MainWidget.h"\n'}),
            "out of the checkout and back": ("core/Low.cpp", {
                "core/Low.cpp": '#include "../../{name}/app/MainWidget.h"\n'}),
            "a link to a higher folder": ("core/Low.cpp", {"core/Low.cpp": '#include "Link.h"\n',
                                                           "core/Link.h": Link("../app/MainWidget.h")}),
        }
        for name, (culprit, files) in cases.items():
            with self.subTest(name):
                result = self.check(files)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(culprit + " ", result.stdout)

    def test_include_of_the_same_or_a_lower_folder_passes(self):
        cases = {
            "lower, relative": {"app/Main.cpp": '#include "../core/Low.h"\n'},
            "lower, angle brackets": {"app/Main.cpp": "#include <core/Low.h>\n#include <QObject>\n"},
            "lower, from a sub-folder": {"video/ui/Player.cpp": '#include "../Engine.h"\n#include "Player.h"\n'},
            "through a form": {"app/Main.cpp": '#include "ui_Main.h"\n', "forms/Main.ui": form("../core/Low.h")},
            "lower, split over two lines": {"app/Main.cpp": '#include \\\n"core/Low.h"\n'},
            "lower, in an included file": {"app/Main.cpp": '#include "Main.txt"\n',
                                           "app/Main.txt": '#include "core/Low.h"\n'},
            "a comment that says include": {"core/Low.cpp": "// #include app/MainWidget.h\n",
                                            "core/CMakeLists.txt": "# include the sources\n"},
            "an include inside a block comment": {"core/Low.cpp": '/*\n#include "app/MainWidget.h"\n*/\n'},
            "an include inside a raw string": {"core/Low.cpp": 'auto s = R"x(\n#include "app/MainWidget.h"\n)x";\n'},
            "./ beside the file": {"core/Low.cpp": '#include "./Low.h"\n'},
            # The compiler takes the file beside the including one before the top folder's.
            "a name found beside the file first": {"core/Low.cpp": '#include "video/Engine.h"\n',
                                                   "core/video/Engine.h": ""},
        }
        for name, files in cases.items():
            with self.subTest(name):
                result = self.check(files)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
