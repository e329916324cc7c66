#!/usr/bin/env bash
# Whole-process benchmark of the engine through semir-cli against the same computation in Python's
# decimal module (bench/engine_peer.py):
#   - the item method on a bill of quantities of 100,000 rows,
#   - the service-contract method on 2,000 jobs,
# each also at half that size to show that memory grows linearly with the input.
# Both programs read the same generated case file; their outputs must be byte for byte the same.
#
#   bench/run_engine_bench.sh [SEMIR_CLI] [RUNS]
#
# SEMIR_CLI defaults to build/src/cli/semir-cli; RUNS (timed runs per program, default 5).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${1:-$here/../build/src/cli/semir-cli}")
runs=${2:-5}
python=/usr/bin/python3   # Debian's interpreter: the standard library only, C-accelerated decimal
peer="$here/engine_peer.py"

[[ -x "$cli" ]] || { echo "semir-cli not found at $cli (build it first)" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is needed (scripts/setup.sh installs it)" >&2; exit 1; }

work=$(mktemp -d /tmp/semir-engine-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

peak_kb() {  # peak resident set of one run, in KiB
    /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null
    cat "$work/rss"
}

# Prints the figures that must agree and fails when the two outputs differ in any byte.
verify() {
    local method=$1 case_file=$2
    "$cli" "$method" "$case_file" >"$work/ours.json"
    "$python" "$peer" "$method" "$case_file" >"$work/peer.json"
    "$python" - "$method" "$work/ours.json" "$work/peer.json" <<'EOF'
import json, sys
method, ours_path, peer_path = sys.argv[1:]
ours, peer = (json.load(open(p, encoding="utf-8")) for p in (ours_path, peer_path))
top = lambda r: r if method == "item" else r["service_result"]
rows = lambda r: r["row_results"] if method == "item" else r["service_result"]["personnel_results"]
for name in ("adjustment_rate_k", "adjustment_amount", "advance_payment_deduction", "final_adjustment_amount"):
    print(f"    {name:27} semir-cli {top(ours)[name]:>26}   python {top(peer)[name]:>26}")
print(f"    rows                        semir-cli {len(rows(ours)):>26}   python {len(rows(peer)):>26}")
EOF
    if ! cmp -s "$work/ours.json" "$work/peer.json"; then
        echo "    MISMATCH: the two outputs differ" >&2
        cmp "$work/ours.json" "$work/peer.json" | head -1 >&2
        exit 1
    fi
    echo "    outputs identical ($(stat -c %s "$work/ours.json") bytes)"
}

# Times both programs with hyperfine and prints mean wall and CPU (user + system) time and the ratios.
# Extra arguments are NAME=VALUE settings of the environment of both programs.
timing() {
    local method=$1 case_file=$2
    shift 2
    env "$@" hyperfine --style none --warmup 1 --runs "$runs" --export-json "$work/times.json" \
        -n semir-cli "$cli $method $case_file" \
        -n python "$python $peer $method $case_file" >/dev/null
    "$python" - "$work/times.json" <<'EOF'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ours, peer = results["semir-cli"], results["python"]
cpu = lambda r: r["user"] + r["system"]
for name, r in (("semir-cli", ours), ("python", peer)):
    print(f"    {name:10} wall {r['mean']*1000:9.1f} ms ± {r['stddev']*1000:6.1f}   cpu {cpu(r)*1000:9.1f} ms")
print(f"    ratio      wall {peer['mean']/ours['mean']:9.1f} x            cpu {cpu(peer)/cpu(ours):9.1f} x")
EOF
}

run_method() {
    local method=$1 full=$2 half=$3 unit=$4
    echo "== $method: $full $unit"
    "$python" "$here/make_engine_cases.py" "$method" "$full" "$work/$method-full.json"
    "$python" "$here/make_engine_cases.py" "$method" "$half" "$work/$method-half.json"
    echo "  case file $(stat -c %s "$work/$method-full.json") bytes"
    echo "  figures:"
    verify "$method" "$work/$method-full.json"
    echo "  time ($runs runs each):"
    timing "$method" "$work/$method-full.json"
    # semir-cli runs on jemalloc with transparent huge pages, which spares it most page faults; the
    # peer gets the same from glibc's malloc here, to show that the gap is not only the allocator.
    if grep -q '\[always\]\|\[madvise\]' /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null; then
        echo "  time with GLIBC_TUNABLES=glibc.malloc.hugetlb=1 (huge pages for the peer too):"
        timing "$method" "$work/$method-full.json" GLIBC_TUNABLES=glibc.malloc.hugetlb=1
    fi
    echo "  peak memory (KiB):"
    for size in half full; do
        local count=$([[ $size == full ]] && echo "$full" || echo "$half")
        printf '    %-8s %7s %s   semir-cli %8s   python %8s\n' "$size" "$count" "$unit" \
            "$(peak_kb "$cli" "$method" "$work/$method-$size.json")" \
            "$(peak_kb "$python" "$peer" "$method" "$work/$method-$size.json")"
    done
}

# What each program costs before it computes anything: loading semir-cli's shared libraries (it
# links the PDF, HTTP and workbook libraries of its other subcommands) and starting the interpreter.
startup() {
    hyperfine --style none --warmup 1 --runs "$runs" --export-json "$work/times.json" \
        -n semir-cli "$cli --help" -n python "$python -c 'import decimal, json'" >/dev/null
    "$python" - "$work/times.json" <<'EOF'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
for name in ("semir-cli", "python"):
    r = results[name]
    print(f"    {name:10} wall {r['mean']*1000:9.1f} ms   cpu {(r['user'] + r['system'])*1000:9.1f} ms")
EOF
}

echo "semir-cli: $cli"
echo "python:    $("$python" --version)"
echo "machine:   $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
run_method item 100000 50000 rows
run_method service 2000 1000 jobs
echo "== start-up alone (semir-cli --help; python importing decimal and json)"
startup
