#!/usr/bin/env python3
"""Validates every JSON file given, or found in the folders given, against a JSON Schema.

Usage: validate_json.py SCHEMA PATH...   Exit status 0 when every file is valid and there was at
least one: a run that checked nothing has proved nothing.
"""

import json
import pathlib
import sys

import jsonschema


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    schema = json.loads(pathlib.Path(argv[1]).read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    files = []
    for arg in argv[2:]:
        path = pathlib.Path(arg)
        files.extend(sorted(path.glob("*.json")) if path.is_dir() else [path])
    bad = 0
    for path in files:
        document = json.loads(path.read_bytes().decode("utf-8"))
        errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
        for error in errors:
            print(f"{path}: {'/'.join(map(str, error.path)) or '(root)'}: {error.message}")
        bad += bool(errors)
    print(f"{len(files)} files, {bad} invalid")
    return 0 if files and not bad else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
