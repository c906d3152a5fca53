#!/usr/bin/env python3
"""Launch to first screen, side by side: the reader (qprdr) to its first
message, Debian's other QWK reader (mm, a test tool only) to its area list,
and a plain `unzip -o -q` of the same packet.

Every run starts from fresh folders. A reader runs in a detached tmux
session under a small C program (the waiter, built by compare-open.sh)
that starts it, waits for it and writes its resource use: CPU time (user + system, of the
process and every child it waited for) and the peak resident memory of the
process tree. The script watches the screen and sends the keys a user would;
when the screen that is timed is up, the reader is waiting for a key, and it
is ended with SIGKILL, so nothing after that screen is counted.

Runs are interleaved (packet by packet, tool by tool, round after round);
the table shows medians. Called by tools/compare-open.sh, which builds the
packets.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

POLL_SECONDS = 0.02
RUN_TIMEOUT_SECONDS = 60
# The keys a user gives the reader's screens on the way to the first message.
QPRDR_STEPS = [("Press Enter or F10 to Continue", ["Enter"]),
               ("Use cursor keys to move highlight bar", ["Enter"]),
               ("Press <ANY> key", ["Enter"])]
# Text of the first message of the generated packets.
QPRDR_MARKER = "A second line of text."
ARGS = None


def read_usage(path):
    """The waiter's line: CPU microseconds, peak resident kilobytes, status."""
    with open(path) as f:
        cpu_us, maxrss_kb, status = (int(v) for v in f.read().split())
    return {"cpu": cpu_us / 1e6, "maxrss_kb": maxrss_kb, "status": status}


def capture(session):
    return subprocess.run(["tmux", "capture-pane", "-p", "-t", session], capture_output=True, text=True).stdout


def send_keys(session, keys):
    subprocess.run(["tmux", "send-keys", "-t", session] + keys, check=False)


def run_in_tmux(argv, env, cwd, steps, final_marker, until=None):
    """Starts argv in tmux; steps are (screen text, keys to send) pairs acted on
    once each, in any order they appear; final_marker on the screen ends the
    run (the command is killed), or, when final_marker is None, the command's
    own end (or until(screen) turning true, when given)."""
    work = tempfile.mkdtemp(prefix="cmpopen-")
    out = os.path.join(work, "usage")
    session = "cmpopen%d" % os.getpid()
    envs = []
    for key, value in env.items():
        envs += ["-e", "%s=%s" % (key, value)]
    wrapper = [ARGS.waiter, out] + argv
    subprocess.run(["tmux", "new-session", "-d", "-s", session, "-x", "80", "-y", "25", "-c", cwd] + envs + wrapper,
                   check=True)
    done = set()
    deadline = time.time() + RUN_TIMEOUT_SECONDS
    try:
        while time.time() < deadline:
            screen = capture(session)
            if final_marker is not None and final_marker in screen:
                break
            if until is not None and until(screen):
                break
            for i, (marker, keys) in enumerate(steps):
                if i not in done and marker in screen:
                    done.add(i)
                    send_keys(session, keys)
            if os.path.exists(out):
                if final_marker is None and until is None:
                    return read_usage(out)
                raise RuntimeError("%s ended before its screen:\n%s" % (argv[0], screen))
            time.sleep(POLL_SECONDS)
        else:
            raise RuntimeError("timed out waiting for %r:\n%s" % (final_marker, capture(session)))
        with open(out + ".pid") as f:
            os.kill(int(f.read()), signal.SIGKILL)
        while not os.path.exists(out):
            time.sleep(POLL_SECONDS)
        return read_usage(out)
    finally:
        subprocess.run(["tmux", "kill-session", "-t", session], capture_output=True)
        shutil.rmtree(work, ignore_errors=True)


def empty_folder(folder):
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))


def measure_qprdr(args, packet, leave=False):
    """To the first message. When leaving is compared (--leave), on to the
    main menu, the reader's screen that stands where mm's area list does;
    with leave, then "Exit & save replies", until the packet list says the
    reply packet was written. The reply packet given with --leave waits in
    the reply folder either way (the reader takes its replies in)."""
    # The configuration names the template's own folders: its packet folder
    # holds just this packet for the run.
    root = tempfile.mkdtemp(prefix="cmpq-")
    prog = args.qprdr_template
    packets = os.path.join(prog, "packets")
    replies = os.path.join(prog, "replies")
    try:
        start = os.path.join(root, "start")
        os.makedirs(start)
        empty_folder(packets)
        shutil.copy(packet, packets)
        empty_folder(replies)
        if args.leave:
            shutil.copy(args.leave, os.path.join(replies, "DEMO.REP"))
        env = {"QPRDR": prog + "/", "LANG": "C.UTF-8", "TZ": "UTC", "TERM": "xterm-256color"}
        if not args.leave:
            return run_in_tmux([args.qprdr], env, start, QPRDR_STEPS, args.qprdr_marker)
        to_menu = QPRDR_STEPS + [(args.qprdr_marker, ["Escape"]),           # the reader: to the conference list
                                 ("\u25c4 Conferences \u25ba", ["Escape"])]  # to the main menu
        if not leave:
            return run_in_tmux([args.qprdr], env, start, to_menu, "Exit & save replies")
        return run_in_tmux([args.qprdr], env, start, to_menu + [("Exit & save replies", ["E"])], " Reply packet ")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def mm_setting(args, name):
    with open(args.mm_rc) as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split(":", 1)[1].strip()
    raise RuntimeError("no %s in %s" % (name, args.mm_rc))


def remove_mm_work_dirs(args):
    """The work folders mm leaves when it is killed: with replies in them, the
    next start would ask about them first."""
    home = mm_setting(args, "mmHomeDir")
    if not os.path.isdir(home):
        return
    for name in os.listdir(home):
        if name.startswith("work"):
            shutil.rmtree(os.path.join(home, name), ignore_errors=True)


def measure_mm(args, packet, save=False):
    """To the area list; with save, on to "Make reply packet" (F2) and its
    overwrite question, until the reply packet is written again."""
    home = tempfile.mkdtemp(prefix="cmpm-")
    reply_dir = mm_setting(args, "ReplyDir")
    remove_mm_work_dirs(args)
    reply_packet = os.path.join(reply_dir, "demo.rep")
    try:
        shutil.copy(args.mm_rc, os.path.join(home, ".mmailrc"))
        empty_folder(reply_dir)
        if args.leave:
            shutil.copy(args.leave, reply_packet)
        env = {"HOME": home, "LANG": "C.UTF-8", "TERM": "xterm-256color"}
        # A reply packet waiting in the reply folder is offered first: kept.
        steps = [("Edit .mmailrc now?", ["n"]), ("Existing replies found", ["Enter"])]
        if not save:
            return run_in_tmux(["mm", packet], env, home, steps, "Area#")
        before = os.stat(reply_packet).st_mtime_ns

        def saved(screen):
            return ("overwrite" not in screen and "Area#" in screen and os.path.exists(reply_packet)
                    and os.stat(reply_packet).st_mtime_ns != before)
        steps += [("Area#", ["F2"]), ("overwrite the existing reply packet", ["y"])]
        return run_in_tmux(["mm", packet], env, home, steps, None, until=saved)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def measure_unzip(packet):
    dest = tempfile.mkdtemp(prefix="cmpu-")
    try:
        out = os.path.join(dest, "usage")
        subprocess.run([ARGS.waiter, out, "unzip", "-o", "-q", packet, "-d", dest + "/x"], check=True)
        return read_usage(out)
    finally:
        shutil.rmtree(dest, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--qprdr", required=True)
    parser.add_argument("--qprdr-template", required=True, help="the program folder of QP-RDR.CFG, with its packets/")
    parser.add_argument("--qprdr-marker", default=QPRDR_MARKER, help="text of the first message's screen")
    parser.add_argument("--mm-rc", required=True, help="an .mmailrc to start mm with")
    parser.add_argument("--waiter", required=True, help="the small C program that runs and measures a command")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--leave", help="a reply packet DEMO.REP: compare leaving (the reader's exit with its "
                        "replies, mm's reply packet save) instead of opening")
    parser.add_argument("packets", nargs="+", help="LABEL=PATH")
    args = parser.parse_args()
    global ARGS
    ARGS = args

    packets = [p.split("=", 1) for p in args.packets]
    if args.leave:
        tools = [("qprdr", lambda p: measure_qprdr(args, p)), ("qprdr leave", lambda p: measure_qprdr(args, p, True)),
                 ("mm", lambda p: measure_mm(args, p)), ("mm save", lambda p: measure_mm(args, p, True))]
    else:
        tools = [("qprdr", lambda p: measure_qprdr(args, p)), ("mm", lambda p: measure_mm(args, p)),
                 ("unzip", measure_unzip)]
    results = {(label, tool): [] for label, _ in packets for tool, _ in tools}
    for round_number in range(args.rounds):
        for label, path in packets:
            for tool, measure in tools:
                results[(label, tool)].append(measure(os.path.abspath(path)))
        print("round %d of %d done" % (round_number + 1, args.rounds), file=sys.stderr)

    def median(label, tool, key):
        return statistics.median(r[key] for r in results[(label, tool)])

    if args.leave:
        # Each leaving is what the whole run took beyond the same run's
        # opening (medians of both).
        print("| packet | qprdr to menu ms | qprdr to menu+leave ms | mm open ms | mm open+save ms "
              "| qprdr leave ms | mm save ms | leave/save |")
        print("|---|---|---|---|---|---|---|---|")
        for label, _ in packets:
            qo, ql, mo, ms = (median(label, t, "cpu") * 1000 for t in ("qprdr", "qprdr leave", "mm", "mm save"))
            print("| %s | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.2f |" %
                  (label, qo, ql, mo, ms, ql - qo, ms - mo, (ql - qo) / (ms - mo)))
        return
    print("| packet | qprdr CPU ms | mm CPU ms | unzip CPU ms | qprdr/mm | qprdr/unzip "
          "| qprdr peak MB | mm peak MB | unzip peak MB |")
    print("|---|---|---|---|---|---|---|---|---|")
    for label, _ in packets:
        q, m, u = (median(label, t, "cpu") * 1000 for t in ("qprdr", "mm", "unzip"))
        qm, mm_, um = (median(label, t, "maxrss_kb") / 1024 for t in ("qprdr", "mm", "unzip"))
        print("| %s | %.1f | %.1f | %.1f | %.2f | %.2f | %.1f | %.1f | %.1f |" %
              (label, q, m, u, q / m, q / u, qm, mm_, um))


if __name__ == "__main__":
    main()
