#!/usr/bin/env python3
"""Start-up of the client program, headless (SDL_VIDEODRIVER=offscreen), with nothing saved.

Prints, over several runs:
- the time from starting the process to its first frame: the program is asked for a picture at 0 s
  (`--out first.bmp --at 0`), which is taken in the first frame, right before that frame is
  presented; BMP keeps the encoding out of the measure. Target: under 250 ms on llvmpipe.
- the resident memory (VmRSS) 2 s after the start, with no saved sign-in. Target: under 90 MiB.

Usage: bench/startup/startup.py [path/to/velmor-client] [runs]
The program defaults to build-release/velmor-client, then build/velmor-client.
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


def first_frame(program, home):
    picture = os.path.join(home, "first.bmp")
    started = time.perf_counter()
    child = subprocess.Popen([program, "--out", picture, "--at", "0"], env=environment(home),
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seen = None
    while seen is None:
        if os.path.exists(picture):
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


def main(argv):
    program = find_program(argv)
    runs = int(argv[2]) if len(argv) > 2 else 7
    with tempfile.TemporaryDirectory(prefix="velmor-bench-") as home:
        first_frame(program, home)  # warms the file cache and the shader cache
        times = [first_frame(program, home) for _ in range(runs)]
        memory = [resident_after(program, home) for _ in range(3)]
    print("program: %s" % program)
    print("start to first frame: median %.1f ms, min %.1f ms, max %.1f ms over %d runs (target < 250 ms)"
          % (statistics.median(times), min(times), max(times), runs))
    print("resident memory after 2 s: median %.1f MiB, max %.1f MiB over %d runs (target < 90 MiB)"
          % (statistics.median(memory), max(memory), len(memory)))


if __name__ == "__main__":
    main(sys.argv)
