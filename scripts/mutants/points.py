"""Mutation points: the places in C++ sources where one small fault can be put in.

A point is one change on one line: a comparison moved by one (`<` to `<=`), `==` and `!=`
swapped, `&&` and `||` swapped, an arithmetic operator swapped (`+` and `-`, `*` and `/`), a
number off by one, `true` and `false` swapped, a `!` dropped, two arguments of a call swapped, or
a whole statement dropped. Comments, string and character literals and preprocessor lines are
never changed.
"""

import random
import re
from dataclasses import dataclass

SOURCE_SUFFIXES = (".cpp", ".cc", ".h", ".hpp")


@dataclass(frozen=True)
class Point:
    path: str  # relative to the tree's root
    line: int  # from 1
    column: int  # from 0, where `before` starts on the line
    before: str
    after: str
    kind: str

    def describe(self):
        if self.kind == "drop":
            return f"dropped `{self.before}`"
        return f"`{self.before}` -> `{self.after}`"

    def apply(self, text):
        lines = text.split("\n")
        old = lines[self.line - 1]
        assert old[self.column:self.column + len(self.before)] == self.before
        end = self.column + len(self.before)
        lines[self.line - 1] = old[:self.column] + self.after + old[end:]
        return "\n".join(lines)


def masked_lines(text):
    """The file's lines with comments and the insides of literals blanked out (same lengths),
    and preprocessor lines blanked whole, so operators found in them are code."""
    out = []
    in_block = False
    continued_directive = False
    for line in text.split("\n"):
        if continued_directive or (not in_block and line.lstrip().startswith("#")):
            continued_directive = line.endswith("\\")
            out.append(" " * len(line))
            continue
        chars = list(line)
        i = 0
        n = len(chars)
        while i < n:
            if in_block:
                end = line.find("*/", i)
                stop = n if end < 0 else end + 2
                for j in range(i, stop):
                    chars[j] = " "
                in_block = end < 0
                i = stop
                continue
            c = line[i]
            if line.startswith("//", i):
                for j in range(i, n):
                    chars[j] = " "
                break
            if line.startswith("/*", i):
                in_block = True
                continue
            if c in "\"'":
                # A raw string opens with R"delim( and ends with )delim".
                raw = c == '"' and i > 0 and line[i - 1] == "R"
                if raw:
                    paren = line.find("(", i)
                    delim = line[i + 1:paren]
                    end = line.find(")" + delim + '"', paren)
                    stop = n if end < 0 else end + len(delim) + 2
                else:
                    j = i + 1
                    while j < n and line[j] != c:
                        j += 2 if line[j] == "\\" else 1
                    stop = min(j + 1, n)
                for j in range(i + 1, stop - 1):
                    chars[j] = " "
                i = stop
                continue
            i += 1
        out.append("".join(chars))
    return out


# (kind, pattern on the masked line, replacement of the matched text)
_SWAPS = {"==": "!=", "!=": "==", "<": "<=", "<=": "<", ">": ">=", ">=": ">",
          "&&": "||", "||": "&&", "+": "-", "-": "+", "*": "/", "/": "*",
          "+=": "-=", "-=": "+=", "true": "false", "false": "true"}
_BINARY = re.compile(r"(?<=\s)(==|!=|<=|>=|<|>|&&|\|\||\+=|-=|\+|-|\*|/)(?=\s)")
_BOOL = re.compile(r"\b(true|false)\b")
_NOT = re.compile(r"(?<=[(\s])!(?=[\w(*])")
_NUMBER = re.compile(r"(?<![\w.])(\d+\.\d*|\d+)(f?)(?![\w.])")
# Two plain arguments of a call; min, max and the like do not care about their order.
_TWO_ARGS = re.compile(r"(?<!\w)(?!(?:std::)?(?:min|max|hypot|swap)\()([A-Za-z_][\w:]*)"
                       r"\(([\w.>\-]+|-?\d[\w.]*), ([\w.>\-]+|-?\d[\w.]*)\)")
_STATEMENT_START = re.compile(r"[A-Za-z_][\w:]*(\[[^\]]*\])?\s*(\(|\.|->|=[^=]|\+=|-=|\+\+|--)")
_DECLARATION = re.compile(r"^(?:[\w:]+(?:<[^;=]*>)?[\s*&]+)+[A-Za-z_]\w*\s*[=({;\[]")
_NOT_DROPPED = ("return", "break", "continue", "goto", "case", "default", "using", "typedef",
                "static_assert", "throw", "else", "do", "delete", "friend", "template")
_STATEMENT_BEFORE = (";", "{", "}", ")", ":", "else")


def _droppable(masked, previous):
    stripped = masked.strip()
    if not stripped.endswith(";") or stripped.count("(") != stripped.count(")"):
        return False
    if not previous.rstrip().endswith(_STATEMENT_BEFORE) or previous.rstrip().endswith("::"):
        return False
    first = re.match(r"[A-Za-z_]\w*", stripped)
    if not first or first.group(0) in _NOT_DROPPED:
        return False
    return bool(_STATEMENT_START.match(stripped)) and not _DECLARATION.match(stripped)


def points_in(path, text):
    """Every mutation point of one file, in the order they appear."""
    lines = text.split("\n")
    masked = masked_lines(text)
    found = []
    previous = ";"
    for number, (line, code) in enumerate(zip(lines, masked), start=1):
        def add(column, before, after, kind):
            found.append(Point(path, number, column, before, after, kind))

        for m in _BINARY.finditer(code):
            add(m.start(), m.group(1), _SWAPS[m.group(1)], "operator")
        for m in _BOOL.finditer(code):
            add(m.start(), m.group(1), _SWAPS[m.group(1)], "bool")
        for m in _NOT.finditer(code):
            add(m.start(), "!", "", "not")
        for m in _NUMBER.finditer(code):
            value, suffix = m.group(1), m.group(2)
            if "." in value:
                bumped = repr(float(value) + 1)
            else:
                bumped = str(int(value) + 1)
            add(m.start(), value + suffix, bumped + suffix, "number")
        for m in _TWO_ARGS.finditer(code):
            a, b = m.group(2), m.group(3)
            if a != b:
                column = m.start(2)
                add(column, line[column:m.end(3)], f"{b}, {a}", "swap")
        if _droppable(code, previous):
            start = len(line) - len(line.lstrip())
            add(start, line.strip(), "{}", "drop")
        if code.strip():
            previous = code
    return found


def source_files(root, folders):
    """The C++ sources under the given folders (or files), relative to root, sorted."""
    files = set()
    for folder in folders:
        target = root / folder
        if target.is_file():
            candidates = [target]
        else:
            candidates = [p for p in target.rglob("*") if p.is_file()]
        for p in candidates:
            if p.suffix in SOURCE_SUFFIXES:
                files.add(p.relative_to(root).as_posix())
    return sorted(files)


def seeded_order(root, folders, seed):
    """All points of the folders, shuffled by the seed: the same tree and seed give the same
    order, and the run takes its mutants from the front."""
    points = []
    for rel in source_files(root, folders):
        points.extend(points_in(rel, (root / rel).read_text(encoding="utf-8")))
    random.Random(seed).shuffle(points)
    return points
