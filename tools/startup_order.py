#!/usr/bin/env python3
"""Writes the linker script that places the code the reader runs from its
start to its first message together at the head of its text.

The kernel maps a program's code in windows of 64 KB around each page that
is first touched, so code run at start-up that is spread over the whole
text makes nearly all of it resident. Gathered in one place, the start-up
code touches only the windows it fills.

Each packet is opened under valgrind's callgrind in a detached tmux session;
when the first message is on the screen the profile is dumped and the reader
killed. The functions that ran are looked up in the program's symbols and
its link map (qprdr.map, written beside qprdr by the build) to find the input
sections that hold them: a function's own section where the code was built
with a section per function, else the whole text of its object file. Called
by tools/startup-order.sh, which builds the packets.
"""

import argparse
import bisect
import collections
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from compare_open import (POLL_SECONDS, QPRDR_MARKER, QPRDR_STEPS, RUN_TIMEOUT_SECONDS, capture, empty_folder,
                          send_keys)

OUTPUT_SECTION = ".text.first"
# Characters of a section or file pattern the script can hold unquoted.
SAFE_PATTERN = re.compile(r"^[A-Za-z0-9_.$:*?()-]+$")
# Section names that several objects share: a pattern for them names the file.
SHARED_SECTION_NAMES = {".text", ".text.startup", ".text.hot", ".text.unlikely", ".text.exit"}
# The C runtime's start files, run at every start (callgrind names little
# of them).
START_FILES = ["*crt1.o(.text)", "*crtbegin*.o(.text)"]
SETTLE_SECONDS = 1


def profile_to_first_message(qprdr, template, packet, out_file):
    """Opens the packet under callgrind and dumps the profile at the first
    message; returns the dump's path."""
    packets = os.path.join(template, "packets")
    empty_folder(packets)
    shutil.copy(packet, packets)
    start = tempfile.mkdtemp(prefix="startorder-")
    session = "startup-order%d" % os.getpid()
    env = ["-e", "QPRDR=%s/" % template, "-e", "LANG=C.UTF-8", "-e", "TZ=UTC", "-e", "TERM=xterm-256color"]
    argv = ["valgrind", "--tool=callgrind", "--demangle=no", "--callgrind-out-file=" + out_file, qprdr]
    subprocess.run(["tmux", "new-session", "-d", "-s", session, "-x", "80", "-y", "25", "-c", start] + env + argv,
                   check=True)
    try:
        pid = int(subprocess.run(["tmux", "list-panes", "-t", session, "-F", "#{pane_pid}"],
                                 capture_output=True, text=True, check=True).stdout.split()[0])
        wait_for_first_message(session)
        # The reader settles into its wait for a key.
        time.sleep(SETTLE_SECONDS)
        subprocess.run(["callgrind_control", "--dump=first-message", str(pid)], capture_output=True, check=False)
        dump = out_file + ".1"
        wait_for(lambda: os.path.exists(dump) and "\ntotals:" in open(dump).read(), "the profile's dump")
        os.kill(pid, signal.SIGKILL)
        return dump
    finally:
        subprocess.run(["tmux", "kill-session", "-t", session], capture_output=True)
        shutil.rmtree(start, ignore_errors=True)


def wait_for(ready, what):
    deadline = time.time() + RUN_TIMEOUT_SECONDS * 5
    while not ready():
        if time.time() > deadline:
            raise RuntimeError("timed out waiting for " + what)
        time.sleep(POLL_SECONDS * 5)


def wait_for_first_message(session):
    done = set()

    def on_first_message():
        screen = capture(session)
        for i, (marker, keys) in enumerate(QPRDR_STEPS):
            if i not in done and marker in screen:
                done.add(i)
                send_keys(session, keys)
        return QPRDR_MARKER in screen

    wait_for(on_first_message, "the first message")


def functions_run(dump, program_name):
    """The names of the functions that ran, from a callgrind dump (names
    may be given once and referred to by number after); some may be the
    C library's, which the program's symbols then leave out."""
    objects, functions, ran = {}, {}, set()
    current_object = None

    def name(table, text):
        m = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not m:
            return text
        if m.group(2) is not None:
            table[m.group(1)] = m.group(2)
        return table.get(m.group(1), "")

    with open(dump) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("ob="):
                current_object = name(objects, line[3:])
            elif line.startswith("cob="):
                name(objects, line[4:])
            elif line.startswith("fn="):
                function = name(functions, line[3:])
                # Valgrind names the object of code outside the program's
                # ".text" (the head this script makes) "???".
                if current_object and os.path.basename(current_object) in (program_name, "???"):
                    ran.add(function)
            elif line.startswith("cfn="):
                name(functions, line[4:])
    return ran


def text_input_sections(map_file):
    """(address, size, section, file) of every input section the link map
    places in an output section of code, by address."""
    sections, pending, in_text = [], None, False
    with open(map_file) as f:
        for line in f:
            if re.match(r"^\.\S", line):
                in_text = line.startswith(".text")
                continue
            if not in_text:
                continue
            m = re.match(r"^ (\.\S+)\s*$", line)
            if m:
                pending = m.group(1)
                continue
            m = re.match(r"^ (\.\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
            if m:
                section = m.group(1) or pending
                pending = None
                sections.append((int(m.group(2), 16), int(m.group(3), 16), section, m.group(4).strip()))
    sections.sort()
    return sections


def function_addresses(program):
    addresses = {}
    listing = subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True, check=True).stdout
    for line in listing.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "tTwW":
            addresses.setdefault(parts[2], []).append(int(parts[0], 16))
    return addresses


def section_pattern(section, file):
    """The script's pattern for an input section; None when it cannot be
    written safely."""
    if section in SHARED_SECTION_NAMES:
        m = re.match(r"^.*?([^/]+\.a)\(([^)]+)\)$", file)
        owner = "*%s:%s" % (m.group(1), m.group(2)) if m else "*" + os.path.basename(file)
        pattern = "%s(%s)" % (owner.replace("+", "?"), section)
    else:
        pattern = "*(%s)" % section
    return pattern if SAFE_PATTERN.match(pattern) else None


def startup_sections(program, map_file, ran):
    """The script's pattern of each input section holding a function that
    ran, with the section's address and size."""
    sections = text_input_sections(map_file)
    starts = [s[0] for s in sections]
    addresses = function_addresses(program)
    chosen = {}
    for function in ran:
        for address in addresses.get(function, []):
            i = bisect.bisect_right(starts, address) - 1
            if i < 0 or address >= sections[i][0] + sections[i][1]:
                continue
            pattern = section_pattern(sections[i][2], sections[i][3])
            if pattern and pattern not in START_FILES:
                chosen.setdefault(pattern, sections[i][:2])
    return chosen


def ordered_patterns(chosen, runs):
    """The code every packet ran first, then what fewer packets ran (so that
    a packet of one kind leaves the others' code out of its pages); within
    each, the order the program has them now, which keeps neighbours."""
    return START_FILES + sorted(chosen, key=lambda p: (-runs[p], chosen[p][0], p))


def check_script(path, chosen):
    """True when the script names every section that ran; else says what
    it lacks."""
    with open(path) as f:
        listed = {line.strip() for line in f}
    missing = sorted(p for p in chosen if p not in listed)
    for pattern in missing:
        print("  not in the start-up order: %s (%d bytes)" % (pattern, chosen[pattern][1]))
    print("startup-order: %d of %d sections that ran are not in %s (%d bytes); run tools/startup-order.sh" %
          (len(missing), len(chosen), path, sum(chosen[p][1] for p in missing)) if missing else
          "startup-order: %s names all %d sections that ran" % (path, len(chosen)))
    return not missing


def write_script(path, patterns):
    with open(path, "w") as f:
        f.write("/* The code the reader runs from its start to its first message, placed\n"
                "   together at the head of its text so that fewer pages of code are\n"
                "   mapped in. Written by tools/startup-order.sh from a Release build;\n"
                "   a name that no longer exists matches nothing. */\n")
        f.write("SECTIONS\n{\n  %s :\n  {\n" % OUTPUT_SECTION)
        for pattern in patterns:
            f.write("    %s\n" % pattern)
        f.write("  }\n}\nINSERT BEFORE .text;\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--qprdr", required=True)
    parser.add_argument("--map", required=True, help="the link map of that qprdr")
    parser.add_argument("--qprdr-template", required=True, help="the program folder of QP-RDR.CFG, with its packets/")
    parser.add_argument("--out", required=True, help="the linker script to write")
    parser.add_argument("--check", action="store_true", help="only say what the script lacks (exit 1 if anything)")
    parser.add_argument("packets", nargs="+")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="startorder-profiles-")
    try:
        chosen, runs = {}, collections.Counter()
        for packet in args.packets:
            dump = profile_to_first_message(args.qprdr, args.qprdr_template, os.path.abspath(packet),
                                            os.path.join(scratch, "callgrind.out"))
            sections = startup_sections(args.qprdr, args.map, functions_run(dump, os.path.basename(args.qprdr)))
            chosen.update(sections)
            runs.update(sections.keys())
            empty_folder(scratch)
        if args.check:
            return 0 if check_script(args.out, chosen) else 1
        patterns = ordered_patterns(chosen, runs)
        write_script(args.out, patterns)
        print("startup-order: %d input sections in %s, %d of them run by every packet" %
              (len(patterns), args.out, sum(1 for p in chosen if runs[p] == len(args.packets))))
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
