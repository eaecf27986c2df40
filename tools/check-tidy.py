#!/usr/bin/env python3
"""Runs clang-tidy over the product's sources of a build's compilation database, several files
at once, and remembers each file found clean: a later run checks a file again only when what
clang-tidy would read of it has changed. Called by tools/check-tidy.sh (see there).

A file's result is kept under <build>/tidy-cache, named by a hash of
  - the configuration: clang-tidy's version, the root .clang-tidy, the header filter, this script;
  - the file's compile command;
  - the file's preprocessed text (every header it includes, the macros as the build sets them);
  - the raw text of the project's own files among them, since comments (NOLINT) are part of
    what clang-tidy reads and preprocessing drops them.
Only clean results are kept; a file with findings is checked again on every run. A run over every
file removes the results no file has any more.

Usage: check-tidy.py BUILD_DIR JOBS
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

AREAS = ("appshell", "src", "urlkit", "tools")
LINE_MARKER = re.compile(rb'^# \d+ "([^"]*)"', re.MULTILINE)


def main():
    build, jobs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    header_filter = f"^{root}/({'|'.join(AREAS)})/"
    entries = product_entries(os.path.join(build, "compile_commands.json"), root)
    if not entries:
        sys.exit(f"no product sources in {build}/compile_commands.json")
    cache = os.path.join(build, "tidy-cache")
    os.makedirs(cache, exist_ok=True)
    config = configuration_hash(root, header_filter)

    def check(entry):
        key = file_hash(entry, config, root)
        if key and os.path.exists(os.path.join(cache, key)):
            return entry["file"], key, True, ""
        result = subprocess.run(
            ["clang-tidy", "-p", build, "--quiet", "--warnings-as-errors=*",
             f"--header-filter={header_filter}", entry["file"]],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        clean = result.returncode == 0 and not re.search(r": (warning|error):", result.stdout)
        if clean and key:
            open(os.path.join(cache, key), "w").close()
        return entry["file"], key, False, "" if clean else result.stdout

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(check, entries))

    findings = [output for _, _, _, output in results if output]
    for output in findings:
        print("\n".join(line for line in output.splitlines()
                        if not re.search(r"warnings? generated\.$", line)))
    if findings:
        count = sum(len(re.findall(r": (?:warning|error):", output)) for output in findings)
        sys.exit(f"clang-tidy: {count} findings in {len(findings)} files, see above")
    keep = {key for _, key, _, _ in results if key}
    for name in os.listdir(cache):
        if name not in keep:
            os.remove(os.path.join(cache, name))
    unchanged = sum(1 for _, _, cached, _ in results if cached)
    print(f"clang-tidy: {len(entries)} files, no findings "
          f"({len(entries) - unchanged} checked, {unchanged} unchanged since their last check)")


def product_entries(database, root):
    """The database's entries for the product's own sources, each file once."""
    seen, entries = set(), []
    with open(database, encoding="utf-8") as f:
        for entry in json.load(f):
            path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
            rel = os.path.relpath(path, root)
            if rel.split(os.sep)[0] in AREAS and path not in seen:
                seen.add(path)
                entries.append(dict(entry, file=path))
    return entries


def configuration_hash(root, header_filter):
    digest = hashlib.sha256()
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True)
    digest.update(version.stdout)
    for path in (os.path.join(root, ".clang-tidy"), os.path.abspath(__file__)):
        with open(path, "rb") as f:
            digest.update(f.read())
    digest.update(header_filter.encode())
    return digest.hexdigest()


def file_hash(entry, config, root):
    """The hash that names the file's result, or None when the file does not preprocess (then
    clang-tidy runs and says why)."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    digest = hashlib.sha256(config.encode())
    digest.update(json.dumps(args).encode())
    text = preprocess(args, entry["directory"])
    if text is None:
        return None
    digest.update(text)
    own = {os.path.normpath(os.path.join(entry["directory"], name.decode()))
           for name in LINE_MARKER.findall(text)}
    own.add(entry["file"])
    for path in sorted(own):
        if path.startswith(root + os.sep) and os.path.isfile(path):
            with open(path, "rb") as f:
                digest.update(path.encode() + b"\0" + f.read() + b"\0")
    return digest.hexdigest()


def preprocess(args, directory):
    """The compile command run as the preprocessor only, its output."""
    command, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg == "-o":
            skip = True
        elif arg != "-c" and not arg.startswith("-o"):
            command.append(arg)
    result = subprocess.run(command + ["-E", "-o", "-"], cwd=directory, capture_output=True)
    return result.stdout if result.returncode == 0 else None


if __name__ == "__main__":
    main()
