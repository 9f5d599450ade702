#!/usr/bin/env python3
"""Start-up of the client program, headless (SDL_VIDEODRIVER=offscreen), with nothing saved.

Prints, over several runs, for the client and beside it for the floor (startup_floor: a bare SDL2
+ OpenGL 3.3 window that clears and reads back one frame, built in bench/):
- the time from starting the process to its first frame: the program is asked for a picture at 0 s
  (`--out first.bmp --at 0`), which is taken in the first frame, right before that frame is
  presented, and the time is taken once the whole picture is in the file; BMP keeps the encoding
  out of the measure. The client's and the floor's runs take turns. Target: under 250 ms on
  llvmpipe, and under twice the floor's.
- the resident memory (VmRSS) 2 s after the start, with no saved sign-in (the sign-in panel shows).
  Target: under 90 MiB, and under the floor's + 60 MiB.

Usage: bench/startup/startup.py [path/to/velmor-client] [runs]
The program defaults to build-release/velmor-client, then build/velmor-client; the floor is
bench/startup_floor beside it.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def find_program(argv):
    if len(argv) > 1:
        return argv[1]
    for folder in ("build-release", "build"):
        candidate = os.path.join(ROOT, folder, "velmor-client")
        if os.access(candidate, os.X_OK):
            return candidate
    sys.exit("startup: no velmor-client built (give its path)")


def environment(home):
    env = dict(os.environ)
    env.update({
        "HOME": home,
        "VELMOR_HOME": os.path.join(home, ".velmor"),
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "SDL_VIDEODRIVER": "offscreen",
        "VELMOR_UPDATES": "off",
        "VELMOR_TOKEN_STORE": "file",
    })
    env.pop("VELMOR_URL", None)
    env.pop("VELMOR_TOKEN", None)
    return env


# Both programs open a 1180 x 780 window; its picture is whole once the file holds every pixel
# (32 bits each) after its header. The client writes beside the name and renames, the floor writes
# under the name: waiting for the whole file measures both at the same point.
WHOLE_PICTURE = 1180 * 780 * 4


def whole(picture):
    try:
        return os.stat(picture).st_size >= WHOLE_PICTURE
    except FileNotFoundError:
        return False


def first_frame(program, home):
    picture = os.path.join(home, "first.bmp")
    started = time.perf_counter()
    child = subprocess.Popen([program, "--out", picture, "--at", "0"], env=environment(home),
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seen = None
    while seen is None:
        if whole(picture):
            seen = time.perf_counter()
        elif child.poll() is not None:
            break
        else:
            time.sleep(0.0002)
    _, err = child.communicate(timeout=30)
    if child.returncode != 0 or seen is None:
        sys.exit("startup: the program failed (status %s): %s" % (child.returncode, err.decode(errors="replace")))
    os.remove(picture)
    return (seen - started) * 1000


def resident_after(program, home, seconds=2.0):
    picture = os.path.join(home, "later.bmp")
    child = subprocess.Popen([program, "--out", picture, "--at", str(seconds + 2)], env=environment(home),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    kib = None
    with open("/proc/%d/status" % child.pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                kib = int(line.split()[1])
    child.terminate()
    child.wait(timeout=30)
    return kib / 1024.0


def floor_of(program):
    floor = os.path.join(os.path.dirname(os.path.abspath(program)), "bench", "startup_floor")
    if not os.access(floor, os.X_OK):
        sys.exit("startup: no startup_floor beside the program (%s): build the target startup_floor" % floor)
    return floor


def measure(programs, runs):
    """Times and resident sizes of each program, their runs taken in turns so that a machine that
    speeds up or slows down meanwhile weighs on all of them alike."""
    with tempfile.TemporaryDirectory(prefix="velmor-bench-") as root:
        homes = [os.path.join(root, str(i)) for i in range(len(programs))]
        for program, home in zip(programs, homes):
            os.makedirs(home)
            first_frame(program, home)  # warms the file cache and the shader cache
        times = [[] for _ in programs]
        memory = [[] for _ in programs]
        for _ in range(runs):
            for i, (program, home) in enumerate(zip(programs, homes)):
                times[i].append(first_frame(program, home))
        for _ in range(3):
            for i, (program, home) in enumerate(zip(programs, homes)):
                memory[i].append(resident_after(program, home))
    return list(zip(times, memory))


def main(argv):
    program = find_program(argv)
    floor = floor_of(program)
    runs = int(argv[2]) if len(argv) > 2 else 7
    (times, memory), (floor_times, floor_memory) = measure([program, floor], runs)
    first, floor_first = statistics.median(times), statistics.median(floor_times)
    resident, floor_resident = statistics.median(memory), statistics.median(floor_memory)
    print("program: %s" % program)
    print("floor:   %s" % floor)
    print("%-34s %12s %12s   %s" % ("", "client", "floor", "target"))
    print("%-34s %9.1f ms %9.1f ms   < 250 ms and < 2 x floor (%.1f ms): %s"
          % ("start to first frame (median)", first, floor_first, 2 * floor_first,
             "met" if first < 250 and first < 2 * floor_first else "NOT MET"))
    print("%-34s %9.1f ms %9.1f ms" % ("  min / max", min(times), min(floor_times)))
    print("%-34s %9.1f ms %9.1f ms" % ("", max(times), max(floor_times)))
    print("%-34s %8.1f MiB %8.1f MiB   < 90 MiB and < floor + 60 MiB (%.1f MiB): %s"
          % ("resident after 2 s (median)", resident, floor_resident, floor_resident + 60,
             "met" if resident < 90 and resident < floor_resident + 60 else "NOT MET"))


if __name__ == "__main__":
    main(sys.argv)
