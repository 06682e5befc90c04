#!/usr/bin/env python3
"""Doxygen input filter: reads Corvane's plain // comments as documentation.

The sources keep one comment style, plain // above a declaration and after a member. Doxygen
reads only ///, so this filter rewrites a header on the fly (line count kept, so warnings
point at the real line):
  - the first line "// name.h: what it is" becomes the file's brief;
  - a // block right above a declaration becomes that declaration's documentation;
  - a trailing // after a declaration becomes ///<.
Comments inside function bodies and above preprocessor lines stay plain.
"""
import re
import sys

BODY_START = re.compile(r"^\s*(if|for|while|switch|do|else|try|catch)\b")
NOT_DECL = re.compile(r"^\s*(#|namespace\b|\}|public:|private:|protected:|using namespace\b|static_assert\b)")
TRAILING = re.compile(r"^(?P<code>[^\"/]*?[;,{])(?P<gap>\s+)//(?P<text> .*)$")


def escape_tags(text):
    """Angle brackets in prose ("<data-dir>", "<color>") are text, not HTML; code spans stay."""
    parts = text.split("`")
    for k in range(0, len(parts), 2):
        parts[k] = re.sub(r"<(?=[/A-Za-z])", r"\\<", parts[k])
    return "`".join(parts)


def doc(line, mark):
    """The comment line as documentation: the first // becomes `mark`."""
    head, _, text = line.partition("//")
    return head + mark + escape_tags(text)


def is_comment(line):
    return line.lstrip().startswith("//")


def opens_body(line, prev):
    """True when the '{' on this line opens a function (or statement) body."""
    code = line.split("//")[0].rstrip()
    if not code.endswith("{"):
        return False
    head = code[:-1].strip()
    if re.search(r"\b(class|struct|union|enum|namespace)\b", head) and "(" not in head:
        return False
    if re.search(r"\b(class|struct|enum)\b[^()]*$", head):
        return False
    if head in ("", "extern \"C\"") and prev is not None:
        # A brace alone: a body when the line before ends a signature.
        p = prev.split("//")[0].rstrip()
        return p.endswith(")") or p.endswith("const") or p.endswith("override") or \
            p.endswith("noexcept")
    if "=" in head and "(" not in head:
        return False  # an initialiser list such as "x = {"
    return "(" in head or BODY_START.match(head) is not None or head.endswith(")")


def main():
    lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
    out = list(lines)
    depth = 0       # brace depth inside function bodies (0: outside any body)
    prev_code = None
    i = 0
    n = len(lines)
    if n and re.match(r"^// [\w.]+\.h: ", lines[0]):
        out[0] = "/** \\file */ /// " + escape_tags(lines[0].split(": ", 1)[1])
        # The file comment runs on while lines stay comments.
        j = 1
        while j < n and is_comment(lines[j]):
            out[j] = doc(lines[j], "///")
            j += 1
        i = j
    while i < n:
        line = lines[i]
        if depth > 0:
            code = line.split("//")[0]
            depth += code.count("{") - code.count("}")
            depth = max(depth, 0)
            i += 1
            continue
        if is_comment(line) and not line.lstrip().startswith("///"):
            j = i
            while j < n and is_comment(lines[j]):
                j += 1
            nxt = lines[j] if j < n else ""
            if nxt.strip() and not NOT_DECL.match(nxt):
                for k in range(i, j):
                    out[k] = doc(lines[k], "///")
            i = j
            continue
        m = TRAILING.match(line)
        if m and "(" not in m.group("code") or (m and m.group("code").rstrip().endswith(";")):
            out[i] = m.group("code") + m.group("gap") + "///<" + escape_tags(m.group("text"))
        if opens_body(line, prev_code):
            code = line.split("//")[0]
            depth = code.count("{") - code.count("}")
        if line.strip():
            prev_code = line
        i += 1
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
