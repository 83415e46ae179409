#!/usr/bin/env python3
"""Plants faults in a copy of the sources one at a time and shows which tests fail.

A developer tool, not part of CI. Run it from anywhere in the repository:

    tools/plant-faults.py                      # every fault of tools/plant-faults.txt
    tools/plant-faults.py --only src/core/     # the faults of the files that match
    tools/plant-faults.py --check              # only check that every fault applies

The repository's own files are never changed. The tracked and the new,
not ignored, files are copied to WORK/tree (WORK is build-plant by default,
which git ignores); only files whose contents differ are copied again, so a
second run rebuilds little. WORK/build is configured from that copy. For
each fault, the file in the copy is changed, the build rebuilt and the whole
suite run with ctest; then the file is put back, also when the tool is
stopped with Ctrl-C or a signal.

Each fault of the list is a small change to one file of src/:

    src/core/utf8.cc: EF leads no three-byte sequence
    -  } else if (lead >= 0xE0 && lead <= 0xEF) {
    +  } else if (lead >= 0xE0 && lead <= 0xEE) {

A line "path: what the fault is" starts a fault, the lines after it that
begin with "-" are the text it replaces (it must occur once in the file)
and those that begin with "+" the text put in its place; a blank line ends
it, and lines that begin with "#" are comments. Two more kinds of line are
optional:

    = interpreter/search_test.cc e2e/*       the module's own tests
    @ -DORVI_PORTABLE_SEARCH=ON              configure options of its build

The own tests are test files relative to tests/ (shell patterns allowed).
Without a "=" line they are tests/<folder>/<name>_test.cc (with a "_posix"
at the end of the name dropped), or, for a file without one, every test of
tests/<folder>/. A fault with "@" options is built in a build directory of
its own under WORK.

The report gives, for each fault, the test files whose tests failed (with
how many) and whether the module's own tests are among them. The exit
status is 0 only when every fault built and was caught by its own tests.
"""

import argparse
import collections
import fnmatch
import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

Fault = collections.namedtuple("Fault", "path what old new own options")


def read_faults(path):
    faults = []
    current = None

    def finish():
        if current is not None:
            if not current["old"]:
                sys.exit(f"{path}: the fault '{current['what']}' replaces nothing")
            faults.append(Fault(current["path"], current["what"], "\n".join(current["old"]),
                                "\n".join(current["new"]), current["own"],
                                tuple(current["options"])))

    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f.read().split("\n"), 1):
            if line.startswith("#"):
                continue
            if line.strip() == "":
                finish()
                current = None
            elif current is None:
                file_name, colon, what = line.partition(":")
                if not colon or not file_name.startswith("src/"):
                    sys.exit(f"{path}:{number}: a fault starts with 'src/...: what it is'")
                current = {"path": file_name.strip(), "what": what.strip(), "old": [],
                           "new": [], "own": None, "options": []}
            elif line[0] in "-+":
                current["old" if line[0] == "-" else "new"].append(line[1:])
            elif line[0] == "=":
                current["own"] = line[1:].split()
            elif line[0] == "@":
                current["options"] += line[1:].split()
            else:
                sys.exit(f"{path}:{number}: a line of a fault begins with -, +, = or @")
    finish()
    return faults


def run(args, **kwargs):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          **kwargs)


def copy_tree(source, tree):
    """Copies the tracked and the new, not ignored, files that differ, and
    removes from the copy the files that are gone."""
    listing = run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                  cwd=source).stdout
    names = set(filter(None, listing.split("\0")))
    for root, _, files in os.walk(tree):
        for name in files:
            path = os.path.join(root, name)
            if os.path.relpath(path, tree) not in names:
                os.remove(path)
    for name in sorted(names):
        src = os.path.join(source, name)
        dst = os.path.join(tree, name)
        if not os.path.isfile(src):
            continue  # deleted but not yet staged
        if os.path.isfile(dst):
            with open(src, "rb") as a, open(dst, "rb") as b:
                if a.read() == b.read():
                    continue
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        # A new modification time, so that the build takes the file again
        # even when the copy held a fault planted after the source changed.
        shutil.copyfile(src, dst)
        shutil.copymode(src, dst)


def build_dir(work, options):
    if not options:
        return os.path.join(work, "build")
    tag = hashlib.sha1(" ".join(options).encode()).hexdigest()[:8]
    return os.path.join(work, "build-" + tag)


def configure(tree, build, options):
    if os.path.exists(os.path.join(build, "CMakeCache.txt")):
        return True
    r = run(["cmake", "-S", tree, "-B", build, "-DORVI_WERROR=ON", *options])
    if r.returncode != 0:
        print(r.stdout, file=sys.stderr)
    return r.returncode == 0


def compile_tree(build, jobs):
    return run(["cmake", "--build", build, "-j", str(jobs)])


def test_files(build, tree):
    """Maps each test's ctest name to its file, relative to tests/."""
    files = {}
    for binary in ("orvi_tests", "orvi_e2e_tests"):
        with tempfile.NamedTemporaryFile(suffix=".json") as listing:
            run([os.path.join(build, "tests", binary), "--gtest_list_tests",
                 "--gtest_output=json:" + listing.name])
            with open(listing.name) as f:
                for suite in json.load(f)["testsuites"]:
                    for test in suite["testsuite"]:
                        name = suite["name"] + "." + test["name"]
                        file = os.path.relpath(test["file"], os.path.join(tree, "tests"))
                        files[name] = file
                        # ctest may name a parameterised test after its value.
                        files.setdefault(name.rsplit("/", 1)[0] + "/", file)
    return files


def file_of(files, test):
    if test in files:
        return files[test]
    return files.get(test.rsplit("/", 1)[0] + "/", test) if "/" in test else test


def own_tests(fault, all_files):
    """The test files of the module the fault is planted in."""
    if fault.own is not None:
        return {f for f in all_files if any(fnmatch.fnmatch(f, p) for p in fault.own)}
    folder, name = fault.path.split("/")[1:3]
    name = os.path.splitext(name)[0]
    for stem in (name, name.removesuffix("_posix")):
        own = f"{folder}/{stem}_test.cc"
        if own in all_files:
            return {own}
    return {f for f in all_files if f.startswith(folder + "/")}


def failed_tests(build, jobs, timeout):
    log = os.path.join(build, "Testing", "Temporary", "LastTestsFailed.log")
    if os.path.exists(log):
        os.remove(log)
    run(["ctest", "--test-dir", build, "-j", str(jobs), "--timeout", str(timeout)])
    if not os.path.exists(log):
        return []
    with open(log) as f:
        # A parameterised test's name ends in "  # GetParam() = ...".
        return [line.split(":", 1)[1].split("  #")[0].strip() for line in f if ":" in line]


def stop(signal_number, _frame):
    # The planted fault is taken out again (the "finally" of main) before
    # the tool ends.
    raise SystemExit(128 + signal_number)


def main():
    for signal_number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(signal_number, stop)
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("faults", nargs="?", default=None,
                        help="the list of faults (default: tools/plant-faults.txt)")
    parser.add_argument("--work", default="build-plant",
                        help="where the copy and its builds go, relative to the repository")
    parser.add_argument("--only", action="append", default=[],
                        help="plant only the faults whose path contains this text")
    parser.add_argument("--check", action="store_true",
                        help="only check that every fault applies to the sources")
    parser.add_argument("--jobs", type=int, default=6, help="build jobs")
    parser.add_argument("--test-jobs", type=int, default=8, help="ctest jobs")
    parser.add_argument("--timeout", type=int, default=120, help="seconds per test")
    parser.add_argument("--json", help="also write the results to this file")
    args = parser.parse_args()

    source = run(["git", "rev-parse", "--show-toplevel"]).stdout.strip()
    if not source:
        sys.exit("not inside the repository")
    faults = read_faults(args.faults or os.path.join(source, "tools", "plant-faults.txt"))
    if args.only:
        faults = [f for f in faults if any(o in f.path for o in args.only)]
    for fault in faults:
        with open(os.path.join(source, fault.path), encoding="utf-8") as f:
            if f.read().count(fault.old) != 1:
                sys.exit(f"{fault.path}: the text to replace for '{fault.what}' is not there once")
    if args.check:
        print(f"{len(faults)} faults apply")
        return 0

    work = os.path.join(source, args.work)
    tree = os.path.join(work, "tree")
    copy_tree(source, tree)
    results = []
    prepared = {}
    for fault in faults:
        build = build_dir(work, fault.options)
        if build not in prepared:
            if not configure(tree, build, fault.options):
                sys.exit(f"{build}: the copy does not configure")
            built = compile_tree(build, args.jobs)
            if built.returncode != 0:
                print(built.stdout[-4000:], file=sys.stderr)
                sys.exit(f"{build}: the copy does not build without a fault")
            if failed_tests(build, args.test_jobs, args.timeout):
                sys.exit(f"{build}: the suite fails without a fault")
            prepared[build] = test_files(build, tree)
        files = prepared[build]
        path = os.path.join(tree, fault.path)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace(fault.old, fault.new))
            built = compile_tree(build, args.jobs)
            failed = failed_tests(build, args.test_jobs, args.timeout) \
                if built.returncode == 0 else None
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        own = own_tests(fault, set(files.values()))
        by_file = collections.Counter(file_of(files, t) for t in failed or [])
        result = {"path": fault.path, "fault": fault.what, "built": failed is not None,
                  "failed": dict(sorted(by_file.items())), "own": sorted(own),
                  "caught": bool(own & set(by_file))}
        results.append(result)
        if failed is None:
            verdict = "DOES NOT BUILD"
        else:
            verdict = "own tests fail" if result["caught"] else "OWN TESTS PASS"
        listing = ", ".join(f"{f} ({n})" for f, n in result["failed"].items()) or "none"
        print(f"{fault.path}: {fault.what}\n    {verdict}; failed: {listing}", flush=True)
    for build in prepared:
        compile_tree(build, args.jobs)  # leaves the builds without a fault

    print("\n| module | fault | failing test files (tests) | own tests caught it |")
    print("|---|---|---|---|")
    for r in results:
        listing = ", ".join(f"{f} ({n})" for f, n in r["failed"].items()) or "none"
        caught = "does not build" if not r["built"] else ("yes" if r["caught"] else "NO")
        print(f"| {r['path']} | {r['fault']} | {listing} | {caught} |")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    return 0 if all(r["caught"] for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
