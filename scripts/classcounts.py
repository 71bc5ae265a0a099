#!/usr/bin/env python3
"""Counts a class's public members and data members from its header.

  classcounts.py HEADER CLASS [-v]     the counts of one class (-v lists them)
  classcounts.py --over N FILE...      every class in FILEs with more than N
                                       public members

Public members: the declarations of its public sections, public slots and
signals, constructors, destructor and deleted members aside. Data members:
the non-function declarations of every section (static ones included),
nested types and aliases aside. A header-only reading, no compiler: a
function-pointer member spelled without a template would count as a
function.
"""
import re
import sys

ACCESS = re.compile(r'^\s*(public|protected|private)(\s+(slots|Q_SLOTS))?\s*:(?!:)|^\s*(signals|Q_SIGNALS)\s*:')
MACRO = re.compile(r'\bQ_(OBJECT|GADGET|DISABLE_COPY\w*\s*\([^)]*\)|PROPERTY\s*\([^)]*\)|ENUM\w*\s*\([^)]*\)|INTERFACES\s*\([^)]*\))')


def clean(text):
    text = re.sub(r'/\*.*?\*/', ' ', text, flags=re.S)
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'^\s*#[^\n]*', '', text, flags=re.M)
    text = re.sub(r'"(\\.|[^"\\])*"', '""', text)
    return MACRO.sub(' ', text)


def class_bodies(text):
    """(kind, name, body) of each class or struct defined in `text`, nested ones too."""
    for m in re.finditer(r'\b(class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{', text):
        depth, i = 1, m.end()
        while depth and i < len(text):
            depth += {'{': 1, '}': -1}.get(text[i], 0)
            i += 1
        yield m.group(1), m.group(2), text[m.end():i - 1]


def without_templates(s):
    prev = None
    while prev != s:
        prev, s = s, re.sub(r'<[^<>]*>', '', s)
    return s


def statements(body, kind):
    """(access, statement) of each declaration at the class body's own level."""
    access = 'public' if kind == 'struct' else 'private'
    i, start, n = 0, 0, len(body)
    while i < n:
        label = ACCESS.match(body[start:i + 1]) if body[i] == ':' else None
        if label and body[i + 1:i + 2] != ':':
            access = 'signals' if label.group(4) else label.group(1) + (' slots' if label.group(3) else '')
            i += 1
            start = i
            continue
        c = body[i]
        if c == '{':
            depth, j = 1, i + 1
            while depth and j < n:
                depth += {'{': 1, '}': -1}.get(body[j], 0)
                j += 1
            head = body[start:i]
            if '(' in without_templates(head) and not re.search(r'=\s*$', head) and not re.match(r'\s*(struct|class|enum|union)\b', head):
                yield access, body[start:j]   # a function with its body
                start = i = j
                continue
            i = j   # a nested type or a brace initialiser: the statement goes on to ';'
            continue
        if c == ';':
            yield access, body[start:i + 1]
            start = i + 1
        i += 1


def members(kind, name, body):
    public, data = [], []
    for access, st in statements(body, kind):
        s = ' '.join(st.split())
        if not s or s == ';':
            continue
        if re.match(r'(friend|using|typedef|enum|struct|class|union|static_assert)\b', s) and not re.match(r'(struct|class|enum)\s+(?!class\b|struct\b)[\w:]+\s+\**\w+\s*[;={]', s):
            if access in ('public', 'public slots', 'signals') and s.startswith('using') and not s.startswith('using namespace'):
                public.append(s)   # a public alias is part of what the class shows
            continue
        plain = without_templates(s)
        is_function = re.search(r'[\w~=!<>+\-*/\]\[]\s*\(', plain.split('=')[0] if '(' not in plain.split('=')[0] and '{' not in plain else plain) is not None
        is_function = is_function and not re.match(r'[^()]*=', plain)
        fname = re.search(r'(~?\w+)\s*\(', plain)
        if is_function:
            if fname and fname.group(1) in (name, '~' + name):
                continue
            if re.search(r'=\s*delete\s*;', s):
                continue
            if access in ('public', 'public slots', 'signals'):
                public.append(s)
        else:
            data.append(s)
            if access == 'public':
                public.append(s)
    return public, data


def main(argv):
    if len(argv) >= 3 and argv[0] == '--over':
        limit = int(argv[1])
        for path in argv[2:]:
            for kind, name, body in class_bodies(clean(open(path, encoding='utf-8').read())):
                public, data = members(kind, name, body)
                if len(public) > limit:
                    plain = all('(' not in without_templates(p) for p in public)
                    print(f'{path}: {name}: {len(public)} public, {len(data)} data{" (plain data)" if plain else ""}')
        return 0
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path, cls = argv[0], argv[1]
    for kind, name, body in class_bodies(clean(open(path, encoding='utf-8').read())):
        if name == cls:
            public, data = members(kind, name, body)
            print(f'{cls}: {len(public)} public members, {len(data)} data members')
            if '-v' in argv:
                print('public:', *public, sep='\n  ')
                print('data:', *data, sep='\n  ')
            return 0
    print(f'{cls}: not defined in {path}', file=sys.stderr)
    return 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
