#!/usr/bin/env python3
"""Lists every function in the project's C++ sources whose body runs over a
number of lines. A body is counted from the line of its opening brace to the
line of its closing one; lines wholly inside raw strings (the shader texts)
do not count. Bodies are found by matching braces with comments, string and
character literals and raw strings skipped: a brace at namespace or class
level opens a function when what stands before it is a parameter list (with
its qualifiers, or a constructor's initializers), a class, struct, enum or
namespace when it starts with that word, and anything else (a table, a brace
initializer) is read over. Lambdas and local classes count with the function
they stand in.

Usage: function_lengths.py MAX FILE...   prints "FILE:LINE: NAME: N lines"
"""
import re
import sys

QUALIFIERS = re.compile(
    r"^(\s*(const|override|final|noexcept(\s*\([^)]*\))?|mutable|volatile|try|&&|&|"
    r"->\s*[\w:<>,\s*&]+))*\s*$")
CONTAINER = re.compile(r'^\s*(inline\s+)?((namespace|class|struct|union|enum|typedef)\b|extern\s*"")')
CTOR_INIT = re.compile(r"\)\s*(noexcept\s*)?:(?!:)")


def strip_code(text):
    """The text with comments, literals and preprocessor lines blanked (newlines
    kept), and the set of line numbers (from 1) wholly inside raw strings."""
    out = []
    raw_lines = set()
    i, n, line = 0, len(text), 1
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            out.append(c)
            line += 1
            i += 1
            at_line_start = True
            continue
        if at_line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if at_line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    line += 1
                    i += 2
                    continue
                i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            chunk = text[i:end]
            out.append("\n" * chunk.count("\n"))
            line += chunk.count("\n")
            i = end
            continue
        m = re.match(r'(?:u8|u|U|L)?R"([^(\s]{0,16})\(', text[i:i + 24])
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + m.group(1) + '"'
            end = text.find(close, i + m.end())
            end = n if end < 0 else end + len(close)
            chunk = text[i:end]
            first = line
            line += chunk.count("\n")
            # Lines strictly between the opening and the closing line.
            raw_lines.update(range(first + 1, line))
            out.append('""' + "\n" * chunk.count("\n"))
            i = end
            continue
        if c in "\"'":
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out), raw_lines


def classify(statement):
    """'function', 'container' or 'other' for the text before a brace."""
    s = re.sub(r"\[\[.*?\]\]", " ", statement)
    s = re.sub(r"\boperator\s*(\(\)|\[\]|[^\s(]+)", "operator", s)
    s = s.strip()
    t = re.sub(r"^template\s*<[^{;]*?>\s*(?=[A-Za-z_])", "", s)
    if CONTAINER.match(t) and not re.match(r"^\s*(class|struct|enum)\b[^(]*\(", t):
        return "container"
    if "(" not in s:
        return "other"
    depth = 0
    for ch in s:
        if ch in "([<":
            depth += 1
        elif ch in ")]>":
            depth -= 1
        elif ch == "=" and depth <= 0:
            return "other"
    tail = s[s.rfind(")") + 1:]
    if QUALIFIERS.match(tail):
        return "function"
    if CTOR_INIT.search(s) and s.endswith("}"):
        return "function"
    return "other"


def function_name(statement):
    s = " ".join(statement.split())
    paren = s.find("(")
    head = s[:paren] if paren >= 0 else s
    words = head.split()
    return (words[-1] if words else "?") + ("(" + s[paren + 1:].split(")")[0][:40] + ")" if head.startswith(("TEST", "BENCHMARK")) or (words and words[-1].startswith("TEST")) else "")


def long_functions(path, limit):
    with open(path, encoding="utf-8", errors="replace") as f:
        code, raw_lines = strip_code(f.read())
    found = []
    # Stack of [kind, start line, statement] per open brace.
    stack = []
    statement = []
    line = 1
    in_function = 0
    for ch in code:
        if ch == "\n":
            line += 1
            statement.append(" ")
            continue
        if in_function:
            if ch == "{":
                stack.append(["inner", line, ""])
            elif ch == "}":
                kind, start, text = stack.pop()
                if kind == "function":
                    in_function = 0
                    length = sum(1 for n in range(start, line + 1) if n not in raw_lines)
                    if length > limit:
                        found.append((start, function_name(text), length))
                    statement = []
            continue
        if ch == "{":
            text = "".join(statement)
            kind = classify(text)
            stack.append([kind, line, text])
            if kind == "function":
                in_function = 1
            if kind != "other":
                statement = []
            else:
                statement.append(ch)
        elif ch == "}":
            if stack:
                kind = stack.pop()[0]
                if kind == "other":
                    statement.append(ch)
                    continue
            statement = []
        elif ch == ";":
            statement = []
        else:
            statement.append(ch)
    return found


def main():
    limit = int(sys.argv[1])
    status = 0
    for path in sys.argv[2:]:
        for start, name, length in long_functions(path, limit):
            print(f"{path}:{start}: {name}: {length} lines")
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
