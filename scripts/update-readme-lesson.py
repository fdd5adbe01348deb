#!/usr/bin/env python3
"""Runs the README's lesson from the command line and writes what each command
prints into its "#>" lines, after a change that alters the numbers on purpose
(the test app.ReadmeLesson then holds the README to them).

Usage: scripts/update-readme-lesson.py [--build build]
"""
import argparse
import os
import subprocess
import sys
import tempfile

HEADING = "### The lesson from the command line"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default="build")
    a = p.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(os.path.join(root, a.build))
    readme = os.path.join(root, "README.md")
    lines = open(readme, encoding="utf-8").read().split("\n")
    env = dict(os.environ, PATH=os.pathsep.join([os.path.join(build, "app/zarn-sim"), os.path.join(build, "app/zarn-cli"),
                                                 os.environ.get("PATH", "")]))
    out, in_block, in_lesson = [], False, False
    with tempfile.TemporaryDirectory() as folder:
        for line in lines:
            if line.startswith("#") and not line.startswith("#>") and not in_block:
                in_lesson = line == HEADING
            if in_lesson and line == "```sh":
                in_block = True
            elif in_block and line == "```":
                in_block = False
            elif in_block:
                if line.startswith("#> "):
                    continue
                out.append(line)
                r = subprocess.run(["bash", "-c", line], cwd=folder, env=env, capture_output=True, text=True)
                if r.returncode != 0:
                    sys.exit("%s\nexit %d: %s" % (line, r.returncode, r.stderr))
                out.extend("#> " + l for l in r.stdout.splitlines())
                continue
            out.append(line)
    open(readme, "w", encoding="utf-8").write("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
