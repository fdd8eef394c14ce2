#!/usr/bin/env python3
"""scripts/check-alone on a throwaway checkout whose build compiles three sources
in one batch: a source that builds only after its neighbour's include fails the
check when it changed in the commits of the six hours before HEAD's, or a header it
includes lost an include then, or its form a widget, and always with --all; one
changed earlier is left to --all; a header changed then is compiled by itself;
sources that include what they use pass."""
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-alone"
# Git's name for a tree without files: everything in the checkout changed since it.
EMPTY_TREE = "4b825dc642cb6eb9a060e54bf8d69288fbee4904"

# The batch's first source includes <vector>; the ones after it may lean on that.
SELF_CONTAINED = {
    "lib/First.cpp": "#include <vector>\nstd::vector<int> first;\n",
    "lib/Second.cpp": '#include "lib/Second.h"\nstd::vector<int> second;\n',
    "lib/Second.h": "#include <vector>\n",
    "lib/Third.cpp": "#include <string>\nstd::string third;\n",
}
LEANING_SOURCE = {**SELF_CONTAINED, "lib/Second.cpp": "std::vector<int> second;\n"}
LEANING_HEADER = {**SELF_CONTAINED, "lib/Second.h": "std::vector<int> fromHeader();\n"}
# The header still includes what it uses itself, but no longer what its source leant on.
NARROWED_HEADER = {"lib/Second.h": "#include <string>\nstd::string fromHeader();\n"}
# A source that uses what its form's made header includes for one of the form's widgets,
# and the form without that widget: the header made from it no longer includes <vector>.
FORM_SOURCE = {**SELF_CONTAINED, "lib/Second.cpp": '#include "ui_Second.h"\nstd::vector<int> second;\n',
               "forms/Second.ui": '<ui><widget class="QWidget"><widget class="QListView"/></widget></ui>\n'}
FORM_WITHOUT_WIDGET = {"forms/Second.ui": '<ui><widget class="QWidget"/></ui>\n'}


class CheckAloneTree:
    """A throwaway checkout with the check, its files committed in three commits (the first
    two days before the others), and a build folder whose compile commands name one batch
    of lib/'s three sources."""

    def __init__(self, before, after, last=None, made=None):
        self.folder = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.folder.name)
        (self.root / "scripts").mkdir()
        shutil.copy(CHECKER, self.root / "scripts" / "check-alone")
        self.git("init", "-q")
        for files, date in ((before, "2026-01-01T12:00:00"), (after, "2026-01-03T12:00:00"),
                            (last or {}, "2026-01-03T13:00:00")):
            self.write(files)
            self.git("add", "-A")
            self.git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-q", "--allow-empty", "-m", "files",
                     "--date", date, environment={"GIT_COMMITTER_DATE": date})
        build = self.root / "build"
        build.mkdir()
        # What the build makes (a form's header), found on the include path as the build's are.
        for name, text in (made or {}).items():
            (build / name).write_text(text, encoding="utf-8")
        (build / "lib_batch0.cpp").write_text(
            "".join(f'#include "lib/{name}.cpp"\n' for name in ("First", "Second", "Third")), encoding="utf-8")
        command = f"c++ -I{self.root} -I{build} -std=c++17 -o lib_batch0.cpp.o -c {build / 'lib_batch0.cpp'}"
        (build / "compile_commands.json").write_text(
            json.dumps([{"directory": str(build), "command": command, "file": str(build / "lib_batch0.cpp")}]),
            encoding="utf-8")

    def write(self, files):
        for path, text in files.items():
            (self.root / path).parent.mkdir(parents=True, exist_ok=True)
            (self.root / path).write_text(text, encoding="utf-8")

    def git(self, *arguments, environment=None):
        subprocess.run(["git", *arguments], cwd=self.root, check=True, capture_output=True,
                       env={**os.environ, **(environment or {})})

    def run(self, *arguments):
        return subprocess.run([sys.executable, str(self.root / "scripts" / "check-alone"), str(self.root / "build"),
                               *arguments], cwd=self.root, capture_output=True, text=True)

    def close(self):
        self.folder.cleanup()


class TestCheckAlone(unittest.TestCase):
    def test_sources_alone(self):
        # name: (files of the first commit, of the second, uncommitted files, arguments, the source named or None);
        # a third commit an hour after the second changes nothing the batch reads.
        cases = {
            "a source leaning on its neighbour, all checked": (LEANING_SOURCE, {}, {}, ["--all"], "lib/Second.cpp"),
            "a source leaning on its neighbour, changed": (
                SELF_CONTAINED, {"lib/Second.cpp": LEANING_SOURCE["lib/Second.cpp"]}, {}, [], "lib/Second.cpp"),
            "a header leaning on the neighbour, changed": (
                SELF_CONTAINED, {"lib/Second.h": LEANING_HEADER["lib/Second.h"]}, {}, [], "lib/Second.h"),
            "a header leaning on the neighbour, not committed yet": (
                SELF_CONTAINED, {}, {"lib/Second.h": LEANING_HEADER["lib/Second.h"]}, [], "lib/Second.h"),
            "a header that no longer includes what its source leant on": (
                SELF_CONTAINED, NARROWED_HEADER, {}, [], "lib/Second.cpp"),
            "a leaning source committed first, since the empty tree": (
                LEANING_SOURCE, {"lib/Third.cpp": "#include <string>\n"}, {}, ["--since", EMPTY_TREE],
                "lib/Second.cpp"),
            "a form that lost a widget its source leant on": (FORM_SOURCE, FORM_WITHOUT_WIDGET, {}, [], "lib/Second.cpp"),
            "a leaning source committed two days before is left to --all": (
                LEANING_SOURCE, {"lib/Third.cpp": "#include <string>\n"}, {}, [], None),
            "every source includes what it uses": (SELF_CONTAINED, {}, {}, ["--all"], None),
            "a change that includes what it uses": (
                SELF_CONTAINED, {"lib/Second.h": "#include <vector>\n#include <map>\n"}, {}, [], None),
        }
        for name, (before, after, uncommitted, arguments, culprit) in cases.items():
            with self.subTest(name):
                tree = CheckAloneTree(before, after, {"README": "a later commit\n"}, {"ui_Second.h": ""})
                self.addCleanup(tree.close)
                tree.write(uncommitted)
                result = tree.run(*arguments)
                output = result.stdout + result.stderr
                if culprit is None:
                    self.assertEqual(result.returncode, 0, output)
                else:
                    self.assertEqual(result.returncode, 1, output)
                    self.assertIn(f"{tree.root / culprit} does not compile by itself", output)


if __name__ == "__main__":
    unittest.main()
