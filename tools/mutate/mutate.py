#!/usr/bin/env python3
"""A mutation run: one simple fault at a time in the named sources, each built and tested in a
copy of the tree, and the mutants that no test notices listed as file:line with the mutation.

The worktree itself is never written: each job keeps a copy of the sources and a build tree of
its own under the work folder, puts one mutant into its copy, builds, runs ctest (without the
soak and the package test, stopping at the first failure, the tests that killed mutants of the
same file first and the others fastest first) and puts the original back. Each copy is brought
back in line with the worktree at the start of every run, so that a run cut short leaves
nothing behind that the next one would test.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import mutants as mutants_mod  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp")
BANDS = (0.1, 1.0, float("inf"))  # seconds: the bands of the unmutated times
EQUIVALENT_LIST = Path(__file__).resolve().parent / "equivalent.txt"


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("paths", nargs="*", default=["module"],
                   help="files or folders to mutate, relative to the tree's root (default: module)")
    p.add_argument("-j", "--jobs", type=int, default=4,
                   help="mutants tested side by side, each in its own copy (default 4)")
    p.add_argument("--build-jobs", type=int, default=1,
                   help="-j of the build inside each copy (default 1)")
    p.add_argument("--timeout", type=float, default=0,
                   help="seconds a mutant's tests may take before it counts as timed out "
                        "(default: three times the unmutated run, at least 60)")
    p.add_argument("--work", default="",
                   help="folder of the copies and the results (default build-mutate, or "
                        "build-mutate-sanitize with --sanitize)")
    p.add_argument("--sanitize", action="store_true",
                   help="build the copies with AddressSanitizer and UndefinedBehaviorSanitizer, "
                        "which also kill the mutants that only read or write out of bounds")
    p.add_argument("--exclude-labels", default="soak|package",
                   help="ctest -LE of the tests left out (default 'soak|package')")
    p.add_argument("--from", dest="from_file",
                   help="test only the mutants listed in this file (a survivors.txt)")
    p.add_argument("--match", default="",
                   help="test only the mutants whose file:line: description contains this")
    p.add_argument("--list", action="store_true", help="list the mutants and stop")
    return p.parse_args()


# ---- The mutants --------------------------------------------------------------------------

def source_files(paths):
    files = []
    for name in paths:
        path = (ROOT / name).resolve()
        if path.is_dir():
            files += sorted(f for f in path.rglob("*") if f.suffix in SOURCE_SUFFIXES)
        elif path.is_file():
            files.append(path)
        else:
            sys.exit(f"mutate: no such file or folder: {name}")
    return [f.relative_to(ROOT).as_posix() for f in files]


def load_equivalents():
    """The survivors that docs/testing.md explains: path | description | the line's text."""
    known = set()
    if EQUIVALENT_LIST.exists():
        for line in EQUIVALENT_LIST.read_text().splitlines():
            if line.strip() and not line.startswith("#"):
                path, desc, text = (part.strip() for part in line.split(" | ", 2))
                known.add((path, desc, text))
    return known


def line_text(source, mutant):
    return source.splitlines()[mutant.line - 1].strip()


def label(m):
    return f"{m.path}:{m.line}: {m.describe()}"


# ---- The copies ---------------------------------------------------------------------------

def tree_files():
    out = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=ROOT,
                         check=True, capture_output=True).stdout
    return [f for f in out.decode().split("\0") if f and (ROOT / f).is_file()]


def sync_copy(src, files):
    """Makes the copy hold exactly the worktree's files; unchanged files keep their times so
    that the build stays incremental."""
    wanted = set(files)
    for f in files:
        target = src / f
        if not (ROOT / f).is_file():  # removed from the worktree since it was listed
            continue
        data = (ROOT / f).read_bytes()
        if not target.is_file() or target.read_bytes() != data:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
            shutil.copymode(ROOT / f, target)
    for path in sorted(src.rglob("*"), reverse=True):
        rel = path.relative_to(src).as_posix()
        if path.is_file() and rel not in wanted:
            path.unlink()


def configure(build, src, sanitize):
    if (build / "build.ninja").exists():
        return
    args = ["cmake", "-S", str(src), "-B", str(build), "-G", "Ninja",
            "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
            # No debug information and a light optimisation: a mutant's build is mostly links.
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG",
            "-DTAVELO_TESTS=ON", "-DTAVELO_SDL=OFF"]
    if sanitize:
        args.append("-DTAVELO_SANITIZE=ON")
    if shutil.which("ld.lld"):
        args.append("-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld")
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def build(build_dir, jobs, log):
    with open(log, "w") as out:
        return subprocess.run(["cmake", "--build", str(build_dir), f"-j{jobs}"],
                              stdout=out, stderr=subprocess.STDOUT).returncode == 0


# ---- The tests ----------------------------------------------------------------------------

children = set()
children_lock = threading.Lock()
stopping = threading.Event()


def run_group(args, timeout, **kw):
    """Runs a command in a session of its own, so that a timeout ends its tests with it."""
    proc = subprocess.Popen(args, start_new_session=True, **kw)
    with children_lock:
        children.add(proc)
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        return None
    finally:
        with children_lock:
            children.discard(proc)


def test_numbers(build_dir, excluded):
    """{test: its number for ctest -I}, the tests that the excluded labels leave out omitted."""
    out = subprocess.run(["ctest", "--test-dir", str(build_dir), "--show-only=json-v1"],
                         check=True, capture_output=True, text=True).stdout
    numbers = {}
    for i, test in enumerate(json.loads(out)["tests"], start=1):
        labels = [v for p in test.get("properties", []) if p["name"] == "LABELS"
                  for v in p["value"]]
        if not (excluded and any(re.fullmatch(f"(?:{excluded})", l) for l in labels)):
            numbers[test["name"]] = i
    return numbers


def ctest(build_dir, numbers, timeout, junit, log, stop=True, jobs=1, tests=None):
    """Runs the named tests (all when None); returns ctest's status, or None when it ran out
    of time, and {test: (seconds, passed)}."""
    if junit.exists():
        junit.unlink()
    args = ["ctest", "--test-dir", str(build_dir), "-j", str(jobs), "--output-junit",
            str(junit), "--no-tests=error", "-I",
            "0,0,0," + ",".join(str(numbers[t]) for t in (tests or numbers))]
    if stop:
        args.append("--stop-on-failure")
    with open(log, "a") as out:
        code = run_group(args, timeout, stdout=out, stderr=subprocess.STDOUT)
    return code, read_junit(junit)


def read_junit(junit):
    """{test: (seconds, passed)} from ctest's JUnit report."""
    results = {}
    if not junit.exists():
        return results
    for case in ET.parse(junit).getroot().iter("testcase"):
        status = case.get("status", "")
        failed = case.find("failure") is not None or case.find("error") is not None
        if status == "notrun" or case.find("skipped") is not None and status != "run":
            continue
        results[case.get("name")] = (float(case.get("time", 0)), not failed)
    return results


# ---- One job ------------------------------------------------------------------------------

class Job:
    def __init__(self, index, work, args):
        self.dir = work / f"w{index}"
        self.src = self.dir / "src"
        self.build = self.dir / "build"
        self.args = args

    def prepare(self, files):
        self.src.mkdir(parents=True, exist_ok=True)
        sync_copy(self.src, files)
        configure(self.build, self.src, self.args.sanitize)
        if not build(self.build, self.args.build_jobs, self.dir / "build.log"):
            sys.exit(f"mutate: the unmutated tree does not build; see {self.dir / 'build.log'}")

    def test(self, mutant, stages, numbers, timeout):
        target = self.src / mutant.path
        original = target.read_bytes()
        text = original.decode()
        try:
            target.write_text(text[:mutant.start] + mutant.after + text[mutant.end:])
            if not build(self.build, self.args.build_jobs, self.dir / "mutant-build.log"):
                log = (self.dir / "mutant-build.log").read_text(errors="replace")
                # A build that compiled but whose test listing failed found the fault too.
                compiled = "FAILED: " in log and all(
                    ".o " not in line and not line.rstrip().endswith(".o")
                    for line in log.splitlines() if line.startswith("FAILED: "))
                return ("killed", "test listing") if compiled else ("did not compile", "")
            log = self.dir / "mutant-test.log"
            log.unlink(missing_ok=True)
            deadline = time.monotonic() + timeout
            for stage in stages:
                left = deadline - time.monotonic()
                if left <= 0:
                    return "timed out", ""
                code, results = ctest(self.build, numbers, left, self.dir / "junit.xml", log,
                                      tests=stage)
                if code is None:
                    return "timed out", ""
                failed = [name for name, (_, ok) in results.items() if not ok]
                if failed:
                    return "killed", failed[0]
                if code != 0:
                    return "killed", "ctest"
            return "survived", ""
        finally:
            target.write_bytes(original)


# ---- The run ------------------------------------------------------------------------------

def main():
    args = parse_args()
    work = Path(args.work or ROOT / ("build-mutate-sanitize" if args.sanitize else
                                     "build-mutate")).resolve()
    files = source_files(args.paths)
    sources = {f: (ROOT / f).read_text() for f in files}
    all_mutants = [m for f in files for m in mutants_mod.mutants(f, sources[f])]
    if args.from_file:
        keys = set()
        for line in Path(args.from_file).read_text().splitlines():
            if line.rstrip().endswith("]") and "[" in line:
                keys.add(line.rstrip()[line.rstrip().rindex("[") + 1:-1])
        all_mutants = [m for m in all_mutants if m.key() in keys]
    if args.match:
        all_mutants = [m for m in all_mutants if args.match in label(m)]
    if args.list:
        for m in all_mutants:
            print(label(m))
        print(f"{len(all_mutants)} mutants")
        return 0
    if not all_mutants:
        sys.exit("mutate: no mutants")

    work.mkdir(parents=True, exist_ok=True)
    jobs = [Job(i, work, args) for i in range(max(1, args.jobs))]
    listed = tree_files()
    started = time.monotonic()
    print(f"mutate: preparing {len(jobs)} copies in {work}", flush=True)
    with concurrent.futures.ThreadPoolExecutor(len(jobs)) as pool:
        list(pool.map(lambda j: j.prepare(listed), jobs))

    # The unmutated run: every test must pass, and its times give the order and the timeout.
    numbers = test_numbers(jobs[0].build, args.exclude_labels)
    log = jobs[0].dir / "baseline-test.log"
    log.unlink(missing_ok=True)
    code, baseline = ctest(jobs[0].build, numbers, None, jobs[0].dir / "junit.xml", log,
                           stop=False, jobs=len(jobs))
    failing = [n for n, (_, ok) in baseline.items() if not ok]
    if code != 0 or failing or not baseline:
        sys.exit(f"mutate: the unmutated tree fails its tests ({', '.join(failing[:5])}); "
                 f"see {log}")
    serial = sum(t for t, _ in baseline.values())
    timeout = args.timeout or max(60.0, 3 * serial)
    fastest = sorted(baseline, key=lambda n: baseline[n][0])
    print(f"mutate: {len(all_mutants)} mutants over {len(files)} files; {len(baseline)} tests, "
          f"{serial:.0f} s one after another; timeout {timeout:.0f} s a mutant", flush=True)

    equivalents = load_equivalents()
    killers = {}  # path -> the tests that killed its mutants, latest first
    lock = threading.Lock()
    free = list(jobs)
    outcomes = []
    done = [0]

    def stages_for(path):
        """The tests that killed this file's mutants, then those that killed others', then the
        rest in rising bands of their unmutated time: the likeliest and cheapest kills first."""
        with lock:
            first = list(killers.get(path, []))[:8]
            others = [n for k in killers.values() for n in k if n not in first][:16]
        seen = set(first + others)
        stages = [first, others]
        for band in BANDS:
            stages.append([n for n in fastest if n not in seen and baseline[n][0] < band])
            seen.update(stages[-1])
        return [s for s in stages if s]

    def one(m):
        if stopping.is_set():
            return
        with lock:
            job = free.pop()
        try:
            status, detail = job.test(m, stages_for(m.path), numbers, timeout)
        finally:
            with lock:
                free.append(job)
        if stopping.is_set():  # an interrupted build or test run says nothing of the mutant
            return
        with lock:
            if status == "killed" and detail in baseline:
                k = killers.setdefault(m.path, [])
                if detail in k:
                    k.remove(detail)
                k.insert(0, detail)
            explained = (m.path, m.describe(), line_text(sources[m.path], m)) in equivalents
            if status == "survived" and explained:
                status = "explained"
            outcomes.append((m, status, detail))
            done[0] += 1
            print(f"[{done[0]}/{len(all_mutants)}] {status:15} {label(m)}"
                  + (f"  ({detail})" if detail else ""), flush=True)

    def stop(signum, _frame):
        stopping.set()
        with children_lock:
            for proc in list(children):
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        print("mutate: interrupted; the copies are put back as each mutant ends", flush=True)

    signal.signal(signal.SIGINT, stop)
    signal.signal(signal.SIGTERM, stop)
    with concurrent.futures.ThreadPoolExecutor(len(jobs)) as pool:
        list(pool.map(one, all_mutants))
    report(work, outcomes, time.monotonic() - started, stopping.is_set())
    # Each job wrote its original back in a finally; a last pass makes sure of it.
    listed = tree_files()
    for job in jobs:
        sync_copy(job.src, listed)
    return 130 if stopping.is_set() else 0


def report(work, outcomes, seconds, interrupted):
    outcomes.sort(key=lambda o: (o[0].path, o[0].line, o[0].start, o[0].after))
    count = {s: sum(1 for _, st, _ in outcomes if st == s)
             for s in ("killed", "did not compile", "timed out", "survived", "explained")}
    with open(work / "results.json", "w") as out:
        json.dump([{"mutant": label(m), "key": m.key(), "status": s, "by": d}
                   for m, s, d in outcomes], out, indent=1)
    survivors = [m for m, s, _ in outcomes if s == "survived"]
    with open(work / "survivors.txt", "w") as out:
        for m in survivors:
            out.write(f"{label(m)}  [{m.key()}]\n")
    print()
    if interrupted:
        print("mutate: INTERRUPTED; the figures cover the mutants that finished")
    print(f"mutants {len(outcomes)}: killed {count['killed']}, did not compile "
          f"{count['did not compile']}, timed out {count['timed out']}, survived "
          f"{count['survived']}, survived but explained in docs/testing.md "
          f"{count['explained']}  ({seconds / 60:.1f} min)")
    for m in survivors:
        print(f"  survivor {label(m)}")
    print(f"mutate: results in {work / 'results.json'}, survivors in {work / 'survivors.txt'}")


if __name__ == "__main__":
    sys.exit(main())
