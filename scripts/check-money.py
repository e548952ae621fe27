#!/usr/bin/env python3
"""Lists every float or double of the product code that may hold money.

Amounts are counted in Money (integer centavos); a float or a double is left
only for what is no amount: quantities, weights, rates, percentages,
distances, coordinates, screen and paper geometry. This lists, in the product
folders, every name the compiler would give a floating type and that is not
on scripts/money-allow.txt:

  - each declarator of a declaration ("double pct = 0, total = 10.5;" names
    pct and total), member, parameter and function returning one;
  - the same through an alias of a floating type (typedef, using, #define,
    from any file of the tree), and through qreal;
  - a name declared auto whose initialiser is floating (a floating literal,
    a cast, a read, a floating name or function), and a range-for over a
    floating container;
  - each cast to a floating type, and each read into one: toFloat(),
    toDouble() and toReal() through "." or "->", value<double>(), std::stod
    and its kin.

  python3 scripts/check-money.py [--root DIR] [--allow FILE] [--strict]

Prints one line per finding ("file:line: kind name: code"). With --strict (or
GESTAO_MONEY_STRICT=1) it exits with 1 when anything is listed; otherwise it
only prints the list. A malformed allow-list always fails (2).

The allow-list names each allowed name by itself, with its reason after
" -- " (no patterns: a name that merely looks like a quantity is no
quantity):
  name:NAME -- reason        the name NAME (exactly) anywhere
  file:PATH:NAME -- reason   the name NAME in that one file
  file:PATH -- reason        every finding of that one file
"""

import argparse
import os
import re
import sys

FOLDERS = ["app", "common", "platform", "widgets", "printing", "online", "settings", "catalogue", "delivery",
           "customers", "finance", "stock", "fiscal", "checkout", "sales", "orders", "reports", "shell", "tools"]
SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".cxx")

IDENT = r"[A-Za-z_]\w*"
IDENT_RE = re.compile(r"^" + IDENT + r"$")
BUILTIN_TYPES = ["float", "double", "qreal"]
KEYWORDS = {"const", "constexpr", "static", "inline", "mutable", "volatile", "extern", "thread_local", "long",
            "unsigned", "signed", "int", "short", "char", "bool", "void", "auto", "return", "new", "delete",
            "typename", "class", "struct", "enum", "operator", "sizeof", "decltype", "noexcept", "override",
            "final", "virtual", "explicit", "friend", "using", "typedef", "template", "if", "else", "for",
            "while", "do", "switch", "case", "default", "break", "continue", "goto", "nullptr", "true",
            "false", "this"}
# Reads into a floating value.
READ = re.compile(r"(?:\.|->)\s*(?:to(?:Float|Double|Real))\s*\(|\b(?:std\s*::\s*)?(?:stod|stof|stold|atof|strtod|strtof)\s*\(")
FLOAT_LITERAL = re.compile(r"(?<![\w.])(?:\d+\.\d*|\.\d+|\d+(?=[eE][-+]?\d))(?:[eE][-+]?\d+)?[fFlL]?(?![\w.])")
# Functions that give back the type of their arguments.
PASSTHROUGH = {"qMax", "qMin", "qBound", "qAbs", "max", "min", "abs", "fabs", "round", "floor", "ceil", "trunc",
               "fmod", "pow", "sqrt", "clamp", "exchange", "move", "value_or"}
# Accessors that say nothing of what a read is: a read is named by the chain
# around them ("ui->qtde->text()" is qtde).
GENERIC = {"text", "value", "data", "toString", "at", "currentText", "currentData", "itemData", "trimmed",
           "simplified", "index", "model", "toVariant", "first", "last", "front", "back", "get", "operator",
           "toObject", "toArray", "object", "array", "attribute", "property", "QString", "QVariant", "QJsonValue",
           "QStringLiteral", "QLatin1String", "toUtf8", "mid", "left", "right", "remove", "replace", "arg",
           "this", "ui", "query", "record", "field", "toFloat", "toDouble", "toReal"}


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
            if c == "'" and i > 0 and text[i - 1].isdigit() and i + 1 < n and text[i + 1].isdigit():
                # a digit separator (1'000'000)
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j, n - 1)
            out.append(c + "".join(ch if ch == "\n" else " " for ch in text[i + 1:j]) + text[j])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def matching(text, start, opening, closing):
    """The index just past the bracket that closes the one at start."""
    depth = 0
    for k in range(start, len(text)):
        if text[k] == opening:
            depth += 1
        elif text[k] == closing:
            depth -= 1
            if depth == 0:
                return k + 1
    return len(text)


def skip_space(text, k):
    while k < len(text) and text[k].isspace():
        k += 1
    return k


def back_space(text, k):
    """The index of the last non-blank character before k, or -1."""
    k -= 1
    while k >= 0 and text[k].isspace():
        k -= 1
    return k


def statement_start(text, k):
    """Where the statement around k begins: after the last ; { or } outside
    brackets."""
    depth = 0
    while k > 0:
        c = text[k - 1]
        if c in ")]":
            depth += 1
        elif c in "([":
            if depth == 0:
                k -= 1
                continue
            depth -= 1
        elif c in ";{}" and depth == 0:
            return k
        elif c == "\n" and depth == 0 and text[text.rfind("\n", 0, k - 1) + 1:k].lstrip().startswith("#"):
            return k  # after a preprocessor line
        k -= 1
    return 0


def initializer_end(text, k):
    """From inside an initialiser, the index of the , ; or closing bracket
    that ends it (outside its own brackets)."""
    n = len(text)
    while k < n:
        c = text[k]
        if c in "([{":
            k = matching(text, k, c, {"(": ")", "[": "]", "{": "}"}[c])
            continue
        if c in ",;)]}":
            return k
        k += 1
    return n


def template_open(text, k):
    """When k lies inside a template argument list ("QVector<double>"), the
    index of its '<'; else -1."""
    depth = 0
    j = k - 1
    while j >= 0:
        c = text[j]
        if c == ">":
            depth += 1
        elif c == "<":
            if depth == 0:
                # "QMap<int, QVector<double" holds only names and their
                # marks; "km < 0 ? -1.0 : double" is a comparison.
                before = back_space(text, j)
                if before >= 0 and (text[before].isalnum() or text[before] == "_") and \
                        re.fullmatch(r"[\w\s:,*&<>]*", text[j + 1:k]):
                    return j
                return -1
            depth -= 1
        elif c in ";{}()=":
            return -1
        j -= 1
    return -1


def template_close(text, lt):
    depth = 0
    for k in range(lt, len(text)):
        if text[k] == "<":
            depth += 1
        elif text[k] == ">":
            depth -= 1
            if depth == 0:
                return k + 1
        elif text[k] in ";{}":
            return k
    return len(text)


def type_start(text, k):
    """Walks back from a type word (or a template's '<') over qualifiers,
    scope names and an enclosing template to where the type begins."""
    while True:
        lt = template_open(text, k)
        if lt < 0:
            break
        k = lt
        j = back_space(text, k)
        while j >= 0 and (text[j].isalnum() or text[j] in "_:"):
            j -= 1
        k = j + 1
    while True:
        j = back_space(text, k)
        m = re.search(r"\b(const|constexpr|static|inline|mutable|volatile|extern|thread_local|long|unsigned|"
                      r"signed|typename|std\s*::)\s*$", text[max(0, j - 20):j + 1])
        if not m:
            return k
        k = max(0, j - 20) + m.start()


def statement_level(text, k):
    """True when the type starting at k begins a declaration statement (one
    that may declare several names); false for a parameter, a template
    argument or a cast."""
    j = back_space(text, k)
    if j < 0:
        return True
    c = text[j]
    if c in ";{}":
        return True
    if c == ":" and (j == 0 or text[j - 1] != ":"):
        return True
    if c == "]" and j > 0 and text[j - 1] == "]":
        return True  # after an attribute
    if c == "(":
        head = text[:j].rstrip()
        return bool(re.search(r"\b(for|if|while|switch)$", head))
    if c == ">" or c == "\n":
        return True
    # the end of a preprocessor line, a macro like Q_INVOKABLE
    line_start = text.rfind("\n", 0, k) + 1
    if text[line_start:k].strip() in ("Q_INVOKABLE", "Q_SCRIPTABLE", "Q_SIGNAL", "Q_SLOT"):
        return True
    return False


class Tree:
    """What the whole tree tells about types: the aliases of a floating
    type, and the functions that return one."""

    def __init__(self, texts):
        self.aliases = set()
        self.functions = set()
        changed = True
        while changed:
            changed = False
            words = self.type_regex()
            for masked in texts.values():
                for name in self.alias_names(masked, words):
                    if name not in self.aliases and name not in BUILTIN_TYPES:
                        self.aliases.add(name)
                        changed = True
        words = self.type_regex()
        for masked in texts.values():
            for m in words.finditer(masked):
                for kind, name, _ in declared(masked, m):
                    if kind == "function":
                        self.functions.add(name)

    def type_regex(self):
        names = BUILTIN_TYPES + sorted(self.aliases)
        return re.compile(r"(?<![\w.])(?<!->)(?<!::)(" + "|".join(re.escape(n) for n in names) + r")(?!\w)")

    @staticmethod
    def alias_names(masked, words):
        out = []
        for m in re.finditer(r"\btypedef\b([^;{}]*);", masked):
            body = m.group(1)
            if words.search(body):
                dm = re.search(r"(" + IDENT + r")\s*(?:\[[^\]]*\])?\s*$", body)
                if dm:
                    out.append(dm.group(1))
        for m in re.finditer(r"\busing\s+(" + IDENT + r")\s*=([^;{}]*);", masked):
            if words.search(m.group(2)):
                out.append(m.group(1))
        # "#define REAL double": a macro whose whole body is a floating type
        for m in re.finditer(r"^[ \t]*#[ \t]*define[ \t]+(" + IDENT + r")[ \t]+([^\n(]*)$", masked, re.M):
            body = re.sub(r"\b(?:const|volatile|long)\b", " ", m.group(2)).strip()
            if words.fullmatch(body):
                out.append(m.group(1))
        return out


def declared(masked, m):
    """(kind, name, offset) for the type word matched at m: the names it
    declares, the cast it makes, or the alias it defines."""
    out = []
    start, end = m.start(), m.end()
    rest_at = skip_space(masked, end)
    before_at = back_space(masked, start)
    before = masked[before_at] if before_at >= 0 else ""

    # An alias being defined: its name is what it declares.
    line_start = masked.rfind("\n", 0, start) + 1
    if re.match(r"[ \t]*#[ \t]*define\b", masked[line_start:start]):
        dm = re.match(r"[ \t]*#[ \t]*define[ \t]+(" + IDENT + ")", masked[line_start:])
        return [("alias", dm.group(1), line_start + dm.start(1))] if dm else []
    st = statement_start(masked, start)
    head = masked[st:start]
    um = re.match(r"\s*using\s+(" + IDENT + r")\s*=", head)
    if um:
        return [("alias", um.group(1), st + um.start(1))]
    if re.search(r"\busing\s*$", head):
        return []  # the alias's own name, "using Preco = float"
    if re.match(r"\s*typedef\b", head):
        stop = initializer_end(masked, end)
        dm = re.search(r"(" + IDENT + r")\s*(?:\[[^\]]*\])?\s*$", masked[end:stop])
        return [("alias", dm.group(1), end + dm.start(1))] if dm else []

    # static_cast<double>(x), qvariant_cast<double>(v), v.value<double>()
    if before == "<" and masked.startswith(">", rest_at):
        after = skip_space(masked, rest_at + 1)
        if masked.startswith("(", after):
            close = matching(masked, after, "(", ")")
            inner = masked[after + 1:close - 1].strip()
            call = masked[:before_at].rstrip()
            if not inner or re.search(r"\bvalue$", call):
                return [("read", None, start)]
            return [("cast", masked[after + 1:close - 1], after + 1)]

    # A trailing return type: "[](int n) -> double {", "auto f() -> double;"
    if masked[max(0, before_at - 1):before_at + 1] == "->":
        sm = re.search(r"\bauto\s+[*&]*\s*(" + IDENT + r")\s*(?:=|\()", masked[st:start])
        return [("function", sm.group(1) if sm else "lambda", st + sm.start(1) if sm else start)]

    if masked.startswith("(", rest_at):
        close = matching(masked, rest_at, "(", ")")
        inner = masked[rest_at + 1:close - 1]
        dm = re.match(r"\s*[*&]\s*(" + IDENT + ")", inner)
        if dm:
            # a pointer or reference to a function: name its target
            return [("declaration", dm.group(1), rest_at + 1 + dm.start(1))]
        if template_open(masked, start) < 0:
            # double(x)
            return [("cast", inner, rest_at + 1)]
        # a function type (std::function<double(int)>): the declarator
        # follows the template

    # Inside a template argument list, the declarator follows the template.
    k = end
    lt = template_open(masked, start)
    while lt >= 0:
        k = template_close(masked, lt)
        lt = template_open(masked, lt)
    if masked.startswith("::", skip_space(masked, k)):
        # std::numeric_limits<double>::quiet_NaN(): a constant of the type,
        # counted where the name that takes it is declared
        return []
    begins = type_start(masked, start)
    several = statement_level(masked, begins)

    pattern = re.compile(r"\s*(?:const\s+)?(?:>\s*)*[*&\s]*(?:const\s+)?((?:" + IDENT + r"\s*::\s*)*(?:operator\s*[^\s(]+|~?"
                         + IDENT + r"))")
    first = True
    while True:
        dm = pattern.match(masked, k)
        if not dm:
            if first:
                after = masked[k:k + 30].strip()
                out.append(("type", re.sub(r"\W.*", "", after) or "?", k))
            break
        name = re.sub(r"\s+", "", dm.group(1)).split("::")[-1]
        if name in KEYWORDS and first:
            # "double const x": skip the keyword
            k = dm.end()
            continue
        at = dm.start(1) + dm.group(1).rfind(name)
        k = skip_space(masked, dm.end())
        if masked.startswith("(", k):
            # A function returning the type (its parameters are type words
            # of their own); "double x(1.5)" is read as one as well, which
            # names x all the same.
            out.append(("function", name, at))
            break
        out.append(("declaration", name, at))
        if not several:
            break
        while masked.startswith("[", k):
            k = skip_space(masked, matching(masked, k, "[", "]"))
        if masked.startswith("=", k) or masked.startswith("{", k):
            if masked.startswith("{", k):
                k = matching(masked, k, "{", "}")
            k = initializer_end(masked, k)
        if masked.startswith(",", k):
            k += 1
            first = False
            nxt = re.match(r"\s*[*&]*\s*(" + IDENT + r")\s*(?=[=,;{\[)])", masked[k:])
            if not nxt or nxt.group(1) in KEYWORDS:
                break
            continue
        break
    return out


def read_name(masked, original, at):
    """A read is named by what it is stored into ("km = q.value(0).toDouble()"),
    else by the key it reads ("value(\"quant\")"), else by the last telling
    name of the chain it is called on ("ui->qtde->text()")."""
    st = statement_start(masked, at)
    head = masked[st:at]
    target = re.search(r"(" + IDENT + r")\s*(?:\[[^\]]*\])?\s*(?:[-+*/]?=(?!=)|\{)[^=;{]*$", head)
    if target and target.group(1) not in KEYWORDS and not re.search(r"(?:\.|->)\s*$", head[:target.start(1)]):
        return target.group(1)
    # Walk back over the chain the read is called on.
    k = at
    while k > 0:
        c = masked[k - 1]
        if c in ")]":
            opening = "(" if c == ")" else "["
            depth = 0
            while k > 0:
                k -= 1
                if masked[k] == c:
                    depth += 1
                elif masked[k] == opening:
                    depth -= 1
                    if depth == 0:
                        break
        elif c.isalnum() or c in "_.":
            k -= 1
        elif masked[k - 2:k] in ("->", "::"):
            k -= 2
        elif c.isspace() and masked[k - 2:k - 1] in (".", ">", ":"):
            k -= 1
        else:
            break
    chain = original[k:at]
    key = re.findall(r"value\s*\(\s*(?:QStringLiteral\s*\(|QLatin1String\s*\()?\s*\"(\w+)\"", chain)
    if key:
        return key[-1]
    key = re.findall(r"\[\s*(?:QStringLiteral\s*\(|QLatin1String\s*\()?\s*\"(\w+)\"", chain)
    if key:
        return key[-1]
    names = [n for n in re.findall(IDENT, mask(chain)) if n not in GENERIC and n not in KEYWORDS]
    if names:
        return names[-1]
    return re.sub(r"\s+", "", chain) or "?"


def flatten(expr):
    """The initialiser as the compiler types it at its top: the arguments of
    each call dropped ("f()" stays), but kept for a call that gives back the
    type of its argument (qMax), and a cast kept as its type word."""
    out = []
    k, n = 0, len(expr)
    while k < n:
        c = expr[k]
        if c == "(":
            close = matching(expr, k, "(", ")")
            callee = re.search(r"(" + IDENT + r")\s*$", expr[:k])
            if not callee or callee.group(1) in PASSTHROUGH:
                out.append(" " + flatten(expr[k + 1:close - 1]) + " ")
            else:
                out.append("()")
            k = close
            continue
        if c in "[{":
            k = matching(expr, k, c, "]" if c == "[" else "}")
            out.append(" ")
            continue
        out.append(c)
        k += 1
    return "".join(out)


def floating(expr, floats, tree):
    """True when an initialiser gives a floating value: a floating literal,
    a cast, a read, a floating name or a function returning one, outside the
    arguments of other calls."""
    if re.match(r"\s*(?:new\b|\[)", expr):
        return False  # an object, a lambda
    flat = flatten(expr)
    if FLOAT_LITERAL.search(flat) or tree.type_regex().search(flat):
        return True
    if re.search(r"(?:\.|->)\s*to(?:Float|Double|Real)\s*\(\)", flat) or \
            re.search(r"\b(?:stod|stof|stold|atof|strtod|strtof)\s*\(\)", flat):
        return True
    # names and calls, members as well ("linha.qtde", "caixa.total()")
    for m in re.finditer(r"(?<!\w)(" + IDENT + r")\b(?!\s*::)(\s*\(\))?", flat):
        if m.group(2) and m.group(1) in tree.functions:
            return True
        if not m.group(2) and m.group(1) in floats:
            return True
    return False


def file_findings(masked, original, tree):
    words = tree.type_regex()
    found = []   # (offset, kind, name)
    floats = set()
    for m in words.finditer(masked):
        for kind, name, at in declared(masked, m):
            if kind == "read":
                name = read_name(masked, original, m.start())
            elif kind == "cast":
                inner = original[at:at + len(name)]
                name = read_name(masked, original, m.start()) if not inner.strip() else inner.strip()
                name = cast_name(name)
            found.append((at, kind, name))
            if kind in ("declaration", "function"):
                floats.add(name)
    for m in READ.finditer(masked):
        found.append((m.start(), "read", read_name(masked, original, m.start())))

    # auto from a floating value, and range-for over a floating container,
    # until nothing new turns up (auto b = a, where a is auto from 1.5).
    autos = list(re.finditer(r"\bauto\b\s*[*&]*\s*(" + IDENT + r")\s*(=|\{|\()", masked))
    ranges = list(re.finditer(r"\bfor\s*\(\s*(?:const\s+)?auto\s*[*&]*\s*(" + IDENT + r")\s*:\s*([^)]*)\)", masked))
    seen = set()
    changed = True
    while changed:
        changed = False
        for m in autos:
            if m.start() in seen:
                continue
            opening = m.group(2)
            k = m.end()
            if opening == "=":
                stop = initializer_end(masked, k)
                expr = masked[k:stop]
                # original text for the reads' keys
            else:
                close = matching(masked, m.end() - 1, opening, "}" if opening == "{" else ")")
                expr = masked[k:close - 1]
            if floating(expr, floats, tree):
                seen.add(m.start())
                found.append((m.start(1), "auto", m.group(1)))
                floats.add(m.group(1))
                changed = True
        for m in ranges:
            if m.start() in seen:
                continue
            # a name that is iterated holds floating values
            source = re.findall(IDENT, m.group(2))
            if source and source[-1] in floats:
                seen.add(m.start())
                found.append((m.start(1), "auto", m.group(1)))
                floats.add(m.group(1))
                changed = True
    return found


def cast_name(inner):
    """A cast is named by the last telling name of what it casts."""
    text = inner.strip()
    key = re.findall(r"value\s*\(\s*(?:QStringLiteral\s*\(|QLatin1String\s*\()?\s*\"(\w+)\"", text)
    if key:
        return key[-1]
    names = [n for n in re.findall(IDENT, mask(text)) if n not in GENERIC and n not in KEYWORDS]
    return names[-1] if names else (re.sub(r"\s+", "", text) or "?")


class AllowList:
    def __init__(self, path):
        self.names = {}   # name -> line
        self.files = {}   # path -> line
        self.file_names = {}   # (path, name) -> line
        self.used = set()
        self.errors = []
        self.path = path
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                line = raw.strip()
                if not line or line.startswith("#"):
                    continue
                entry, sep, reason = line.partition(" -- ")
                entry = entry.strip()
                where = "%s:%d: " % (path, number)
                if not sep or not reason.strip():
                    self.errors.append(where + "an entry needs its reason after ' -- '")
                    continue
                if entry.startswith("name:"):
                    name = entry[5:]
                    if not IDENT_RE.match(name):
                        self.errors.append(where + "a name is one name, not a pattern: " + name)
                    elif name in self.names:
                        self.errors.append(where + "%s is listed twice" % name)
                    else:
                        self.names[name] = number
                elif entry.startswith("file:"):
                    rel, _, name = entry[5:].partition(":")
                    if not rel or re.search(r"[*?\[\]{}]", rel) or rel.startswith("/") or ".." in rel.split("/"):
                        self.errors.append(where + "a file is one path of the tree, not a pattern: " + rel)
                    elif name and not IDENT_RE.match(name):
                        self.errors.append(where + "a name is one name, not a pattern: " + name)
                    elif name:
                        if (rel, name) in self.file_names:
                            self.errors.append(where + "%s of %s is listed twice" % (name, rel))
                        self.file_names[(rel, name)] = number
                    else:
                        if rel in self.files:
                            self.errors.append(where + "%s is listed twice" % rel)
                        self.files[rel] = number
                else:
                    self.errors.append(where + "an entry starts with name: or file:")

    def allows(self, path, name):
        for key, table in ((path, self.files), ((path, name), self.file_names), (name, self.names)):
            if key in table:
                self.used.add(table[key])
                return True
        return False

    def unused(self):
        every = list(self.names.values()) + list(self.files.values()) + list(self.file_names.values())
        return sorted(n for n in every if n not in self.used)


def product_files(root):
    for folder in FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and not d.endswith("_autogen"))
            for filename in sorted(filenames):
                if filename.endswith(SUFFIXES):
                    path = os.path.join(dirpath, filename)
                    yield os.path.relpath(path, root).replace(os.sep, "/"), path


def findings(root, allow):
    originals, masks = {}, {}
    for rel, path in product_files(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            originals[rel] = f.read()
        masks[rel] = mask(originals[rel])
    tree = Tree(masks)
    out = []
    for rel in sorted(masks):
        original, masked = originals[rel], masks[rel]
        lines = original.split("\n")
        seen = set()
        for at, kind, name in sorted(file_findings(masked, original, tree), key=lambda f: f[0]):
            number = masked.count("\n", 0, at) + 1
            if (number, name) in seen:
                continue
            seen.add((number, name))
            if not allow.allows(rel, name):
                out.append((rel, number, name, kind, lines[number - 1].strip()))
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
    for number in allow.unused():
        print("check-money: %s:%d allows nothing any more" % (os.path.relpath(args.allow, args.root), number),
              file=sys.stderr)
    if found:
        print("check-money: %d float/double use(s) that may hold money (not on %s)"
              % (len(found), os.path.relpath(args.allow, args.root)), file=sys.stderr)
        return 1 if args.strict else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
