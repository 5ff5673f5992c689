#!/usr/bin/env python3
"""Sums up the runs of bench/form-scale.sh: the Markdown tables of its
section of bench/RESULTS.md, on standard output, and the data of the plot.

  summarize.py WORKDIR [PLOTDATA]

WORKDIR holds what the script gathered, tab-separated:
  startup.tsv   system set size program round mapped_ms drawn_ms memory_kib
  phases.tsv    system set size program round decode_ns build_ns show_ns
  counts.tsv    set size program phase instructions   (callgrind, natively; may be absent)
Programs are "ours" (the compiled stream bound to the form class), "preview"
(the preview command on the text) and "reference" (plain Qt, or raw Win32).
Ratios are medians of each round's ratio of the two programs of that round.
"""
import collections
import os
import statistics
import sys

SYSTEMS = {"native": ("natively (Qt)", "plain Qt", "USS"), "wine": ("under Wine (Win32)", "raw Win32", "private")}


def read(path, numeric_from):
    rows = []
    if not os.path.exists(path):
        return rows
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) <= numeric_from:
                continue
            rows.append(parts[:numeric_from] + [float(x) for x in parts[numeric_from:]])
    return rows


def median(values):
    return statistics.median(values) if values else float("nan")


def paired(rows, program, figure):
    """Median of round-by-round ratios program / reference, and the two medians."""
    by_round = collections.defaultdict(dict)
    for row in rows:
        by_round[row["round"]][row["program"]] = row[figure]
    ratios = [r[program] / r["reference"] for r in by_round.values() if program in r and "reference" in r and r["reference"]]
    ours = [r[program] for r in by_round.values() if program in r]
    ref = [r["reference"] for r in by_round.values() if "reference" in r]
    return median(ratios), median(ours), median(ref), len(ratios)


def mark(ratio, limit):
    return f"**{ratio:.2f}**" if ratio > limit else f"{ratio:.2f}"


def main(argv):
    work = argv[1]
    plot = argv[2] if len(argv) > 2 else None
    startup = collections.defaultdict(list)
    for row in read(os.path.join(work, "startup.tsv"), 5):
        system, kind_set, size, program, rnd, mapped, drawn, memory = row[:8]
        # Natively also the private dirty memory, and whether another Qt program ran.
        dirty, shared = (row[8], row[9]) if len(row) >= 10 else (None, 0)
        startup[(system, kind_set, int(size))].append(
            {"program": program, "round": rnd, "mapped": mapped, "drawn": drawn, "memory": memory,
             "dirty": dirty, "shared": shared})
    phases = collections.defaultdict(list)
    for system, kind_set, size, program, rnd, decode, build, show in read(os.path.join(work, "phases.tsv"), 5):
        phases[(system, kind_set, int(size))].append(
            {"program": program, "round": rnd, "decode": decode, "build": build, "show": show,
             "total": build + show})
    counts = {}
    for kind_set, size, program, phase, instructions in read(os.path.join(work, "counts.tsv"), 4):
        counts[(kind_set, int(size), program, phase)] = instructions

    out = []
    plot_rows = []
    for system, (where, reference, memory_name) in SYSTEMS.items():
        keys = sorted(k for k in startup if k[0] == system)
        if not keys:
            continue
        out.append(f"Start-up {where}, against {reference}: medians of each round's ratio, "
                   f"ours / {reference} (bold: above 1.10); times in ms, memory in MiB.\n")
        dirty = system == "native" and any(r["dirty"] is not None for k in keys for r in startup[k])
        header = (f"| set | controls | rounds | mapped: ours | {reference} | ratio | preview ratio "
                  f"| first drawn: ratio | preview ratio | {memory_name} memory: ours | {reference} | ratio | preview ratio |")
        rule = "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
        if dirty:
            header += " private dirty: ours | " + reference + " | ratio | readings with another Qt program |"
            rule += "---:|---:|---:|---:|"
        out.append(header)
        out.append(rule)
        for key in keys:
            rows = startup[key]
            m_ratio, m_ours, m_ref, n = paired(rows, "ours", "mapped")
            mp_ratio = paired(rows, "preview", "mapped")[0]
            d_ratio = paired(rows, "ours", "drawn")[0]
            dp_ratio = paired(rows, "preview", "drawn")[0]
            u_ratio, u_ours, u_ref, _ = paired(rows, "ours", "memory")
            up_ratio = paired(rows, "preview", "memory")[0]
            line = (f"| {key[1]} | {key[2]:,} | {n} | {m_ours:.1f} | {m_ref:.1f} | {mark(m_ratio, 1.10)} "
                    f"| {mp_ratio:.2f} | {mark(d_ratio, 1.10)} | {dp_ratio:.2f} | {u_ours / 1024:.1f} "
                    f"| {u_ref / 1024:.1f} | {mark(u_ratio, 1.10)} | {up_ratio:.2f} |")
            if dirty:
                p_ratio, p_ours, p_ref, _ = paired(rows, "ours", "dirty")
                shared = sum(1 for r in rows if r["shared"])
                line += f" {p_ours / 1024:.1f} | {p_ref / 1024:.1f} | {mark(p_ratio, 1.10)} | {shared} of {len(rows)} |"
            out.append(line)
            plot_rows.append((system, key[1], key[2], "mapped", m_ours / key[2] * 1000, m_ref / key[2] * 1000))
        out.append("")

    for system, (where, reference, _) in SYSTEMS.items():
        keys = sorted(k for k in phases if k[0] == system)
        if not keys:
            continue
        out.append(f"In-process {where}, µs per control (medians of the runs): decoding the stream alone; "
                   f"building the form from it (decoding included); showing it (and handling what that "
                   f"queues); build and show together, and that against 100 controls of the same set (bold: above 1.2)"
                   + ("; and the instructions of build and show per control, counted by callgrind, ours and the reference's" if system == "native" and counts else "")
                   + f". The {reference} program builds its widgets in code.\n")
        header = "| set | controls | runs | decode | build | show | build + show | vs 100 | " + reference + ": build | show | build + show |"
        rule = "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
        if system == "native" and counts:
            header += (f" instructions per control | vs 100 | added per control since the size before "
                       f"| {reference}: instructions | ours / {reference} |")
            rule += "---:|---:|---:|---:|---:|"
        out.append(header)
        out.append(rule)
        for key in keys:
            _, kind_set, size = key
            rows = phases[key]

            def per(program, figure):
                return median([r[figure] for r in rows if r["program"] == program]) / size / 1000

            base_rows = phases.get((system, kind_set, 100), [])
            base = median([r["total"] for r in base_rows if r["program"] == "ours"]) / 100 / 1000
            total = per("ours", "total")
            runs = len([r for r in rows if r["program"] == "ours"])
            line = (f"| {kind_set} | {size:,} | {runs} | {per('ours', 'decode'):.2f} | {per('ours', 'build'):.2f} "
                    f"| {per('ours', 'show'):.2f} | {total:.2f} | {mark(total / base, 1.2) if size > 100 else f'{total / base:.2f}'} "
                    f"| {per('reference', 'build'):.2f} | {per('reference', 'show'):.2f} | {per('reference', 'total'):.2f} |")
            if system == "native" and counts:
                def instructions(program, n):
                    return sum(counts.get((kind_set, n, program, phase), 0) for phase in ("build", "show")) / n
                instr, base_instr = instructions("ours", size), instructions("ours", 100)
                ref_instr = instructions("reference", size)
                # What each control beyond the size before adds: fixed costs left out.
                smaller = [n for (_, k, n) in keys if k == kind_set and n < size]
                added = "-"
                if smaller:
                    before = max(smaller)
                    added = f"{(instr * size - instructions('ours', before) * before) / (size - before):,.0f}"
                vs100 = (mark(instr / base_instr, 1.2) if size > 100 else f"{instr / base_instr:.2f}") if base_instr else "-"
                line += (f" {instr:,.0f} | {vs100} | {added} | {ref_instr:,.0f} | "
                         f"{instr / ref_instr:.2f} |" if ref_instr else f" {instr:,.0f} | {vs100} | {added} | - | - |")
            out.append(line)
            plot_rows.append((system, kind_set, size, "inprocess", total, per("reference", "total")))
        out.append("")
    print("\n".join(out))
    if plot:
        with open(plot, "w") as f:
            for row in plot_rows:
                f.write("\t".join(str(x) for x in row) + "\n")


if __name__ == "__main__":
    main(sys.argv)
