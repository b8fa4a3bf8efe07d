#!/usr/bin/python3
"""The work of one vantor run written as a plain numpy script, for the
whole-run benchmark (whole_run.py) to compare against: read both tables,
optionally resample both on a uniform grid by log-log interpolation, form
the product at the excitation's frequencies, write it, and optionally write
the simplified breakpoints (and echo them, as vantor does on its console).

    numpy_run.py RESPONSE EXCITATION OUTPUT [--step HZ] [--breakpoints FILE]
"""
import argparse
import sys

import numpy as np


def read(name):
    t = np.loadtxt(name, ndmin=2)
    return t[:, 0].copy(), t[:, 1].copy()


def resample(f, a, step):
    nn = int((f[-1] - f[0]) / step) + 1
    grid = f[0] + np.arange(nn + 1) * step
    amp = np.zeros_like(grid)
    inside = grid <= f[-1]
    with np.errstate(divide="ignore", invalid="ignore"):
        amp[inside] = 10 ** np.interp(np.log10(grid[inside]), np.log10(f), np.log10(a))
    grid[~inside] = 0
    return grid, amp


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("response")
    ap.add_argument("excitation")
    ap.add_argument("output")
    ap.add_argument("--step", type=float)
    ap.add_argument("--breakpoints")
    args = ap.parse_args()

    fr, ar = read(args.response)
    fe, ae = read(args.excitation)
    if args.step:
        fr, ar = resample(fr, ar, args.step)
        fe, ae = resample(fe, ae, args.step)
    # np.interp needs ascending frequencies; a shuffled response is sorted first.
    if np.any(np.diff(fr) < 0):
        order = np.argsort(fr, kind="stable")
        fr, ar = fr[order], ar[order]
    keep = (np.abs(ae) > 1e-50) & (fe >= fr[0]) & (fe <= fr[-1])
    pf = fe[keep]
    pa = np.interp(pf, fr, ar) * ae[keep]
    np.savetxt(args.output, np.column_stack((pf, pa)), fmt="%14.5e %14.4e ")

    if args.breakpoints and len(pf) > 2:
        with np.errstate(divide="ignore", invalid="ignore"):
            slope = np.log(pa[1:] / pa[:-1]) / np.log(pf[1:] / pf[:-1])
        turn = np.nonzero(np.abs(np.diff(slope)) > 0.1)[0] + 1
        pick = np.concatenate(([0], turn, [len(pf) - 2]))
        points = np.column_stack((pf[pick], pa[pick]))
        np.savetxt(args.breakpoints, points, fmt=" %8.4e  %8.4e ")
        np.savetxt(sys.stdout, points, fmt=" %8.4e  %8.4e ")


if __name__ == "__main__":
    main()
