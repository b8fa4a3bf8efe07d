#!/usr/bin/env python3
"""Whole-process benchmark of vantor at full size (200,000 points).

Generates the input files in a temporary folder (never committed): frequencies
written as "%.6e", amplitudes with 17 significant digits ("%.17g"), and one
pair of files with short amplitudes ("%.6e"). Each scenario is run as a whole
process with the answers on standard input, several times, interleaved with
the floor (a minimal program that only reads the same two files and writes
as many product lines) and, when /usr/bin/python3 has numpy, a numpy script
doing the same work (bench/numpy_run.py), in rounds over all scenarios. Each
timed run starts with no output file from the run before it (--keep-outputs
leaves them). Reported: the median wall time, the
spread, the median processor time (user and system, steadier than the wall
time on a busy machine), vantor's peak memory (by GNU time), the floor's and numpy's
medians and vantor's ratio to each, and for the plain runs on the different
input shapes the ratio to the fastest shape.

    python3 bench/whole_run.py --vantor build/bench/vantor --floor build/bench/bench/vantor_floor

With --before, a second build of vantor (of an earlier commit, say) runs
beside it in every round, its outputs are compared with vantor's byte for
byte, and the two medians are reported side by side.
"""
import argparse
import math
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

N = 200_000
HERE = os.path.dirname(os.path.abspath(__file__))
NUMPY_PYTHON = "/usr/bin/python3"
# Peak memory comes from GNU time in a run of its own: a child started from
# this Python process would count the interpreter's pages it was forked with.
TIME = "/usr/bin/time"


def transmissibility(f):
    """One damped mode at 120 Hz (5 % damping) over a flat base."""
    r = f / 120.0
    return 1.0 / math.sqrt((1 - r * r) ** 2 + (0.1 * r) ** 2) + 0.05


def spectrum(f):
    """A random-vibration input: rising to 80 Hz, flat, falling past 2 kHz."""
    rise = min(f / 80.0, 1.0)
    fall = min(2000.0 / f, 1.0) ** 1.5
    return 0.04 * rise * fall * (1 + 0.2 * math.sin(f / 700.0))


def write_table(path, points, amp_format):
    line = "%.6e " + amp_format + "\n"
    with open(path, "w") as f:
        f.write("".join(line % p for p in points))


def make_files(d):
    rnd = random.Random(11)
    lin_fr = [1 + i * 0.1 for i in range(N)]
    lin_fe = [1.05 + i * 0.1 for i in range(N)]
    log_fr = [10 * 2000 ** (i / (N - 1)) for i in range(N)]
    log_fe = [10.001 * 2000 ** (i / (N - 1)) for i in range(N)]
    lin_r = [(f, transmissibility(f)) for f in lin_fr]
    lin_e = [(f, spectrum(f)) for f in lin_fe]
    shuffled = lin_r[:]
    rnd.shuffle(shuffled)
    files = {
        "lin_r": lin_r,
        "lin_e": lin_e,
        "log_r": [(f, transmissibility(f)) for f in log_fr],
        "log_e": [(f, spectrum(f)) for f in log_fe],
        "shuffled_r": shuffled,
        "above_e": [(1e6 + i, spectrum(10 + i * 0.1)) for i in range(N)],
        "descending_e": lin_e[::-1],
    }
    for name, pts in files.items():
        write_table(os.path.join(d, name), pts, "%.17g")
    # The short form most instruments write: 7 significant digits.
    write_table(os.path.join(d, "short_r"), lin_r, "%.6e")
    write_table(os.path.join(d, "short_e"), lin_e, "%.6e")


# name, response, excitation, answers after the three names, input-shape row
SCENARIOS = [
    ("plain: linear, interpolated", "lin_r", "lin_e", "2 2", True),
    ("resampled 0.11 with breakpoints", "lin_r", "lin_e", "1 0.11 1 b", False),
    ("resampled 0.11", "lin_r", "lin_e", "1 0.11 2", False),
    ("breakpoints", "lin_r", "lin_e", "2 1 b", False),
    ("log-spaced", "log_r", "log_e", "2 2", True),
    ("short numbers (%.6e)", "short_r", "short_e", "2 2", True),
    ("shuffled response", "shuffled_r", "lin_e", "2 2", True),
    ("excitation above the response", "lin_r", "above_e", "2 2", True),
    ("descending excitation", "lin_r", "descending_e", "2 2", True),
]


# What each program writes in the work folder: vantor's product and breakpoint
# files (named in the answers), the floor's and the numpy script's.
OUTPUTS = ("o", "b", "f", "n", "nb")


def remove_outputs(cwd):
    """Removes the files the last run wrote, before the timing starts.

    A program that empties an existing file and writes it again has the file
    system start writing it to disk when it is closed; the next run that
    empties the same file waits until that writing is done (2 to 7 ms here for
    the 6 MB product file). Removed beforehand, each timed run starts from no
    file, as a first run does, and the time is the program's own.
    """
    for name in OUTPUTS:
        try:
            os.unlink(os.path.join(cwd, name))
        except FileNotFoundError:
            pass


def run_once(cmd, cwd, stdin_text, keep_outputs=False):
    if not keep_outputs:
        remove_outputs(cwd)
    start = time.perf_counter()
    p = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, start_new_session=True)
    p.stdin.write(stdin_text.encode())
    p.stdin.close()
    _, status, usage = os.wait4(p.pid, 0)
    elapsed = time.perf_counter() - start
    rc = os.waitstatus_to_exitcode(status)
    if rc != 0:
        sys.exit("%s exited with %d" % (cmd[0], rc))
    return elapsed, usage.ru_utime + usage.ru_stime


def peak_mb(cmd, cwd, stdin_text):
    """The peak resident memory of one run, in MB, or None without GNU time."""
    if not os.access(TIME, os.X_OK):
        return None
    with tempfile.NamedTemporaryFile("r", suffix=".peak") as out:
        subprocess.run([TIME, "-f", "%M", "-o", out.name] + cmd, cwd=cwd, input=stdin_text.encode(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return int(out.read().split()[-1]) / 1024.0


def same_outputs(before, vantor, cwd, stdin_text):
    """Runs both builds once on the same answers; the outputs (console text,
    product and breakpoint files) that differ, by name."""
    texts = []
    for cmd in (before, vantor):
        remove_outputs(cwd)
        console = subprocess.run([cmd], cwd=cwd, input=stdin_text.encode(), stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, start_new_session=True).stdout
        files = {}
        for name in ("o", "b"):
            try:
                with open(os.path.join(cwd, name), "rb") as f:
                    files[name] = f.read()
            except FileNotFoundError:
                files[name] = None
        texts.append((console, files))
    diff = [] if texts[0][0] == texts[1][0] else ["console"]
    return diff + [name for name in ("o", "b") if texts[0][1][name] != texts[1][1][name]]


class timing:
    def __init__(self):
        self.times, self.cpu, self.peak = [], [], None

    def add(self, t_cpu):
        self.times.append(t_cpu[0])
        self.cpu.append(t_cpu[1])

    @property
    def median(self):
        return statistics.median(self.times)

    @property
    def cpu_median(self):
        return statistics.median(self.cpu)


def numpy_available():
    try:
        return subprocess.run([NUMPY_PYTHON, "-c", "import numpy"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0
    except OSError:
        return False


def numpy_command(r, e, answers):
    words = answers.split()
    cmd = [NUMPY_PYTHON, os.path.join(HERE, "numpy_run.py"), r, e, "n"]
    if words[0] == "1":
        cmd += ["--step", words[1]]
        words = words[2:]
    else:
        words = words[1:]
    if words[0] == "1":
        cmd += ["--breakpoints", "nb"]
    return cmd


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--generate":
        make_files(sys.argv[2])
        return
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--vantor", required=True)
    ap.add_argument("--floor", required=True)
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--numpy-runs", type=int, default=3, help="runs of the numpy script (0: none)")
    ap.add_argument("--before", metavar="VANTOR",
                    help="another build of vantor (say, of an earlier commit), run beside --vantor in every round: "
                         "its outputs are compared byte for byte and its medians reported beside vantor's")
    ap.add_argument("--keep-outputs", action="store_true",
                    help="leave each run's output files for the next run to empty (see remove_outputs)")
    args = ap.parse_args()
    vantor = os.path.abspath(args.vantor)
    before = os.path.abspath(args.before) if args.before else None
    floor = os.path.abspath(args.floor)
    with_numpy = args.numpy_runs > 0 and numpy_available()
    with tempfile.TemporaryDirectory(prefix="vantor-bench-") as d:
        # Generated in a process of its own, so that this one stays small.
        subprocess.run([sys.executable, __file__, "--generate", d], check=True)
        print("%-32s %8s %15s %8s %8s %8s %6s %6s %8s %6s %6s" %
              ("scenario", "median", "spread", "cpu", "peak MB", "floor", "ratio", "(cpu)", "numpy", "ratio",
               "shape"))
        rows = []
        for name, r, e, rest, shape in SCENARIOS:
            v = timing()
            v.peak = peak_mb([vantor], d, "%s %s o %s\n" % (r, e, rest))
            rows.append((name, shape, v, timing(), timing()))
        befores = [timing() for _ in SCENARIOS] if before else []
        differing = [same_outputs(before, vantor, d, "%s %s o %s\n" % (r, e, rest)) for _, r, e, rest, _ in
                     SCENARIOS] if before else []
        # Round after round over all scenarios, each run of vantor beside one of
        # the floor and of numpy: a slow spell of the machine, which can last
        # seconds, then falls on every scenario and program alike, not on the
        # runs of one scenario (the shape ratios compare scenarios).
        for i in range(args.runs):
            for k, ((name, shape, v, fl, npy), (_, r, e, rest, _)) in enumerate(zip(rows, SCENARIOS)):
                answers = "%s %s o %s\n" % (r, e, rest)
                # The two builds take turns at going first, so that neither
                # always runs right after the floor.
                if before and i % 2 == 0:
                    befores[k].add(run_once([before], d, answers, args.keep_outputs))
                v.add(run_once([vantor], d, answers, args.keep_outputs))
                if before and i % 2 == 1:
                    befores[k].add(run_once([before], d, answers, args.keep_outputs))
                fl.add(run_once([floor, r, e, "f"], d, "", args.keep_outputs))
                if with_numpy and i < args.numpy_runs:
                    npy.add(run_once(numpy_command(r, e, rest), d, "", args.keep_outputs))
        fastest = min(v.median for _, shape, v, _, _ in rows if shape)
        for name, shape, v, fl, npy in rows:
            numpy_cols = ("%6.1fms %6.2f" % (npy.median * 1e3, v.median / npy.median)) if npy.times else \
                "%8s %6s" % ("-", "-")
            print("%-32s %6.1fms %6.1f-%6.1fms %6.1fms %8s %6.1fms %6.2f %6.2f %s %6s" %
                  (name, v.median * 1e3, min(v.times) * 1e3, max(v.times) * 1e3, v.cpu_median * 1e3,
                   "%.1f" % v.peak if v.peak is not None else "-",
                   fl.median * 1e3, v.median / fl.median, v.cpu_median / fl.cpu_median, numpy_cols,
                   "%.2f" % (v.median / fastest) if shape else ""))
        print("(median: wall time, cpu: user + system time; ratio: vantor's median over the floor's (wall, then"
              " cpu), then over numpy's, on the same files; shape: over the fastest of the plain runs on the"
              " input shapes)")
        if before:
            print()
            print("%-32s %8s %8s %6s %6s  %s" % ("beside --before", "before", "vantor", "ratio", "(cpu)", "outputs"))
            for (name, _, v, _, _), b, diff in zip(rows, befores, differing):
                print("%-32s %6.1fms %6.1fms %6.3f %6.3f  %s" %
                      (name, b.median * 1e3, v.median * 1e3, v.median / b.median, v.cpu_median / b.cpu_median,
                       "the same bytes" if not diff else "DIFFERENT: " + ", ".join(diff)))
            print("(ratio: vantor's median over the other build's, %d runs each, turn about)" % args.runs)
        if not os.access(TIME, os.X_OK):
            print("(peak memory skipped: %s not found)" % TIME)
        if not with_numpy:
            print("(numpy columns skipped: %s has no numpy)" % NUMPY_PYTHON if args.numpy_runs > 0 else
                  "(numpy columns skipped: --numpy-runs 0)")


if __name__ == "__main__":
    main()
