#!/usr/bin/env python3
"""Prints every key of a configuration-store file as key=value, one a line,
sorted; nested keys as section.key. Usage: read_store.py FILE ini|json"""
import configparser
import json
import sys


def json_items(prefix, obj):
    for key, value in obj.items():
        if isinstance(value, dict):
            yield from json_items(prefix + key + ".", value)
        else:
            yield prefix + key, value


def ini_items(text):
    # Top-level keys stand before any section; configparser wants a section.
    parser = configparser.ConfigParser(interpolation=None, delimiters=("=",), strict=True)
    parser.optionxform = str
    parser.read_string("[__top__]\n" + text)
    for section in parser.sections():
        for key, value in parser.items(section, raw=True):
            yield (key if section == "__top__" else section + "." + key), value


def main():
    path, form = sys.argv[1], sys.argv[2]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    items = json_items("", json.loads(text)) if form == "json" else ini_items(text)
    for key, value in sorted(items):
        print(f"{key}={value}")


if __name__ == "__main__":
    main()
