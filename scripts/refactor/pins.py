#!/usr/bin/env python3
"""Turns the boolean tail of the layout helper's calls into named pins.

    setPosition(node, x, y, false, true, true)  ->  place(node, x, y, Pin::Bottom | Pin::Left)
    setPositionWithRetainOffset(node, x, y, true, false)
                                                ->  placeToVisibleEdge(node, x, y, Pin::Top)

Only calls written through the helper's class (`STVisibleRect::` or
`ScreenLayout::`, with or without `namespaceST::`) are touched, and only when
every flag is a literal true/false; anything else is listed and left as it is.
Once no boolean call is left in the tree, the boolean form itself is taken out
of the helper. Running it again changes nothing.

Usage: scripts/refactor/pins.py [--check] [--root DIR]
  --check   report what would change, write nothing; exit 1 if anything would
"""
import argparse
import pathlib
import re
import subprocess
import sys

SCAN_DIRS = ("Classes", "tests", "app", "bench")
HELPER_FILES = ("Classes/util/STVisibleRect", "Classes/util/ScreenLayout")
CALL = re.compile(
    r"\b((?:namespaceST::)?(?:STVisibleRect|ScreenLayout)::)"
    r"(setPositionWithRetainOffset|setPosition)\s*\(")
NEW_NAME = {"setPosition": "place", "setPositionWithRetainOffset": "placeToVisibleEdge"}
FLAG_NAMES = {"setPosition": ("Top", "Bottom", "Left"),
              "setPositionWithRetainOffset": ("Top", "Bottom")}
COLUMN_LIMIT = 100


def tracked_files(root):
    out = subprocess.run(["git", "ls-files", "--", *SCAN_DIRS], cwd=root, check=True,
                         capture_output=True, text=True).stdout.split()
    return [root / f for f in out if f.endswith((".cpp", ".h"))]


def split_args(text, start):
    """Top-level arguments of the call whose '(' is at text[start-1].

    Returns (args, index just past ')') or None when the parentheses never
    close or a comment sits inside the argument list."""
    depth = 0
    args, cur = [], []
    i = start
    while i < len(text):
        ch = text[i]
        if ch in "\"'":
            j = i + 1
            while j < len(text) and text[j] != ch:
                j += 2 if text[j] == "\\" else 1
            cur.append(text[i:j + 1])
            i = j + 1
            continue
        if text.startswith("//", i) or text.startswith("/*", i):
            return None
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            if depth == 0:
                args.append("".join(cur).strip())
                return args, i + 1
            depth -= 1
        elif ch == "," and depth == 0:
            args.append("".join(cur).strip())
            cur = []
            i += 1
            continue
        cur.append(ch)
        i += 1
    return None


def pin_expression(method, flags):
    names = [name for name, on in zip(FLAG_NAMES[method], flags) if on]
    return " | ".join("Pin::" + n for n in names)


def line_start(text, pos):
    return text.rfind("\n", 0, pos) + 1


def format_call(prefix, method, args, pins, indent_col):
    parts = list(args[:3]) + ([pins] if pins else [])
    head = f"{prefix}{NEW_NAME[method]}("
    one_line = head + ", ".join(parts) + ")"
    if indent_col + len(one_line) + 1 <= COLUMN_LIMIT:
        return one_line
    # Break after the coordinates, the continuation lined up under the first
    # argument as clang-format would.
    pad = " " * (indent_col + len(head))
    return head + ", ".join(parts[:3]) + ",\n" + pad + ", ".join(parts[3:]) + ")"


def convert_text(text, path, problems):
    out, pos, changes = [], 0, 0
    for m in CALL.finditer(text):
        if m.start() < pos:
            continue
        prefix, method = m.group(1), m.group(2)
        # The helper's own definitions ("void STVisibleRect::setPosition(engine::Node* ...").
        if re.search(r"\bvoid\s+$", text[line_start(text, m.start()):m.start()]):
            continue
        lineno = text.count("\n", 0, m.start()) + 1
        parsed = split_args(text, m.end())
        if parsed is None:
            problems.append(f"{path}:{lineno}: cannot read the arguments; left as it is")
            continue
        args, end = parsed
        flag_count = len(FLAG_NAMES[method])
        if not 3 <= len(args) <= 3 + flag_count:
            problems.append(f"{path}:{lineno}: {len(args)} arguments to {method}; left as it is")
            continue
        flags = []
        for a in args[3:]:
            if a not in ("true", "false"):
                flags = None
                break
            flags.append(a == "true")
        if flags is None:
            call = re.sub(r"\s+", " ", text[m.start():end])
            problems.append(f"{path}:{lineno}: flags are not literal true/false: {call}")
            continue
        flags += [False] * (flag_count - len(flags))
        indent_col = m.start() - line_start(text, m.start())
        out.append(text[pos:m.start()])
        out.append(format_call(prefix, method, args, pin_expression(method, flags), indent_col))
        pos = end
        changes += 1
    out.append(text[pos:])
    return "".join(out), changes


BOOLEAN_DECLS = re.compile(
    r"\n[ \t]*// The older boolean form[^\n]*\n(?:[ \t]*//[^\n]*\n)*"
    r"(?:[ \t]*static void (?:setPosition|setPositionWithRetainOffset)\([^;]*\);\n)+")
BOOLEAN_DEF = re.compile(r"\nvoid \w+::(?:setPositionWithRetainOffset|setPosition)\(engine::Node\*")


def drop_boolean_form(root, write, report, problems):
    for stem in HELPER_FILES:
        header, source = root / (stem + ".h"), root / (stem + ".cpp")
        if not header.exists():
            continue
        h = header.read_text()
        h2 = BOOLEAN_DECLS.sub("", h)
        if re.search(r"static void (setPosition|setPositionWithRetainOffset)\(", h2):
            problems.append(f"{header}: a boolean declaration is left that this tool does not "
                            "recognise; take it out by hand")
        c = source.read_text() if source.exists() else ""
        c2 = c
        while True:
            m = BOOLEAN_DEF.search(c2)
            if not m:
                break
            brace = c2.index("{", m.end())
            depth, i = 0, brace
            while True:
                if c2[i] == "{":
                    depth += 1
                elif c2[i] == "}":
                    depth -= 1
                    if depth == 0:
                        break
                i += 1
            end = i + 1
            while end < len(c2) and c2[end] == "\n":
                end += 1
            c2 = c2[:m.start() + 1] + c2[end:]
        if h2 != h or c2 != c:
            report.append(f"removed the boolean form from {header.name} and {source.name}")
            if write:
                header.write_text(h2)
                source.write_text(c2)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--root", default=pathlib.Path(__file__).resolve().parents[2])
    opts = ap.parse_args()
    root = pathlib.Path(opts.root)
    problems, report, total = [], [], 0
    for path in tracked_files(root):
        text = path.read_text()
        new, n = convert_text(text, path.relative_to(root), problems)
        if n:
            total += n
            report.append(f"{path.relative_to(root)}: {n} call(s)")
            if not opts.check:
                path.write_text(new)
    remaining = [p for p in problems if "left as it is" in p or "not literal" in p]
    if not remaining:
        drop_boolean_form(root, not opts.check, report, problems)
    else:
        report.append("the boolean form stays in the helper while calls above still use it")
    print(f"pins: {total} call(s) converted")
    for line in report:
        print("  " + line)
    for line in problems:
        print("  COULD NOT CONVERT " + line)
    if opts.check and (total or any(r.startswith("removed") for r in report)):
        return 1
    return 2 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
