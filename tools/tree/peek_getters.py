#!/usr/bin/env python3
"""Moves one-line read accessors that only tests call out of the program's headers.

A const member of one line (`T GetX() const { return m_x; }`) whose name appears nowhere else in
engine/, game/, platform/, main/, tools/, bench/ or fuzz/ is read by tests alone. Such an accessor leaves
its class; the class names a friend `<Class>Peek` instead, and the reader moves to
tests/support/peek/<the header's path>_peek.h as a static function of that friend. Every call in
tests/ (`obj.GetX()`, `ptr->GetX()`) becomes `ClassPeek::GetX(obj)`, and the test file includes
the peek header.

Accessors it leaves alone: those of class templates, those whose body names anything but the
class's `m_` fields (a member function, a constant), those named by any other file of the
program, and those a test file also defines (a test double with the same member name).

Usage: tools/tree/peek_getters.py [--dry-run] [--list] [--keep-names=FILE] [root]
(--keep-names: a file of names, blank-separated, whose accessors stay where they are.)
A second run finds nothing new to move, but rewrites calls that later merges added to tests.
"""
import collections
import os
import re
import sys

PROGRAM_DIRS = ['engine', 'game', 'platform', 'main', 'tools', 'bench', 'fuzz']
SOURCE_EXT = ('.h', '.cpp', '.inl', '.def', '.hpp', '.lua', '.txt', '.py')
TOKEN = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')
KEYWORDS = set('''static_cast reinterpret_cast const_cast true false nullptr int float double bool char
unsigned signed short long uint8_t uint16_t uint32_t uint64_t int8_t int16_t int32_t int64_t size_t
std sizeof const'''.split())
GETTER = re.compile(
    r'^([ \t]*)(?:\[\[nodiscard\]\][ \t]*)?((?:const[ \t]+)?[\w:<>, \t\*&]+?)[ \t]+([A-Za-z_]\w*)[ \t]*'
    r'\([ \t]*\)[ \t]*const[ \t]*(?:noexcept[ \t]*)?\{[ \t]*return[ \t]+([^;{}\n]+);[ \t]*\}[ \t]*(//.*)?$',
    re.M)
PEEK_ROOT = 'tests/support/peek'
FRIEND_NOTE = '// read accessors only tests use'


def walk(root, sub, ext=SOURCE_EXT):
    base = os.path.join(root, sub)
    for dp, dn, fn in os.walk(base):
        dn[:] = [d for d in dn if not d.startswith('build')]
        for f in sorted(fn):
            if f.endswith(ext):
                yield os.path.join(dp, f)


def count_tokens(paths):
    c = collections.Counter()
    for p in paths:
        with open(p, errors='replace') as f:
            c.update(TOKEN.findall(f.read()))
    return c


def body_ok(expr):
    for m in re.finditer(r'([A-Za-z_]\w*)', expr):
        start = m.start()
        if start > 0 and (expr[start - 1].isalnum() or expr[start - 1] == '_'):
            continue
        before = expr[:start].rstrip()
        if before.endswith(('.', '->', '::')):
            continue
        name = m.group(1)
        if name.startswith('m_') or name in KEYWORDS:
            continue
        return False
    return '"' not in expr and "'" not in expr


def class_spans(text):
    """(name, open brace, close brace, in a template, namespaces, outer classes) of each class body."""
    spans = []
    stack = []  # entries: ('ns', name) | ('class', name, open, template) | ('other',)
    i = 0
    n = len(text)
    head = re.compile(r'(template\s*<[^{;]*?>\s*)?\b(class|struct|union)\s+(?:alignas\([^)]*\)\s*)?'
                      r'([A-Za-z_]\w*)\b[^;{()]*$')
    nshead = re.compile(r'\bnamespace\s+([\w:]*)\s*$')
    last = 0
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
            continue
        if text.startswith('/*', i):
            j = text.find('*/', i)
            i = n if j < 0 else j + 2
            continue
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            i = j + 1
            continue
        if c == ';':
            last = i + 1
        elif c == '{':
            prefix = text[last:i]
            m = head.search(prefix)
            ns = nshead.search(prefix)
            if ns:
                stack.append(('ns', ns.group(1)))
            elif m and ' operator' not in prefix and '=' not in prefix.split(m.group(2))[-1]:
                stack.append(('class', m.group(3), i, bool(m.group(1))))
            else:
                stack.append(('other',))
            last = i + 1
        elif c == '}':
            if stack:
                top = stack.pop()
                if top[0] == 'class':
                    nss = [s[1] for s in stack if s[0] == 'ns']
                    outer = [s for s in stack if s[0] == 'class']
                    spans.append((top[1], top[2], i, top[3] or any(o[3] for o in outer), nss,
                                  [o[1] for o in outer]))
            last = i + 1
        elif c == ':' and text[last:i].strip() in ('public', 'private', 'protected'):
            last = i + 1
        i += 1
    return spans


def peek_name(outer, name):
    parts = outer + [name]
    out = ''
    for p in parts:
        if len(p) > 1 and p[0] == 'C' and p[1].isupper():
            p = p[1:]
        out += p
    return out + 'Peek'


def nested_names(text, span):
    body = text[span[1]:span[2]]
    names = set(re.findall(r'\b(?:enum\s+class|enum\s+struct|enum|struct|class|union)\s+([A-Za-z_]\w*)', body))
    names |= set(re.findall(r'\busing\s+([A-Za-z_]\w*)\s*=', body))
    names |= set(re.findall(r'\btypedef\s+[^;]*?\b([A-Za-z_]\w*)\s*;', body))
    return names


def qualify(type_text, nested, qual):
    def rep(m):
        s = m.start()
        before = type_text[:s].rstrip()
        if before.endswith('::'):
            return m.group(0)
        return qual + '::' + m.group(0) if m.group(0) in nested else m.group(0)
    return re.sub(r'[A-Za-z_]\w*', rep, type_text)


def find_candidates(root):
    program = [p for d in PROGRAM_DIRS for p in walk(root, d)]
    counts = count_tokens(program)
    headers = [p for d in ['engine', 'game', 'platform', 'main'] for p in walk(root, d, ('.h',))]
    found = []
    for h in headers:
        with open(h) as f:
            text = f.read()
        spans = None
        for m in GETTER.finditer(text):
            name = m.group(3)
            if counts[name] != 1 or not body_ok(m.group(4)):
                continue
            rtype = m.group(2).strip()
            if any(w in rtype.split() for w in ('virtual', 'static', 'inline', 'friend', 'constexpr', 'return')):
                continue
            if spans is None:
                spans = class_spans(text)
            inner = [s for s in spans if s[1] < m.start() < s[2]]
            if not inner:
                continue
            span = max(inner, key=lambda s: s[1])
            if span[3]:
                continue
            found.append(dict(header=h, name=name, type=rtype, body=m.group(4).strip(), span=span,
                              nested=nested_names(text, span),
                              line_start=m.start(), line_end=m.end(), indent=m.group(1),
                              trailing=(m.group(5) or '').strip()))
    return found


def test_files(root):
    return [p for p in walk(root, 'tests', ('.cpp', '.h')) if '/peek/' not in p.replace(os.sep, '/')]


def rel(root, p):
    return os.path.relpath(p, root).replace(os.sep, '/')


def defined_in_tests(files, names):
    """Names a test file uses with no object before them: a test double's member of the same name,
    or a class of the tests deriving from the program's and calling the accessor as its own."""
    if not names:
        return set()
    pat = re.compile(r'\b(' + '|'.join(map(re.escape, sorted(names))) + r')\b')
    hit = set()
    for p in files:
        with open(p, errors='replace') as f:
            text = f.read()
        for m in pat.finditer(text):
            if m.group(1) in hit:
                continue
            before = text[max(0, m.start() - 200):m.start()].rstrip()
            if not before.endswith(('.', '->', '::')):
                hit.add(m.group(1))
    return hit


def expr_start(s, k):
    """Start index of the postfix expression that ends just before index k."""
    def skip_ws(j):
        while j >= 0 and s[j] in ' \t\n':
            j -= 1
        return j
    j = skip_ws(k - 1)
    pairs = {')': '(', ']': '['}
    while j >= 0:
        c = s[j]
        if c in pairs:
            depth = 0
            while j >= 0:
                if s[j] in pairs:
                    depth += 1
                elif s[j] in '([':
                    depth -= 1
                    if depth == 0:
                        break
                j -= 1
            open_at = j
            p = skip_ws(j - 1)
            if p >= 0 and (s[p].isalnum() or s[p] in '_)]' or (s[p] == '>' and s[p - 1] != '-')):
                j = p
                continue
            return open_at
        if c.isalnum() or c == '_':
            while j >= 0 and (s[j].isalnum() or s[j] == '_'):
                j -= 1
            ident_at = j + 1
            p = skip_ws(j)
            if p >= 1 and s[p] == '.' :
                j = skip_ws(p - 1)
                continue
            if p >= 1 and s[p] == '>' and s[p - 1] == '-':
                j = skip_ws(p - 2)
                continue
            if p >= 1 and s[p] == ':' and s[p - 1] == ':':
                j = skip_ws(p - 2)
                continue
            return ident_at
        if c == '>' and j > 0 and s[j - 1] != '-':
            depth = 0
            while j >= 0:
                if s[j] == '>':
                    depth += 1
                elif s[j] == '<':
                    depth -= 1
                    if depth == 0:
                        break
                j -= 1
            j = skip_ws(j - 1)
            continue
        return j + 1
    return 0


def add_include(text, inc):
    line = '#include "%s"' % inc
    if line in text:
        return text
    incs = list(re.finditer(r'^#include "[^"]+"[^\n]*$', text, re.M))
    if incs:
        # Kept in the sorted place among the quoted includes: before the first that sorts after it.
        for m in incs:
            if m.group(0) > line:
                return text[:m.start()] + line + '\n' + text[m.start():]
        return text[:incs[-1].end()] + '\n' + line + text[incs[-1].end():]
    m = list(re.finditer(r'^#include <[^>]+>[^\n]*$', text, re.M))
    if m:
        return text[:m[-1].end()] + '\n\n' + line + text[m[-1].end():]
    return line + '\n' + text


def rewrite_calls(root, files, moved, dry):
    """moved: name -> (peek struct qualified, peek header include path)."""
    if not moved:
        return 0, collections.Counter()
    pat = re.compile(r'(\.|->)\s*(' + '|'.join(map(re.escape, sorted(moved))) + r')\s*\(\s*\)')
    total = 0
    per_file = collections.Counter()
    for p in files:
        with open(p) as f:
            text = f.read()
        if not pat.search(text):
            continue
        incs = set()
        # The last call first, searching again after each: a rewritten call moves the calls of its
        # object expression (`a->GetB()->GetC()`) into its argument.
        while True:
            ms = list(pat.finditer(text))
            if not ms:
                break
            m = ms[-1]
            name = m.group(2)
            peek, inc = moved[name]
            start = expr_start(text, m.start())
            expr = text[start:m.start()].rstrip()
            if not expr:
                print('%s: no object before %s' % (rel(root, p), name), file=sys.stderr)
                return -1, per_file
            arg = ('*' + expr) if m.group(1) == '->' else expr
            text = text[:start] + '%s::%s(%s)' % (peek, name, arg) + text[m.end():]
            incs.add(inc)
            total += 1
            per_file[rel(root, p)] += 1
        for inc in sorted(incs):
            text = add_include(text, inc)
        if not dry:
            with open(p, 'w') as f:
                f.write(text)
    return total, per_file


def existing_peeks(root):
    """name -> (peek, include) for readers already moved by an earlier run (for calls merged since)."""
    moved = {}
    base = os.path.join(root, PEEK_ROOT)
    for p in walk(root, PEEK_ROOT, ('.h',)) if os.path.isdir(base) else []:
        with open(p) as f:
            text = f.read()
        ns = re.search(r'^namespace ([\w:]+) \{', text, re.M)
        for sm in re.finditer(r'^struct (\w+) \{\n(.*?)^\};', text, re.M | re.S):
            for fm in re.finditer(r'static .*?\b(\w+)\(const ', sm.group(2)):
                q = (ns.group(1) + '::' if ns else '') + sm.group(1)
                moved[fm.group(1)] = (q, rel(root, p))
    return moved


def main(argv):
    dry = '--dry-run' in argv
    listing = '--list' in argv
    args = [a for a in argv if not a.startswith('--')]
    root = os.path.abspath(args[0] if args else '.')
    keep = set()
    for a in argv:
        if a.startswith('--keep-names='):
            with open(a.split('=', 1)[1]) as f:
                keep = set(f.read().split())
    cands = find_candidates(root)
    tfiles = test_files(root)
    # An accessor no test reads either is not this tool's business (nothing would read the peek).
    in_tests = count_tokens(tfiles)
    cands = [c for c in cands if in_tests[c['name']] > 0 and c['name'] not in keep]
    doubles = defined_in_tests(tfiles, {c['name'] for c in cands})
    cands = [c for c in cands if c['name'] not in doubles]
    if listing:
        for c in cands:
            print('%s\t%s' % (rel(root, c['header']), c['name']))
        return 0

    by_header = collections.defaultdict(list)
    for c in cands:
        by_header[c['header']].append(c)
    moved = existing_peeks(root)
    for h, cs in sorted(by_header.items()):
        with open(h) as f:
            text = f.read()
        hrel = rel(root, h)
        peek_inc = '%s/%s_peek.h' % (PEEK_ROOT, hrel[:-2])
        peek_path = os.path.join(root, peek_inc)
        structs = collections.OrderedDict()
        for c in cs:
            name, open_at, close_at, _, nss, outer = c['span']
            key = (tuple(nss), tuple(outer), name)
            structs.setdefault(key, []).append(c)
        # Line by line: the accessors' lines go, and a comment right above a removed accessor goes
        # with it into the peek (it describes what moved); the friend goes above the class's end.
        lines = text.split('\n')
        starts = [0]
        for ln in lines[:-1]:
            starts.append(starts[-1] + len(ln) + 1)
        def line_of(off):
            lo, hi = 0, len(starts) - 1
            while lo < hi:
                mid = (lo + hi + 1) // 2
                if starts[mid] <= off:
                    lo = mid
                else:
                    hi = mid - 1
            return lo
        removed = set()
        insert_before = {}
        for (nss, outer, cname), members in structs.items():
            pname = peek_name(list(outer), cname)
            friend = 'friend struct %s;' % pname
            if friend not in text[members[0]['span'][1]:members[0]['span'][2]]:
                close_line = line_of(members[0]['span'][2])
                insert_before.setdefault(close_line, []).append(
                    '%s%s  %s' % (members[0]['indent'], friend, FRIEND_NOTE))
            for c in members:
                removed.add(line_of(c['line_start']))
        getter_lines = set(removed)
        for (nss, outer, cname), members in structs.items():
            for c in members:
                ln = line_of(c['line_start'])
                c['comment'] = []
                above = ln - 1
                while above in removed:
                    above -= 1
                if above != ln - 1:
                    continue  # a removed accessor sits right above: its comment is its own
                block = []
                while above >= 0 and lines[above].strip().startswith('//'):
                    block.insert(0, above)
                    above -= 1
                if block:
                    c['comment'] = [lines[i].strip() for i in block]
                    # The comment leaves the header only when everything it describes (the lines
                    # up to a blank line, another comment or a label) leaves; else it stays too.
                    run = []
                    j = ln
                    while j < len(lines):
                        t = lines[j].strip()
                        if not t or t.startswith('//') or t.endswith(':') or t.startswith('}'):
                            break
                        run.append(j)
                        j += 1
                    if all(r in getter_lines for r in run):
                        removed.update(block)
        out = []
        for i, ln in enumerate(lines):
            for extra in insert_before.get(i, []):
                out.append(extra)
            if i not in removed:
                out.append(ln)
        text = '\n'.join(out)
        if not dry:
            with open(h, 'w') as f:
                f.write(text)
        # The peek header.
        if os.path.exists(peek_path):
            with open(peek_path) as f:
                old = f.read()
        else:
            old = None
        blocks = []
        for (nss, outer, cname), members in structs.items():
            qual = '::'.join(list(outer) + [cname])
            pname = peek_name(list(outer), cname)
            fn = []
            for c in members:
                rtype = qualify(c['type'], c['nested'], qual)
                body = re.sub(r'(?<![\w\.>:])(m_\w+)', r'o.\1', c['body'])
                fn += ['    ' + line for line in c['comment']]
                fn.append('    static %s %s(const %s& o) { return %s; }%s' % (
                    rtype, c['name'], qual, body, ('  ' + c['trailing']) if c['trailing'] else ''))
                moved[c['name']] = ((('::'.join(nss) + '::') if nss else '') + pname, peek_inc)
            blocks.append((nss, pname, fn))
        out = merge_peek(old, hrel, blocks)
        if not dry:
            os.makedirs(os.path.dirname(peek_path), exist_ok=True)
            with open(peek_path, 'w') as f:
                f.write(out)
    total, per_file = rewrite_calls(root, tfiles, moved, dry)
    print('%d accessors of %d headers moved; %d calls in %d test files rewritten; %d left (a test double or a derived test class uses the name)'
          % (len(cands), len(by_header), total, len(per_file), len(doubles)))
    return 0


def merge_peek(old, hrel, blocks):
    if old is None:
        out = ['// Readers of what %s holds, for tests (the program has no use for them).' % hrel,
               '#pragma once', '', '#include "%s"' % hrel, '']
        for nss, pname, fn in blocks:
            ns = '::'.join(nss)
            if ns:
                out.append('namespace %s {' % ns)
                out.append('')
            out.append('struct %s {' % pname)
            out += fn
            out.append('};')
            if ns:
                out.append('')
                out.append('}  // namespace %s' % ns)
            out.append('')
        return '\n'.join(out)
    text = old
    for nss, pname, fn in blocks:
        m = re.search(r'^struct %s \{\n(.*?)^\};' % re.escape(pname), text, re.M | re.S)
        if m:
            text = text[:m.end() - 2] + '\n'.join(fn) + '\n' + text[m.end() - 2:]
        else:
            ns = '::'.join(nss)
            add = ['struct %s {' % pname] + fn + ['};', '']
            if ns:
                add = ['namespace %s {' % ns, ''] + add + ['}  // namespace %s' % ns, '']
            text = text.rstrip('\n') + '\n\n' + '\n'.join(add)
    return text


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
