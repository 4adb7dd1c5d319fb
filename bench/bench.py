#!/usr/bin/env python3
# SPDX-License-Identifier: ISC
"""pressa and unpressa side by side with their peers, in one run.

Builds a Release tree, makes a corpus in a temporary folder (text,
executables, random bytes and zeros), installs the peers when they are
missing, and then:

  1. times whole processes, interleaved and in a new random order every round,
     pinned to one CPU: pressa against `compress -b12 -c` and `gzip -1 -c`,
     unpressa against `compress -dc`, each decoding its own tool's stream of
     the same input; medians in MB/s (10^6 bytes of original data a second),
     ratios to compress, and the peak resident size of every tool;
  2. counts instructions per input byte with callgrind on a 4 MiB sample of
     each kind, which does not depend on how busy the machine is;
  3. runs the in-memory microbenchmark of the encoder and the decoder;
  4. pipes a generated stream of 5 GiB through both programs, never stored,
     and shows their peak resident size constant against a 50 MiB run;
  5. compresses a whole installation's worth of small files (a thousand of
     1 to 64 KiB, text and executables), one process each from a shell loop,
     against `compress -b12` on the same files, and restores them with
     unpressa against `compress -dc`: where the per-file steps (starting,
     opening, the temporary file, its rename) cost the most;
  6. says where the time goes: instructions, first-level and last-level
     cache misses and mispredicted branches per byte (cachegrind with its
     branch predictor; the machines here have no hardware counters), for
     the whole of each tool and for each part of pressa.

With --baseline REV (a git revision, such as main) the programs of that
revision are built too and timed in the same rounds, as "pressa REV" and
"unpressa REV", so that a change is measured against what it changes.

This is a benchmark, not a test: it fails only when a tool gives back other
bytes than it was given. Run it as root (it may call apt-get), from anywhere:
    bench/bench.py [--rounds 11] [--cpu 13] [--mib 32] [--baseline main]
                   [--skip timing,callgrind,cachegrind,micro,small,scale]

The programs never get the system's /dev/null or /dev/stdout as their output:
a device node and a link to the standard output in the scratch folder stand
in for them.
"""

import argparse
import hashlib
import os
import platform
import random
import shutil
import stat
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "bench")
KINDS = ["text", "executables", "random", "zeros"]
MIB = 1 << 20


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def install_peers():
    # Debian package of each tool the run needs.
    needed = {"compress": "ncompress", "hyperfine": "hyperfine", "gzip": "gzip",
              "valgrind": "valgrind", "taskset": "util-linux", "cmake": "cmake",
              "/usr/bin/time": "time"}
    missing = sorted({pkg for tool, pkg in needed.items() if shutil.which(tool) is None})
    if not os.path.exists("/usr/include/benchmark/benchmark.h"):
        missing.append("libbenchmark-dev")
    if missing:
        log("installing", " ".join(missing))
        subprocess.run(["apt-get", "update", "-qq"], check=True)
        subprocess.run(["apt-get", "install", "-y", "-qq", *missing], check=True,
                       env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})


def build(source=ROOT, build_dir=BUILD, targets=("pressa", "unpressa", "lzw_microbench")):
    """Release, with debug information (which changes no instruction) so
    that cachegrind can name the parts of the code."""
    log("building Release in", build_dir)
    subprocess.run(["cmake", "-S", source, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DCMAKE_CXX_FLAGS=-g", "-DBRTOOLS_TESTS=OFF"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j4", "--target", *targets], check=True,
                   stdout=subprocess.DEVNULL)
    return {name: os.path.join(build_dir, "pressa", name) for name in ("pressa", "unpressa")}


def build_revision(rev):
    """The programs of another revision, from its files alone (git archive
    into build/bench-REV-source), built in build/bench-REV."""
    name = "".join(c if c.isalnum() else "-" for c in rev)
    folder = os.path.join(ROOT, "build", f"bench-{name}-source")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    archive = subprocess.run(["git", "-C", ROOT, "archive", rev], check=True,
                             capture_output=True).stdout
    subprocess.run(["tar", "-x", "-C", folder], input=archive, check=True)
    return build(folder, os.path.join(ROOT, "build", f"bench-{name}"), ("pressa", "unpressa"))


def gather(paths, size, read):
    """The first size bytes of the files, in sorted order, read by read()."""
    out = bytearray()
    for path in paths:
        try:
            out += read(path)
        except (OSError, subprocess.CalledProcessError):
            continue
        if len(out) >= size:
            break
    return bytes(out[:size])


def is_elf(path):
    try:
        with open(path, "rb") as f:
            return f.read(4) == b"\x7fELF"
    except OSError:
        return False


def make_corpus(folder, size):
    # Text: the English manual pages as roff source, then the editor's help.
    man = sorted(os.path.join(d, f) for d, _, fs in os.walk("/usr/share/man")
                 for f in fs if f.endswith(".gz") and "/man/man" in d)
    text = gather(man, size, lambda p: subprocess.run(["zcat", p], capture_output=True,
                                                     check=True).stdout)
    # Executables: the ELF programs and libraries of the system.
    elves = sorted(os.path.join(d, f) for top in ("/usr/bin", "/usr/sbin",
                                                  "/usr/lib/x86_64-linux-gnu")
                   for d, _, fs in os.walk(top) for f in fs
                   if os.path.isfile(os.path.join(d, f)) and not os.path.islink(os.path.join(d, f)))
    exe = gather((p for p in elves if is_elf(p)), size, lambda p: open(p, "rb").read())
    data = {"text": text, "executables": exe,
            "random": random.Random(1).randbytes(size), "zeros": bytes(size)}
    files = {}
    for kind, bytes_ in data.items():
        if len(bytes_) < size:
            sys.exit(f"not enough {kind} on this machine for {size} bytes")
        files[kind] = os.path.join(folder, kind)
        with open(files[kind], "wb") as f:
            f.write(bytes_)
    return files


def succeeded(cmd, status):
    # compress exits with 2 when its output is larger than its input.
    return status == 0 or (cmd[0] == "compress" and status == 2)


def sh(cmd, stdin=None, stdout=None):
    with open(stdin, "rb") if stdin else open(os.devnull, "rb") as i, \
         open(stdout, "wb") if stdout else open(os.devnull, "wb") as o:
        status = subprocess.run(cmd, stdin=i, stdout=o).returncode
    if not succeeded(cmd, status):
        sys.exit(f"{' '.join(cmd)} failed with status {status}")


def timed(cmd, stdin, rss_file):
    """Wall seconds and peak resident KiB of one process. GNU time starts it,
    so that its peak is its own and not that of a copy of this script."""
    with open(stdin, "rb") as i, open(os.devnull, "wb") as o:
        start = time.perf_counter()
        status = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss_file, *cmd],
                                stdin=i, stdout=o).returncode
        seconds = time.perf_counter() - start
    if not succeeded(cmd, status):
        sys.exit(f"{' '.join(cmd)} failed with status {status}")
    with open(rss_file) as f:
        return seconds, int(f.read().split()[-1])


def scratch_outputs(folder):
    """A null device and a link to the standard output, in the scratch
    folder, to hand to the programs as output names."""
    null = os.path.join(folder, "null")
    os.mknod(null, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
    stdout = os.path.join(folder, "stdout")
    os.symlink("/proc/self/fd/1", stdout)
    return {"null": null, "stdout": stdout}


def commands(tools, files, streams, outputs, baseline=None):
    """(tool, kind) -> (argv, stdin file): encoders read the original,
    decoders their own tool's stream of it."""
    cmds = {}
    for kind, path in files.items():
        cmds[("pressa", kind)] = ([tools["pressa"], path, outputs["stdout"]], os.devnull)
        if baseline:
            cmds[("pressa " + baseline[0], kind)] = (
                [baseline[1]["pressa"], path, outputs["stdout"]], os.devnull)
            cmds[("unpressa " + baseline[0], kind)] = (
                [baseline[1]["unpressa"], streams[("pressa", kind)], outputs["stdout"]], os.devnull)
        cmds[("compress -b12", kind)] = (["compress", "-b12", "-c"], path)
        cmds[("gzip -1", kind)] = (["gzip", "-1", "-c"], path)
        cmds[("unpressa", kind)] = ([tools["unpressa"], streams[("pressa", kind)],
                                     outputs["stdout"]], os.devnull)
        cmds[("compress -dc", kind)] = (["compress", "-dc"], streams[("compress", kind)])
    return cmds


def make_streams(tools, files, folder):
    streams = {}
    for kind, path in files.items():
        streams[("pressa", kind)] = os.path.join(folder, kind + ".prs")
        sh([tools["pressa"], path, streams[("pressa", kind)]])
        streams[("compress", kind)] = os.path.join(folder, kind + ".Z")
        sh(["compress", "-b12", "-c"], stdin=path, stdout=streams[("compress", kind)])
        # Each decoder gives back exactly what it was given.
        back = os.path.join(folder, "back")
        sh([tools["unpressa"], streams[("pressa", kind)], back])
        if not filecmp(back, path):
            sys.exit(f"unpressa did not restore {kind}")
        sh(["compress", "-dc"], stdin=streams[("compress", kind)], stdout=back)
        if not filecmp(back, path):
            sys.exit(f"compress -dc did not restore {kind}")
        os.remove(back)
    return streams


def filecmp(a, b):
    return subprocess.run(["cmp", "-s", a, b]).returncode == 0


def measure(cmds, size, rounds, folder):
    seconds = {key: [] for key in cmds}
    peak = {key: 0 for key in cmds}
    order = list(cmds)
    rng = random.Random()
    for r in range(rounds):
        rng.shuffle(order)
        for key in order:
            argv, stdin = cmds[key]
            s, rss = timed(argv, stdin, os.path.join(folder, "rss"))
            seconds[key].append(s)
            peak[key] = max(peak[key], rss)
        log(f"round {r + 1}/{rounds} done")
    rate = {key: size / 1e6 / statistics.median(v) for key, v in seconds.items()}
    return rate, peak


def throughput_table(rate, peak, files, streams, baseline_name=None):
    rows = []
    head = ("| kind | tool | MB/s | ratio to compress | peak RSS (MiB) | ratio (size) |\n"
            "|---|---|---:|---:|---:|---:|")
    for kind in KINDS:
        size = os.path.getsize(files[kind])
        for tool, peer, stream in (("pressa", "compress -b12", ("pressa", kind)),
                                   (f"pressa {baseline_name}", "compress -b12", None),
                                   ("compress -b12", "compress -b12", ("compress", kind)),
                                   ("gzip -1", "compress -b12", None),
                                   ("unpressa", "compress -dc", None),
                                   (f"unpressa {baseline_name}", "compress -dc", None),
                                   ("compress -dc", "compress -dc", None)):
            key = (tool, kind)
            if key not in rate:
                continue
            ratio = rate[key] / rate[(peer, kind)] if (peer, kind) in rate else float("nan")
            sized = f"{os.path.getsize(streams[stream]) / size:.3f}" if stream else ""
            rows.append(f"| {kind} | {tool} | {rate[key]:.1f} | {ratio:.2f} | "
                        f"{peak[key] / 1024:.2f} | {sized} |")
    return head + "\n" + "\n".join(rows)


def callgrind_instructions(argv, stdin):
    r = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *argv],
                       stdin=open(stdin, "rb"), stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True)
    for line in r.stderr.splitlines():
        if "Collected :" in line:
            return int(line.split(":")[1])
    sys.exit("callgrind printed no count")


def callgrind_table(tools, files, folder, outputs):
    sample = 4 * MIB
    rows = ["| kind | pressa | compress -b12 | unpressa | compress -dc |",
            "|---|---:|---:|---:|---:|"]
    for kind in KINDS:
        path = os.path.join(folder, kind + ".4m")
        with open(files[kind], "rb") as f, open(path, "wb") as o:
            o.write(f.read(sample))
        prs, z = path + ".prs", path + ".Z"
        sh([tools["pressa"], path, prs])
        sh(["compress", "-b12", "-c"], stdin=path, stdout=z)
        counts = [callgrind_instructions([tools["pressa"], path, outputs["null"]], os.devnull),
                  callgrind_instructions(["compress", "-b12", "-c"], path),
                  callgrind_instructions([tools["unpressa"], prs, outputs["null"]], os.devnull),
                  callgrind_instructions(["compress", "-dc"], z)]
        rows.append(f"| {kind} | " + " | ".join(f"{c / sample:.1f}" for c in counts) + " |")
        log("callgrind", kind, "done")
    return "\n".join(rows)


def scale(tools, files, cpu, total):
    """Pipes total bytes, made by repeating the corpus, through pressa and
    unpressa; returns the peak RSS of each and whether the bytes came back."""
    script = f"""
set -eo pipefail
gen() {{ n=0; while [ $n -lt {total} ]; do
  for f in {' '.join(files[k] for k in KINDS)}; do cat "$f"; done; n=$((n + {4 * os.path.getsize(files['text'])})); done |
  head -c {total}; }}
want=$(gen | sha256sum)
ln -s /proc/self/fd/0 "$T/stdin"; ln -s /proc/self/fd/1 "$T/stdout"
got=$(gen | taskset -c {cpu} /usr/bin/time -f %M -o "$T/p.rss" {tools['pressa']} "$T/stdin" "$T/stdout" |
      taskset -c {cpu - 1} /usr/bin/time -f %M -o "$T/u.rss" {tools['unpressa']} "$T/stdin" "$T/stdout" |
      sha256sum)
[ "$want" = "$got" ] && echo same || echo DIFFERENT
cat "$T/p.rss" "$T/u.rss"
"""
    with tempfile.TemporaryDirectory() as t:
        out = subprocess.run(["bash", "-c", script], env={**os.environ, "T": t},
                             capture_output=True, text=True, check=True).stdout.split()
    return out[0] == "same", int(out[1]), int(out[2])


def make_small_files(files, folder, count):
    """count files of 1 to 64 KiB cut from the text and the executables, as
    an installation holds them; returns their folder and total size."""
    rng = random.Random(7)
    sources = {}
    for kind in ("text", "executables"):
        with open(files[kind], "rb") as f:
            sources[kind] = f.read()
    small = os.path.join(folder, "small")
    os.mkdir(small)
    total = 0
    for i in range(count):
        data = sources["text" if i % 2 == 0 else "executables"]
        size = rng.randint(1024, 64 * 1024)
        start = rng.randrange(len(data) - size)
        with open(os.path.join(small, f"file{i:04d}"), "wb") as f:
            f.write(data[start:start + size])
        total += size
    return small, total


def small_files(tools, files, folder, count, rounds, baseline=None):
    """Seconds (median) to compress every small file, one process each from
    a shell loop, for pressa and for compress -b12, and to restore them, for
    unpressa and for compress -dc, each from its own tool's streams; all in
    interleaved rounds, each writing new files."""
    small, total = make_small_files(files, folder, count)
    out = os.path.join(folder, "small-out")
    prs = os.path.join(folder, "small-prs")
    dotz = os.path.join(folder, "small-z")
    encode = 'for f in "$IN"/*; do "{}" "$f" "$OUT/${{f##*/}}.prs" || exit 1; done'
    decode = 'for f in "$PRS"/*; do n=${{f##*/}}; "{}" "$f" "$OUT/${{n%.prs}}" || exit 1; done'
    loops = {
        "pressa": encode.format(tools["pressa"]),
        # compress exits with 2 when its output is larger than its input.
        "compress -b12": 'for f in "$IN"/*; do compress -b12 -c "$f" > "$OUT/${f##*/}.Z"; '
                         '[ $? -le 2 ] || exit 1; done',
        "unpressa": decode.format(tools["unpressa"]),
        "compress -dc": 'for f in "$Z"/*; do n=${f##*/}; compress -dc "$f" > "$OUT/${n%.Z}" '
                        '|| exit 1; done',
    }
    if baseline:
        loops["pressa " + baseline[0]] = encode.format(baseline[1]["pressa"])
        loops["unpressa " + baseline[0]] = decode.format(baseline[1]["unpressa"])
    env = {**os.environ, "IN": small, "OUT": out, "PRS": prs, "Z": dotz}
    # The streams, made once, untimed; they come back exactly.
    os.mkdir(prs)
    os.mkdir(dotz)
    subprocess.run(["bash", "-c", loops["pressa"]], env={**env, "OUT": prs}, check=True)
    subprocess.run(["bash", "-c", loops["compress -b12"]], env={**env, "OUT": dotz}, check=True)
    for tool in ("unpressa", "compress -dc"):
        os.mkdir(out)
        subprocess.run(["bash", "-c", loops[tool]], env=env, check=True)
        for name in sorted(os.listdir(small))[::97]:
            if not filecmp(os.path.join(out, name), os.path.join(small, name)):
                sys.exit(f"{tool} did not restore the small file {name}")
        shutil.rmtree(out)
    seconds = {tool: [] for tool in loops}
    order = list(loops)
    rng = random.Random()
    for r in range(rounds):
        rng.shuffle(order)
        for tool in order:
            shutil.rmtree(out, ignore_errors=True)
            os.mkdir(out)
            start = time.perf_counter()
            subprocess.run(["bash", "-c", loops[tool]], env=env, check=True)
            seconds[tool].append(time.perf_counter() - start)
        log(f"small files: round {r + 1}/{rounds} done")
    shutil.rmtree(out, ignore_errors=True)
    return {tool: statistics.median(v) for tool, v in seconds.items()}, total


def small_files_table(median, count, total):
    rows = ["| tool | seconds | files/s | MB/s | ratio to compress |",
            "|---|---:|---:|---:|---:|"]
    for tool in median:
        peer = "compress -dc" if tool.startswith("unpressa") or tool == "compress -dc" \
            else "compress -b12"
        rows.append(f"| {tool} | {median[tool]:.3f} | {count / median[tool]:.0f} | "
                    f"{total / 1e6 / median[tool]:.1f} | {median[peer] / median[tool]:.2f} |")
    return "\n".join(rows)


CACHEGRIND_EVENTS = ("Ir", "D1mr", "D1mw", "DLmr", "DLmw", "Bcm")


def cachegrind(argv, stdin, out_file):
    """Totals of one run under cachegrind with its cache and branch
    simulation, by event, and the per-function counts in out_file."""
    r = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=yes", "--branch-sim=yes",
                        "--read-inline-info=yes", f"--cachegrind-out-file={out_file}", *argv],
                       stdin=open(stdin, "rb"), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    if r.returncode not in (0, 2):
        sys.exit(f"cachegrind of {argv[0]} failed")
    events, totals = [], []
    with open(out_file) as f:
        for line in f:
            if line.startswith("events:"):
                events = line.split()[1:]
            elif line.startswith("summary:"):
                totals = [int(x) for x in line.split()[1:]]
    return dict(zip(events, totals))


def functions_of(source):
    """For each line of a C++ source, the function (or struct) whose body
    holds it: a definition starts at a line in the first column that names
    it (and is no declaration), and ends at the next closing brace there."""
    names, current = {}, None
    with open(source) as f:
        for number, line in enumerate(f, 1):
            text = line.rstrip()
            if current is None and text[:1].isalpha() or text.startswith("[["):
                if text.startswith("struct "):
                    current = text.split()[1]
                elif "(" in text and not text.endswith(";") and not text.startswith(
                        ("namespace", "using", "static_assert", "#")):
                    current = text.split("(")[0].split()[-1].lstrip("*&")
            if current is not None:
                names[number] = current
            if text.startswith("}"):
                current = None
    return names


def pressa_parts(out_file, top=6):
    """The parts of the encoder that take the most instructions, with their
    share of each event: cachegrind's counts by source line (inlined code at
    the line where it was written), summed by the function that holds the
    line in pressa/lzw.cc."""
    source = os.path.join(ROOT, "pressa", "lzw.cc")
    names = functions_of(source)
    events, sums, totals = [], {}, None
    in_source = False
    with open(out_file) as f:
        for line in f:
            if line.startswith("events:"):
                events = line.split()[1:]
            elif line.startswith(("fl=", "fi=", "fe=")):
                in_source = os.path.realpath(line[3:].strip()) == os.path.realpath(source)
            elif line.startswith("summary:"):
                totals = [int(x) for x in line.split()[1:]]
            elif in_source and line[:1].isdigit():
                cells = [int(x) for x in line.split()]
                name = names.get(cells[0], "(elsewhere in lzw.cc)")
                row = sums.setdefault(name, [0] * len(events))
                for i, x in enumerate(cells[1:]):
                    row[i] += x
    columns = [events.index(e) for e in CACHEGRIND_EVENTS]
    ranked = sorted(sums.items(), key=lambda kv: -kv[1][events.index("Ir")])[:top]
    return [(name, [f"{100 * row[i] / totals[i]:.1f}" if totals[i] else "0" for i in columns])
            for name, row in ranked]


def cachegrind_tables(tools, files, folder, outputs):
    sample = 4 * MIB
    totals = ["| kind | tool | instructions | D1 misses | LL misses | mispredicted branches |",
              "|---|---|---:|---:|---:|---:|"]
    parts = []
    for kind in KINDS:
        path = os.path.join(folder, kind + ".4m")
        with open(files[kind], "rb") as f, open(path, "wb") as o:
            o.write(f.read(sample))
        out = os.path.join(folder, "cachegrind.out")
        for tool, argv, stdin in (("pressa", [tools["pressa"], path, outputs["null"]], os.devnull),
                                  ("compress -b12", ["compress", "-b12", "-c"], path)):
            t = cachegrind(argv, stdin, out)
            d1 = t.get("D1mr", 0) + t.get("D1mw", 0)
            ll = t.get("DLmr", 0) + t.get("DLmw", 0)
            totals.append(f"| {kind} | {tool} | {t['Ir'] / sample:.1f} | {d1 / sample:.3f} | "
                          f"{ll / sample:.4f} | {t['Bcm'] / sample:.3f} |")
            if tool == "pressa":
                parts.append(f"\n{kind}:\n\n| part | instructions | D1 read misses | "
                             "D1 write misses | LL read misses | LL write misses | "
                             "mispredicted |\n|---|---:|---:|---:|---:|---:|---:|")
                for name, shares in pressa_parts(out):
                    parts.append(f"| {name} | " + " | ".join(f"{x}%" for x in shares) + " |")
        log("cachegrind", kind, "done")
    return "\n".join(totals), "\n".join(parts)


def machine():
    model = "unknown CPU"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return f"{model}, {os.cpu_count()} cores, Linux {platform.release()}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--rounds", type=int, default=11)
    ap.add_argument("--cpu", type=int, default=os.cpu_count() - 2)
    ap.add_argument("--mib", type=int, default=32, help="MiB of each kind")
    ap.add_argument("--scale-gib", type=float, default=5)
    ap.add_argument("--small-files", type=int, default=1000, help="files in the small-files run")
    ap.add_argument("--skip", default="",
                    help="comma-separated: timing,callgrind,cachegrind,micro,small,scale")
    ap.add_argument("--baseline", default="",
                    help="a git revision whose programs are timed beside these (e.g. main)")
    ap.add_argument("--tools", default="", help="time only these, comma-separated (e.g. "
                    "'unpressa,compress -dc'); the table then shows only their rows")
    args = ap.parse_args()
    skip = set(filter(None, args.skip.split(",")))

    install_peers()
    tools = build()
    baseline = (args.baseline, build_revision(args.baseline)) if args.baseline else None
    print(f"Machine: {machine()}; pinned to CPU {args.cpu}; {args.rounds} rounds\n")
    with tempfile.TemporaryDirectory(prefix="pressa-bench-") as folder:
        files = make_corpus(folder, args.mib * MIB)
        streams = make_streams(tools, files, folder)
        outputs = scratch_outputs(folder)
        os.sched_setaffinity(0, {args.cpu})
        if "timing" not in skip:
            cmds = commands(tools, files, streams, outputs, baseline)
            if args.tools:
                wanted = args.tools.split(",")
                cmds = {k: v for k, v in cmds.items() if k[0] in wanted}
            rate, peak = measure(cmds, args.mib * MIB, args.rounds, folder)
            print(f"Throughput, {args.mib} MiB of each kind (medians of {args.rounds} interleaved "
                  "rounds in random order; size is the compressed size over the original):\n")
            print(throughput_table(rate, peak, files, streams, args.baseline or None), "\n",
                  flush=True)
        if "callgrind" not in skip:
            print("Instructions per byte of original data (callgrind, 4 MiB of each kind):\n")
            print(callgrind_table(tools, files, folder, outputs), "\n", flush=True)
        if "cachegrind" not in skip:
            print("Where the time goes, per byte of original data (cachegrind with its "
                  "branch predictor, 4 MiB of each kind; D1 is the first-level data cache, "
                  "LL the last level):\n")
            totals, parts = cachegrind_tables(tools, files, folder, outputs)
            print(totals, "\n")
            print("pressa's parts, by their share of each count (the six that take the most "
                  "instructions):")
            print(parts, "\n", flush=True)
        if "micro" not in skip:
            micro = os.path.join(BUILD, "bench", "lzw_microbench")
            if os.path.exists(micro):
                print("Microbenchmark (in memory, no system calls):\n")
                r = subprocess.run([micro, "--benchmark_min_time=0.5"], capture_output=True,
                                   text=True, check=True)
                print(r.stdout, flush=True)
        if "small" not in skip:
            median, total = small_files(tools, files, folder, args.small_files, args.rounds,
                                        baseline)
            print(f"Small files: {args.small_files} files of 1 to 64 KiB ({total / MIB:.1f} MiB, "
                  "text and executables), one process each from a shell loop, each writing a "
                  f"new file (medians of {args.rounds} interleaved rounds; the decoders restore "
                  "their own tool's streams):\n")
            print(small_files_table(median, args.small_files, total), "\n", flush=True)
        os.sched_setaffinity(0, set(range(os.cpu_count())))
        if "scale" not in skip:
            print("Memory against the stream's size (peak RSS in KiB, streamed through pipes):\n")
            print("| stream | restored exactly | pressa | unpressa |\n|---|---|---:|---:|")
            for total in (50 * MIB, int(args.scale_gib * 1024) * MIB):
                same, p, u = scale(tools, files, args.cpu, total)
                print(f"| {total / MIB:.0f} MiB | {'yes' if same else 'NO'} | {p} | {u} |",
                      flush=True)
                if not same:
                    sys.exit("the piped stream did not come back")


if __name__ == "__main__":
    main()
