#!/usr/bin/env python3
"""Applies the game's rename tables: moves files, renames identifiers, drops
namespaces that hold nothing worth a name.

  moves.tsv    old path <TAB> new path         (git mv, and every mention of the
                                                old path follows, in includes too)
  renames.tsv  old <TAB> new [<TAB> options]   (whole identifiers only)

An identifier is renamed in code and comments of C++ files and in Markdown,
never inside a string literal (resource paths, log lines, class names in tree
dumps and event names stay as they are) unless the row says `strings`, and
even then only in literals that are not paths and only when no test or script
has the old word in a string of its own. Options (space separated):

  in=DIR[,DIR...]  rename only under these paths (default: every scanned path)
  strings          also inside string literals, as above
  shared           the new name already exists elsewhere and that is intended
                   (two names become one); without it such a row is skipped
  -                as the new name of a namespace: the namespace goes, with its
                   `using` lines and `ns::` qualifiers

Each run reports what it changed and what it would not touch, and a second run
changes nothing. Exit status: 0 done, 1 (--check) something would change,
2 something could not be converted (see the report).

Usage: scripts/refactor/rename.py [--check] [--root DIR] [--tables DIR]
"""
import argparse
import collections
import pathlib
import re
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
SCAN = ("Classes", "tests", "docs", "README.md", "app", "bench", "fuzz")
# Never renamed: the tools' own fixtures, and packages vendored for the browser tests.
SKIP = ("tests/refactor/", "node_modules/")
# Where a string literal naming an old word means a test or script relies on it.
MATCHERS = ("tests", "scripts")
CPP = (".cpp", ".h")
MARKDOWN = (".md",)
WORD = r"(?<![A-Za-z0-9_]){}(?![A-Za-z0-9_])"
COLUMN_LIMIT = 100  # .clang-format


def git(root, *args):
    return subprocess.run(["git", *args], cwd=root, check=True, capture_output=True,
                          text=True).stdout


def tracked(root, paths):
    return [f for f in git(root, "ls-files", "--", *paths).split()
            if not any(s in f for s in SKIP) and (root / f).is_file()]


TABLES = HERE  # --tables


def read_table(name, columns):
    rows = []
    for n, line in enumerate((TABLES / name).read_text().splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        cells = line.split("\t")
        if len(cells) < columns:
            sys.exit(f"{name}:{n}: expected {columns} tab-separated columns: {line!r}")
        rows.append((n, cells))
    return rows


Row = collections.namedtuple("Row", "line old new scope strings shared")


def parse_renames():
    rows = []
    for n, cells in read_table("renames.tsv", 2):
        old, new = cells[0].strip(), cells[1].strip()
        opts = cells[2].split() if len(cells) > 2 else []
        scope = None
        for o in opts:
            if o.startswith("in="):
                scope = tuple(o[3:].split(","))
            elif o not in ("strings", "shared"):
                sys.exit(f"renames.tsv:{n}: unknown option {o!r}")
        rows.append(Row(n, old, new, scope, "strings" in opts, "shared" in opts))
    return rows


# --- C++ segmentation: code, comments and literals kept apart ---------------

TOKEN = re.compile(r'''
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>R"(?P<delim>[^()\\\s]{0,16})\(.*?\)(?P=delim)")
  | (?P<string>"(?:\\.|[^"\\\n])*")
  | (?P<char>'(?:\\.|[^'\\\n])+')
''', re.S | re.X)


def segments(text):
    """(kind, text) pieces: 'code', 'comment' or 'string' (literals of any kind)."""
    pos = 0
    for m in TOKEN.finditer(text):
        # A ' between digits is a digit separator, not a character literal.
        if m.group("char") and m.start() > 0 and text[m.start() - 1].isalnum():
            continue
        if m.start() > pos:
            yield "code", text[pos:m.start()]
        yield ("comment" if m.group("comment") else "string"), m.group(0)
        pos = m.end()
    if pos < len(text):
        yield "code", text[pos:]


MD_QUOTED = re.compile(r'"[^"\n]*"')


def md_segments(text):
    """Markdown: a double-quoted span is a string (log lines, file names)."""
    pos = 0
    for m in MD_QUOTED.finditer(text):
        yield "code", text[pos:m.start()]
        yield "string", m.group(0)
        pos = m.end()
    yield "code", text[pos:]


def looks_like_path(literal):
    return "/" in literal or re.search(r"\.(png|jpg|plist|mp3|wav|ttf|json|txt)\b", literal)


def in_scope(path, scope):
    return scope is None or any(path == s or path.startswith(s.rstrip("/") + "/") for s in scope)


class Renamer:
    def __init__(self, root, check):
        self.root, self.check = root, check
        self.changed = collections.Counter()       # row -> replacements
        self.files = collections.defaultdict(set)  # row -> files
        self.problems, self.notes, self.long_lines = [], [], []

    # -- moves ---------------------------------------------------------------
    def moves(self):
        done = []
        for n, cells in read_table("moves.tsv", 2):
            old, new = cells[0].strip(), cells[1].strip()
            o, w = self.root / old, self.root / new
            if o.exists() and w.exists():
                self.problems.append(f"moves.tsv:{n}: both {old} and {new} exist; moved neither")
                continue
            if o.exists():
                if not self.check:
                    w.parent.mkdir(parents=True, exist_ok=True)
                    git(self.root, "mv", old, new)
                done.append(f"moved {old} -> {new}")
            elif not w.exists():
                self.notes.append(f"moves.tsv:{n}: neither {old} nor {new} exists")
            self.path_renames.append((old, new))
        return done

    # -- identifier renames ------------------------------------------------------
    def strings_relied_on(self, words):
        """Old words that a test or script has inside a string literal."""
        found = set()
        pattern = re.compile("|".join(WORD.format(re.escape(w)) for w in words)) if words else None
        if not pattern:
            return found
        for f in tracked(self.root, MATCHERS):
            if f.startswith("scripts/refactor/"):
                continue  # the tables themselves
            p = self.root / f
            try:
                text = p.read_text()
            except (UnicodeDecodeError, OSError):
                continue
            if f.endswith(CPP):
                # Include paths follow moves.tsv; they match no log line.
                text = re.sub(r"^[ \t]*#[ \t]*include[^\n]*", "", text, flags=re.M)
                literals = [t for k, t in segments(text) if k == "string"]
            else:
                literals = [text]  # scripts match whole lines
            for lit in literals:
                for m in pattern.finditer(lit):
                    found.add(m.group(0))
        return found

    def run(self):
        self.path_renames = []
        report = self.moves()
        rows = parse_renames()
        files = tracked(self.root, SCAN)
        if self.check:
            # Moves are not made in a check; look at the files where they stand.
            pass
        texts = {}
        for f in files:
            if f.endswith(CPP + MARKDOWN) or f.endswith("CMakeLists.txt"):
                try:
                    texts[f] = (self.root / f).read_text()
                except UnicodeDecodeError:
                    self.notes.append(f"{f}: not UTF-8; skipped")

        # A new name that is already in use would merge two things into one.
        # Words where a rename can reach them: string literals do not count,
        # so an old name kept in a log line is not mistaken for work left.
        words_in = {}
        for f, t in texts.items():
            if f.endswith(CPP + MARKDOWN):
                pieces = segments(t) if f.endswith(CPP) else md_segments(t)
                t = "".join(p for k, p in pieces if k != "string")
            words_in[f] = set(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", t))
        # Only code counts: the docs already speak of the new names.
        everywhere = set().union(*(w for f, w in words_in.items() if f.endswith(CPP)))
        active = []
        for r in rows:
            old_here = any(r.old in w for f, w in words_in.items() if in_scope(f, r.scope))
            if r.new != "-" and old_here and r.new in everywhere and not r.shared:
                self.problems.append(f"renames.tsv:{r.line}: {r.new} already exists; "
                                     f"{r.old} left as it is (add `shared` if meant)")
                continue
            active.append(r)
        string_rows = [r for r in active if r.strings]
        relied = self.strings_relied_on([r.old for r in string_rows])
        for r in string_rows:
            if r.old in relied:
                self.notes.append(f"renames.tsv:{r.line}: a test or script has {r.old!r} in a "
                                  "string; string literals keep it")

        drops = [r for r in active if r.new == "-"]
        plain = [r for r in active if r.new != "-"]
        # Longest first, so a name never matches inside a longer one that is also
        # in the table (word boundaries already see to most of it).
        plain.sort(key=lambda r: -len(r.old))
        compiled = [(r, re.compile(WORD.format(re.escape(r.old)))) for r in plain]

        for f, text in texts.items():
            new = text
            for old, moved in self.path_renames:
                new = new.replace(old, moved)
                # An include or mention relative to Classes/ or a sibling file.
                new = re.sub(WORD.format(re.escape(pathlib.Path(old).name)),
                             pathlib.Path(moved).name, new) if f.endswith(CPP) else new
            if f.endswith(CPP):
                for r in drops:
                    new = self.drop_namespace(new, r, f)
            if f.endswith(CPP + MARKDOWN):
                pieces = segments(new) if f.endswith(CPP) else md_segments(new)
                out = []
                for kind, piece in pieces:
                    for r, rx in compiled:
                        if not in_scope(f, r.scope):
                            continue
                        if kind == "string" and not (r.strings and r.old not in relied
                                                     and not looks_like_path(piece)):
                            continue
                        piece, n = rx.subn(r.new, piece)
                        if n:
                            self.changed[r] += n
                            self.files[r].add(f)
                    out.append(piece)
                new = "".join(out)
            if new != text:
                if not self.check:
                    (self.root / f).write_text(new)
                if f.endswith(CPP):
                    before = set(text.splitlines())
                    for n, line in enumerate(new.splitlines(), 1):
                        if len(line) > COLUMN_LIMIT and line not in before:
                            self.long_lines.append(f"{f}:{n}")

        # Old names still standing out of scope are worth a line: they may be a
        # different thing of the same name (the engine's), or a missed place.
        for r in plain:
            if r.scope is None:
                continue
            siblings = [o for o in plain if o.old == r.old]
            if any(o.scope is None for o in siblings) or r is not siblings[0]:
                continue
            left = [f for f, t in texts.items()
                    if not any(in_scope(f, o.scope) for o in siblings)
                    and re.search(WORD.format(re.escape(r.old)), t)]
            if left:
                where = ",".join(s for o in siblings for s in o.scope)
                self.notes.append(f"{r.old}: left alone outside {where} in "
                                  f"{len(left)} file(s), e.g. {left[0]}")

        total = sum(self.changed.values())
        print(f"renames: {total} replacement(s) in "
              f"{len(set().union(*self.files.values())) if self.files else 0} file(s)")
        for line in report:
            print("  " + line)
        for r in rows:
            if self.changed[r]:
                print(f"  {r.old} -> {r.new}: {self.changed[r]} in {len(self.files[r])} file(s)")
        if self.long_lines:
            self.rewrap()
        if self.long_lines:
            print(f"  note: {len(self.long_lines)} renamed line(s) pass {COLUMN_LIMIT} columns: "
                  + ", ".join(self.long_lines))
        for line in self.notes:
            print("  note: " + line)
        for line in self.problems:
            print("  COULD NOT CONVERT " + line)
        if self.problems:
            return 2
        return 1 if self.check and (total or report) else 0

    def rewrap(self):
        """clang-format the renamed lines that grew past the limit, those lines only."""
        if self.check or not shutil.which("clang-format"):
            return
        by_file = collections.defaultdict(list)
        for spec in self.long_lines:
            f, n = spec.rsplit(":", 1)
            by_file[f].append(n)
        left = []
        for f, lines in by_file.items():
            args = ["clang-format", "-i"] + [f"--lines={n}:{n}" for n in lines] + [f]
            subprocess.run(args, cwd=self.root, check=True)
            for n, line in enumerate((self.root / f).read_text().splitlines(), 1):
                if len(line) > COLUMN_LIMIT and f"{f}:{n}" in self.long_lines:
                    left.append(f"{f}:{n}")
        print(f"  re-wrapped {len(self.long_lines) - len(left)} renamed line(s) that passed "
              f"{COLUMN_LIMIT} columns (clang-format, those lines only)")
        self.long_lines = left

    def drop_namespace(self, text, row, f):
        ns = re.escape(row.old)
        # Whole lines first (they hold no literals), then qualifiers in code.
        lines = [
            rf"^[ \t]*using namespace {ns};[ \t]*\n",
            rf"^[ \t]*using {ns}::\w+;[ \t]*\n",
            rf"^namespace {ns} \{{[ \t]*\n",
            rf"^\}}[ \t]*// namespace {ns}[ \t]*\n",
        ]
        dropped = 0
        for pat in lines:
            text, n = re.subn(pat, "", text, flags=re.M)
            if n:
                dropped += n
                self.changed[row] += n
                self.files[row].add(f)
        patterns = [(rf"\b{ns}::", "")]
        out = []
        for kind, piece in segments(text):
            if kind == "code":
                for pat, rep in patterns:
                    piece, n = re.subn(pat, rep, piece, flags=re.M)
                    if n:
                        dropped += n
                        self.changed[row] += n
                        self.files[row].add(f)
            out.append(piece)
        text = "".join(out)
        # A `}` closing the namespace with no comment cannot be told from any
        # other brace: leave the file for a person.
        if re.search(rf"\bnamespace {ns}\b", text):
            self.problems.append(f"{f}: namespace {row.old} still declared here")
        # The blank lines either side of a dropped line are now doubled.
        if not dropped:
            return text
        return re.sub(r"\n\n\n+", "\n\n", text).rstrip("\n") + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--root", default=HERE.parents[1])
    ap.add_argument("--tables", default=HERE, help="folder of renames.tsv and moves.tsv")
    opts = ap.parse_args()
    global TABLES
    TABLES = pathlib.Path(opts.tables)
    return Renamer(pathlib.Path(opts.root), opts.check).run()


if __name__ == "__main__":
    sys.exit(main())
