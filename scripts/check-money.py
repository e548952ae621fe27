#!/usr/bin/env python3
"""Lists every float or double of the product code that may hold money.

Amounts are counted in Money (integer centavos); a float or a double is left
only for what is no amount: quantities, weights, rates, percentages,
distances, coordinates, screen and paper geometry. This lists each
declaration, member, parameter, return type, cast and toFloat()/toDouble()
read of the product folders whose name is not on scripts/money-allow.txt.

  python3 scripts/check-money.py [--root DIR] [--allow FILE] [--strict]

Prints one line per finding ("file:line: name: code"). With --strict (or
GESTAO_MONEY_STRICT=1) it exits with 1 when anything is listed; otherwise it
only prints the list. A malformed allow-list always fails.

The allow-list holds one pattern a line, each with its reason after " -- ":
  name:REGEX -- reason       a name (case-insensitive, searched as a word
                             when the regex holds no anchor of its own)
  file:GLOB -- reason        every finding of the files the glob matches
  file:GLOB:REGEX -- reason  the names matching REGEX in those files only
"""

import argparse
import fnmatch
import os
import re
import sys

FOLDERS = ["app", "common", "platform", "widgets", "printing", "online", "settings", "catalogue", "delivery",
           "customers", "finance", "stock", "fiscal", "checkout", "sales", "orders", "reports", "shell", "tools"]
SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".cxx")

IDENT = r"[A-Za-z_]\w*"
# float/double used as a type: a cast ("double(x)", "static_cast<double>(x)")
# or a declaration ("const double &qtde", "QVector<double> pesos",
# "float Caixa::total(").
TYPE_WORD = re.compile(r"\b(float|double)\b")
READ = re.compile(r"\.\s*to(Float|Double)\s*\(")


def mask(text):
    """Comments and the insides of string and character literals become
    blanks, so that SQL and messages never count; lines keep their length."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('R"' + "".join(ch if ch == "\n" else " " for ch in text[i + 2:j - 1]) + '"')
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j, n - 1)
            out.append(c + " " * (j - i - 1) + text[j])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def balanced(line, start):
    """The text inside the parenthesis that opens at start."""
    depth = 0
    for k in range(start, len(line)):
        if line[k] == "(":
            depth += 1
        elif line[k] == ")":
            depth -= 1
            if depth == 0:
                return line[start + 1:k]
    return line[start + 1:]


def receiver(masked_line, original_line, end):
    """The chain a read is called on ("query.value(\"quant\")",
    "ui->qtde->text()"), walking back over names, calls and member access."""
    k = end
    while k > 0:
        c = masked_line[k - 1]
        if c == ")" or c == "]":
            opening = "(" if c == ")" else "["
            depth = 0
            while k > 0:
                k -= 1
                if masked_line[k] == c:
                    depth += 1
                elif masked_line[k] == opening:
                    depth -= 1
                    if depth == 0:
                        break
        elif c.isalnum() or c == "_" or c == ".":
            k -= 1
        elif masked_line[k - 2:k] in ("->", "::"):
            k -= 2
        else:
            break
    return original_line[k:end].strip()


def names_in(masked_line, original_line):
    """(name, kind) for every float/double on one masked line; names are
    taken from the original text, where a read's key ("qtde") still shows."""
    found = []
    for m in TYPE_WORD.finditer(masked_line):
        rest = masked_line[m.end():]
        after = rest.lstrip()
        before = masked_line[:m.start()].rstrip()
        if before.endswith("<") and re.match(r">\s*\(", after):
            # static_cast<double>(expr)
            at = m.end() + rest.index("(")
            found.append((original_line[at + 1:at + 1 + len(balanced(masked_line, at)) ].strip(), "cast"))
            continue
        if after.startswith("("):
            at = m.end() + (len(rest) - len(after))
            inner = balanced(masked_line, at)
            if inner.strip().startswith("*") or inner.strip().startswith("&"):
                # a function pointer or reference type: name its target
                dm = re.match(r"\s*[*&]\s*(" + IDENT + ")", inner)
                found.append((dm.group(1) if dm else inner.strip(), "declaration"))
            else:
                found.append((original_line[at + 1:at + 1 + len(inner)].strip(), "cast"))
            continue
        # Skip past closing template brackets and pointer/reference marks to
        # the declared name ("QVector<double> pesos", "double *out").
        dm = re.match(r"\s*(?:>\s*)*(?:const\s+)?[*&\s]*((?:" + IDENT + r"\s*::\s*)*(?:operator\s*\S+|" + IDENT + "))",
                      rest)
        if dm:
            name = re.sub(r"\s+", "", dm.group(1)).split("::")[-1]
            found.append((name, "declaration"))
        else:
            found.append((after[:30].strip() or "?", "type"))
    for m in READ.finditer(masked_line):
        # A read into a name ("km = q.value(0).toDouble()") is named by its
        # target; otherwise by what is read ("ui->qtde->text()").
        head = masked_line[:m.start()]
        target = re.search(r"(" + IDENT + r")\s*(?:\[[^\]]*\])?\s*[-+*/]?=(?!=)[^=;]*$", head)
        if target:
            found.append((target.group(1), "read"))
        else:
            found.append((receiver(masked_line, original_line, m.start()) or "?", "read"))
    return found


class AllowList:
    def __init__(self, path):
        self.names = []   # regex
        self.files = []   # (glob, regex or None)
        self.errors = []
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                line = raw.strip()
                if not line or line.startswith("#"):
                    continue
                pattern, sep, reason = line.partition(" -- ")
                pattern = pattern.strip()
                if not sep or not reason.strip():
                    self.errors.append("%s:%d: a pattern needs its reason after ' -- '" % (path, number))
                    continue
                try:
                    if pattern.startswith("name:"):
                        self.names.append(self.word(pattern[5:]))
                    elif pattern.startswith("file:"):
                        glob, _, regex = pattern[5:].partition(":")
                        self.files.append((glob, self.word(regex) if regex else None))
                    else:
                        self.errors.append("%s:%d: a pattern starts with name: or file:" % (path, number))
                except re.error as e:
                    self.errors.append("%s:%d: %s" % (path, number, e))

    @staticmethod
    def word(regex):
        if not any(a in regex for a in ("^", "$", r"\b")):
            regex = r"\b(?:" + regex + r")\b"
        return re.compile(regex, re.IGNORECASE)

    def allows(self, path, name):
        if any(r.search(name) for r in self.names):
            return True
        for glob, regex in self.files:
            if fnmatch.fnmatch(path, glob) and (regex is None or regex.search(name)):
                return True
        return False


def findings(root, allow):
    out = []
    for folder in FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and not d.endswith("_autogen"))
            for filename in sorted(filenames):
                if not filename.endswith(SUFFIXES):
                    continue
                path = os.path.join(dirpath, filename)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                if "float" not in text and "double" not in text and "toFloat" not in text and "toDouble" not in text:
                    continue
                original = text.split("\n")
                for number, line in enumerate(mask(text).split("\n"), 1):
                    for name, kind in names_in(line, original[number - 1]):
                        if not allow.allows(rel, name):
                            out.append((rel, number, name, kind, original[number - 1].strip()))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--allow", default=os.path.join(here, "money-allow.txt"))
    parser.add_argument("--strict", action="store_true", default=os.environ.get("GESTAO_MONEY_STRICT") == "1")
    args = parser.parse_args()

    allow = AllowList(args.allow)
    if allow.errors:
        print("\n".join(allow.errors), file=sys.stderr)
        return 2
    found = findings(args.root, allow)
    for rel, number, name, kind, code in found:
        print("%s:%d: %s %s: %s" % (rel, number, kind, name, code))
    if found:
        print("check-money: %d float/double use(s) that may hold money (not on %s)"
              % (len(found), os.path.relpath(args.allow, args.root)), file=sys.stderr)
        return 1 if args.strict else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
