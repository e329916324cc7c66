#!/usr/bin/python3
"""Every whole-process comparison with the Python peers, side by side, in one table.

    /usr/bin/python3 bench/run_table.py [--build BUILD_DIR] [--runs N] [--data DIR] [--skip-sweep]

For each row the two sides first run once on the same input and their outputs are compared (the
engine's JSON byte for byte; the bill readers' count of rows read; the item workbooks cell by cell);
a difference stops the run. Then they are timed in turns on one processor (A B A B ..., bench/
interleaved.py), N rounds (default 5) after a warm-up round, and the table gives the medians of wall
time (and of the peak resident memory of three more runs each) and the ratio of the medians. Last, the peak memory of
`semir-cli item` from 1,000 to 1,000,000 rows.

Build first (RelWithDebInfo): cmake --build BUILD_DIR --target semir-cli breakdown_read_bench
xlsx_export_bench. Inputs are generated into DIR (default /tmp/semir-bench) when missing; the two
bills of quantities take LibreOffice about four minutes the first time.
"""

import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import interleaved  # noqa: E402

PYTHON = "/usr/bin/python3"  # Debian's interpreter and its python3-openpyxl / python3-xlrd


def generated(path, argv, generator):
    """The input at `path`, written again when missing or older than the script that writes it: a case
    written before the generator changed (a member added to the context) no longer matches what the
    peer and semir-cli make of the current one, and the comparison stops on it."""
    if not path.exists() or path.stat().st_mtime < generator.stat().st_mtime:
        subprocess.run(argv, check=True)
    return path


def output_of(argv):
    return subprocess.run(argv, check=True, stdout=subprocess.PIPE).stdout


def same_bytes(ours, peer):
    a, b = output_of(ours), output_of(peer)
    if a != b:
        sys.exit(f"outputs differ: {' '.join(ours)} ({len(a)} bytes) against {' '.join(peer)} ({len(b)} bytes)")
    return f"identical, {len(a):,} bytes"


def same_row_count(ours, peer):
    a, b = output_of(ours).strip(), output_of(peer).strip()
    if a != b:
        sys.exit(f"rows read differ: {a.decode()} against {b.decode()}")
    return f"{int(a):,} rows read by both"


def same_cells(ours, peer, ours_file, peer_file):
    output_of(ours)
    output_of(peer)
    check = (
        "import sys, openpyxl\n"
        "def cells(p):\n"
        "    wb = openpyxl.load_workbook(p, read_only=True)\n"
        "    return {ws.title: [r for r in ws.iter_rows(values_only=True)] for ws in wb.worksheets}\n"
        "a, b = cells(sys.argv[1]), cells(sys.argv[2])\n"
        "print(sum(len(r) for r in a.values()) if a == b else 'differ')\n")
    result = output_of([PYTHON, "-c", check, ours_file, peer_file]).decode().strip()
    if result == "differ":
        sys.exit(f"workbooks differ: {ours_file} against {peer_file}")
    return f"same cells in every sheet, {int(result):,} rows"


def default_build():
    """The build folder that scripts/project.sh names for every script."""
    project = Path(__file__).resolve().parent.parent / "scripts" / "project.sh"
    named = subprocess.run(["bash", "-c", 'source "$1" && echo "$SEMIR_BUILD_DIR"', "project", str(project)],
                           check=True, capture_output=True, text=True)
    return Path(named.stdout.strip())


def main(args):
    build, runs, data, sweep = default_build(), 5, Path(os.environ.get("SEMIR_BENCH_DATA", "/tmp/semir-bench")), True
    while args:
        arg = args.pop(0)
        if arg == "--build":
            build = Path(args.pop(0))
        elif arg == "--runs":
            runs = int(args.pop(0))
        elif arg == "--data":
            data = Path(args.pop(0))
        elif arg == "--skip-sweep":
            sweep = False
        else:
            sys.exit(__doc__)
    cli = str(build / "src/cli/semir-cli")
    reader = str(build / "bench/breakdown_read_bench")
    exporter = str(build / "bench/xlsx_export_bench")
    for program in (cli, reader, exporter):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} not found: build it first (see the top of this script)")
    data.mkdir(parents=True, exist_ok=True)
    out = Path(tempfile.mkdtemp(prefix="semir-table-"))

    cases = HERE / "make_engine_cases.py"
    item_case = generated(data / "item_100000.json", [PYTHON, str(cases), "item", "100000", str(data / "item_100000.json")],
                          cases)
    service_case = generated(data / "service_2000.json",
                             [PYTHON, str(cases), "service", "2000", str(data / "service_2000.json")], cases)
    bill_xls, bill_xlsx = data / "bill_50000.xls", data / "bill_50000.xlsx"
    if not (bill_xls.exists() and bill_xlsx.exists()):
        subprocess.run([PYTHON, str(HERE / "breakdown/make_bill.py"), str(data), "50000"], check=True)
    engine_peer = str(HERE / "engine_peer.py")
    ours_xlsx, peer_xlsx = str(out / "semir-item.xlsx"), str(out / "openpyxl-item.xlsx")

    # (work, semir argv, peer argv, check of the outputs)
    rows = [
        ("item method, 100,000 rows", [cli, "item", str(item_case)], [PYTHON, engine_peer, "item", str(item_case)],
         same_bytes),
        ("service method, 2,000 jobs", [cli, "service", str(service_case)],
         [PYTHON, engine_peer, "service", str(service_case)], same_bytes),
        ("bill of quantities .xls, 50,000 rows (xlrd)", [cli, "breakdown", str(bill_xls)],
         [PYTHON, str(HERE / "breakdown/peer_xlrd.py"), str(bill_xls)],
         lambda ours, peer: same_row_count([reader, str(bill_xls)], peer)),
        ("bill of quantities .xlsx, 50,000 rows (openpyxl read-only)", [cli, "breakdown", str(bill_xlsx)],
         [PYTHON, str(HERE / "breakdown/peer_openpyxl.py"), str(bill_xlsx)],
         lambda ours, peer: same_row_count([reader, str(bill_xlsx)], peer)),
        ("item workbook, 20,000 rows (openpyxl)", [exporter, "item", "20000", ours_xlsx],
         [PYTHON, str(HERE / "openpyxl_peer.py"), "item", "20000", peer_xlsx],
         lambda ours, peer: same_cells(ours, peer, ours_xlsx, peer_xlsx)),
    ]

    cpu = max(os.sched_getaffinity(0))
    print(f"machine: {os.cpu_count()} processors ({cpu_model()}), load average {os.getloadavg()[0]:.1f}; "
          f"{runs} rounds in turns on processor {cpu}")
    table = ["| work | semir wall / CPU / peak memory | peer wall / CPU / peak memory | ratio wall / CPU | outputs |",
             "|---|---|---|---|---|"]
    for work, ours, peer, check in rows:
        agreement = check(ours, peer)
        figures = interleaved.measure([("semir", ours), ("peer", peer)], runs, cpu)
        med = {side: {k: statistics.median(v) for k, v in f.items()} for side, f in figures.items()}
        for side, argv in (("semir", ours), ("peer", peer)):
            med[side]["rss_kib"] = statistics.median(interleaved.peak_kib(argv) for _ in range(3))
        ours_med, peer_med = med["semir"], med["peer"]
        table.append(f"| {work} | {seconds(ours_med['wall'])} / {seconds(ours_med['cpu'])} / {mib(ours_med['rss_kib'])} "
                     f"| {seconds(peer_med['wall'])} / {seconds(peer_med['cpu'])} / {mib(peer_med['rss_kib'])} "
                     f"| **{peer_med['wall'] / ours_med['wall']:.1f}x** / {peer_med['cpu'] / ours_med['cpu']:.1f}x "
                     f"| {agreement} |")
        print(table[-1], flush=True)
    print()
    print("\n".join(table))

    if sweep:
        print("\npeak memory of semir-cli item (median of 3 runs):")
        for count in (1_000, 10_000, 100_000, 1_000_000):
            case = generated(data / f"item_{count}.json",
                             [PYTHON, str(cases), "item", str(count), str(data / f"item_{count}.json")], cases)
            rss = statistics.median(interleaved.peak_kib([cli, "item", str(case)]) for _ in range(3))
            print(f"| {count:>9,} rows | {case.stat().st_size / 2**20:7.1f} MiB case file | {mib(rss)} |", flush=True)


def seconds(value):
    return f"{value * 1000:.0f} ms" if value < 1 else f"{value:.2f} s"


def mib(kib):
    return f"{kib / 1024:.1f} MiB"


def cpu_model():
    try:
        for line in open("/proc/cpuinfo", encoding="utf-8"):
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown"


if __name__ == "__main__":
    main(sys.argv[1:])
