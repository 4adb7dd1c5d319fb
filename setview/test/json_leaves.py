#!/usr/bin/env python3
# SPDX-License-Identifier: ISC
"""Reads setview's JSON documents for its tests with Python's own parser.

Usage: json_leaves.py FILE...

Each document must be UTF-8 and RFC 8259 JSON with no key twice in an
object, no floats and no NaN or Infinity, and must hold no control
character unescaped (U+007F to U+009F included), since it may reach a
terminal. For each file this prints a line "=<TAB>FILE", then one line per
value, in document order: "PATH<TAB>KIND<TAB>VALUE", where PATH joins the
keys and array indexes from the top with "/", KIND is object, array,
string, number, null, true or false, and VALUE is the member count of an
object or array, the hexadecimal UTF-8 bytes of a string, or the number.
A document that fails gives "!<TAB>REASON" in place of its values.
"""
import json
import sys


def no_duplicate_keys(pairs):
    keys = [key for key, _ in pairs]
    if len(set(keys)) != len(keys):
        raise ValueError("a key appears twice in an object")
    return dict(pairs)


def no_constant(name):
    raise ValueError("not JSON: " + name)


def no_float(text):
    raise ValueError("a number that is not an integer: " + text)


def leaves(path, value, out):
    if isinstance(value, dict):
        out.append((path, "object", str(len(value))))
        for key, member in value.items():
            leaves(path + "/" + key, member, out)
    elif isinstance(value, list):
        out.append((path, "array", str(len(value))))
        for index, member in enumerate(value):
            leaves(path + "/" + str(index), member, out)
    elif isinstance(value, str):
        out.append((path, "string", value.encode("utf-8").hex()))
    elif value is None:
        out.append((path, "null", ""))
    elif value is True or value is False:
        out.append((path, "true" if value else "false", ""))
    else:
        out.append((path, "number", str(value)))


def read(name):
    with open(name, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8")  # strict: a byte that is not UTF-8 fails
    for c in text:
        if 0x7F <= ord(c) <= 0x9F:
            raise ValueError("an unescaped control character U+%04X" % ord(c))
    if not text.endswith("\n"):
        raise ValueError("the document does not end with a line break")
    value = json.loads(
        text,
        object_pairs_hook=no_duplicate_keys,
        parse_constant=no_constant,
        parse_float=no_float,
    )
    out = []
    leaves("", value, out)
    return out


def main():
    for name in sys.argv[1:]:
        print("=\t" + name)
        try:
            for path, kind, value in read(name):
                print(path + "\t" + kind + "\t" + value)
        except (ValueError, UnicodeDecodeError) as e:
            print("!\t" + str(e).replace("\n", " "))


if __name__ == "__main__":
    main()
