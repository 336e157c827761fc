#!/usr/bin/env python3
"""The format and layering checks over small throwaway trees: each fault is
reported with its file (and line), the status says so, and a clean tree
passes."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK_LAYERS = ROOT / "scripts" / "check-layers"
CHECK_FORMAT = ROOT / "scripts" / "check-format"


def write(root, files):
    for rel, text in files.items():
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def run(*command, cwd=None):
    return subprocess.run([str(c) for c in command], cwd=cwd, capture_output=True, text=True)


class Layers(unittest.TestCase):
    def check(self, files):
        with tempfile.TemporaryDirectory() as tmp:
            write(pathlib.Path(tmp), files)
            return run(sys.executable, CHECK_LAYERS, tmp)

    def test_includes_against_the_layers_are_named_by_file_and_line(self):
        cases = [
            # (what, files, faults expected as "file:line" prefixes)
            ("downward includes pass",
             {"engine/media/sprite.cpp": '#include "engine/core/log.h"\n',
              "Classes/app/A.cpp": '#include "engine/widgets/menu.h"\n#include "host/host_services.h"\n',
              "app/main.cpp": '#include "Classes/app/A.h"\n'}, []),
            ("the game reaching into the runner",
             {"Classes/app/Factory.cpp": '// why\n#include "Classes/app/A.h"\n#include "app/runner/app_factory.h"\n'},
             ["Classes/app/Factory.cpp:3:"]),
            ("the core reaching into media, in a header",
             {"engine/nodes/node.h": '#pragma once\n#  include "engine/media/sprite.h"\n'},
             ["engine/nodes/node.h:2:"]),
            ("core folders use each other freely",
             {"engine/core/director.cpp": '#include "engine/actions/action_manager.h"\n#include "engine/nodes/layer.h"\n'}, []),
            ("the host knows no game",
             {"host/desktop/desktop_host.cpp": '#include "Classes/app/GameManager.h"\n'},
             ["host/desktop/desktop_host.cpp:1:"]),
            ("SDL stays out of the core and the game",
             {"engine/core/canvas.cpp": "#include <SDL.h>\n",
              "Classes/drive/Drive.cpp": "#include <SDL2/SDL_events.h>\n",
              "engine/media/sdl_canvas.cpp": "#include <SDL.h>\n"},
             ["Classes/drive/Drive.cpp:1:", "engine/core/canvas.cpp:1:"]),
            ("tests may include anything; nothing may include them",
             {"tests/game/t.cpp": '#include "app/runner/runner.h"\n',
              "engine/core/log.cpp": '#include "tests/game/game_test.h"\n'},
             ["engine/core/log.cpp:1:"]),
            ("a neighbour's header and system headers are not layers",
             {"engine/core/log.cpp": '#include "log.h"\n#include <vector>\n'}, []),
        ]
        for what, files, faults in cases:
            with self.subTest(what):
                result = self.check(files)
                reported = sorted(line for line in result.stdout.splitlines()
                                  if not line.startswith("check-layers:"))
                self.assertEqual(len(reported), len(faults), result.stdout)
                for line, prefix in zip(reported, faults):
                    self.assertTrue(line.startswith(prefix), line)
                self.assertEqual(result.returncode, 1 if faults else 0, result.stdout)

    def test_this_tree_keeps_its_layers(self):
        result = run(sys.executable, CHECK_LAYERS, ROOT)
        self.assertEqual(result.returncode, 0, result.stdout)


@unittest.skipUnless(shutil.which("clang-format-14"), "clang-format-14 missing")
class Format(unittest.TestCase):
    def test_an_unformatted_file_fails_with_the_command_that_fixes_it(self):
        with tempfile.TemporaryDirectory() as tmp:
            tree = pathlib.Path(tmp)
            shutil.copy(ROOT / ".clang-format", tree / ".clang-format")
            write(tree, {"engine/core/good.cpp": "int good() {\n    return 1;\n}\n",
                         "Classes/app/bad.cpp": "int  bad( ){return 2;}\n",
                         "notes.txt": "not  C++ ( ){}\n"})
            run("git", "init", "-q", cwd=tree)
            run("git", "add", ".", cwd=tree)
            result = run(CHECK_FORMAT, tree)
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            self.assertIn("  Classes/app/bad.cpp\n", result.stdout)
            self.assertNotIn("good.cpp", result.stdout)
            fix = result.stdout.strip().splitlines()[-1].strip()
            self.assertIn("clang-format-14 -i Classes/app/bad.cpp", fix)
            self.assertEqual(subprocess.run(fix, shell=True).returncode, 0)
            again = run(CHECK_FORMAT, tree)
            self.assertEqual(again.returncode, 0, again.stdout)
            self.assertEqual((tree / "Classes/app/bad.cpp").read_text(),
                             "int bad() {\n    return 2;\n}\n")


if __name__ == "__main__":
    unittest.main()
