#!/usr/bin/env python3
"""scripts/failed-tests on the logs of real ctest runs in a throwaway project: it
names the failures of the run it is pointed at, never those of an earlier run, and
says how to call it when it is called wrongly."""
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "failed-tests"

# Lesson fails, as a QtTest class does, while FAIL_LESSON is set when ctest runs;
# Encoding, whose passes read like the end of a run, hangs past its time limit while
# HANG_ENCODING is set; Quick always passes.
PROJECT = """cmake_minimum_required(VERSION 3.16)
project(throwaway NONE)
enable_testing()
add_test(NAME Quick COMMAND sh -c "echo PASS")
add_test(NAME Lesson COMMAND sh -c "echo 'FAIL!  : Lesson::plays() picture is black'; \
echo '   Loc: [TestLesson.cpp(42)]'; test -z \\"$FAIL_LESSON\\"")
add_test(NAME Encoding COMMAND sh -c "echo 'PASS   : Encoding::scrambles()'; \
echo 'PASS   : Encoding::cleanupTestCase()'; test -z \\"$HANG_ENCODING\\" || exec sleep 60")
set_tests_properties(Encoding PROPERTIES TIMEOUT 2)
"""


class TestFailedTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        source = pathlib.Path(cls.folder.name)
        (source / "CMakeLists.txt").write_text(PROJECT, encoding="utf-8")
        cls.build = source / "build"
        subprocess.run(["cmake", "-S", str(source), "-B", str(cls.build)], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def setUp(self):
        # Each case starts where ctest has not run yet.
        shutil.rmtree(self.build / "Testing", ignore_errors=True)

    def ctest(self, fail, hang=False):
        environment = dict(os.environ)
        environment.pop("FAIL_LESSON", None)
        environment.pop("HANG_ENCODING", None)
        if fail:
            environment["FAIL_LESSON"] = "1"
        if hang:
            environment["HANG_ENCODING"] = "1"
        subprocess.run(["ctest"], cwd=self.build, env=environment, capture_output=True)

    def failed_tests(self, *arguments):
        return subprocess.run([str(SCRIPT), *arguments], capture_output=True, text=True)

    def test_a_failed_run_names_its_failures_and_why(self):
        self.ctest(fail=True)
        result = self.failed_tests(str(self.build))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("--- Lesson\n", result.stdout)
        self.assertIn("FAIL!  : Lesson::plays() picture is black", result.stdout)
        self.assertIn("Loc: [TestLesson.cpp(42)]", result.stdout)
        self.assertNotIn("Quick", result.stdout)
        self.assertNotIn("Encoding", result.stdout)
        self.assertNotIn("time limit", result.stdout)

    def test_a_test_stopped_at_its_time_limit_is_said_so_before_its_last_lines(self):
        self.ctest(fail=True, hang=True)
        log = self.build / "Testing" / "Temporary" / "LastTest.log"
        written = log.read_text(encoding="utf-8")
        # Rewritten, the log keeps its time, which tells it from an earlier run's.
        times = log.stat()
        encoding = written.index("Test: Encoding\n")
        # On a busy machine ctest writes a little less than the limit for a test it stopped.
        busy = written[:encoding] + re.sub(r"Test time = +[0-9.]+ sec", "Test time =   1.99 sec",
                                           written[encoding:], count=1)
        for name, text in {"as ctest wrote it": written, "on a busy machine": busy}.items():
            with self.subTest(name):
                log.write_text(text, encoding="utf-8")
                os.utime(log, ns=(times.st_atime_ns, times.st_mtime_ns))
                result = self.failed_tests(str(self.build))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(
                    "--- Encoding\nEncoding: stopped at its time limit of 2 s\n"
                    "PASS   : Encoding::scrambles()\nPASS   : Encoding::cleanupTestCase()\n",
                    result.stdout,
                )
                # The test that failed by itself, beside it, is not said to have been stopped.
                lesson = result.stdout[result.stdout.index("--- Lesson\n") :].split("--- Encoding")[0]
                self.assertIn("FAIL!  : Lesson::plays() picture is black", lesson)
                self.assertNotIn("time limit", lesson)

    def test_a_passing_run_after_a_failed_one_names_nothing(self):
        self.ctest(fail=True)
        self.ctest(fail=False)
        result = self.failed_tests(str(self.build))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, f"=== no test failed in the last ctest run in {self.build}\n")

    def test_called_wrongly_it_says_how_to_call_it(self):
        cases = {
            "no argument": [],
            "two arguments": [str(self.build), str(self.build)],
            "a folder where ctest has not run": [str(self.build)],
        }
        for name, arguments in cases.items():
            with self.subTest(name):
                result = self.failed_tests(*arguments)
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                self.assertIn("usage: scripts/failed-tests <build folder>", result.stderr)
                self.assertNotIn("unbound variable", result.stderr)
                self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main()
