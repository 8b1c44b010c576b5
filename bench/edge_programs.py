#!/usr/bin/env python3
"""Programs that reach the edges of the line rules and the renumbering, for
bench/same_output.sh: every kind of line end (CR, CR LF, LF alone, LF CR,
CR LF LF, none at the end), lines of 254 to 600 bytes, empty lines, a lone
N or %, block-delete slashes, blanks before N, N words of up to 13 digits,
comments with X, Y, Z, % and N in them, bytes of every value and an end of
text (0x1A) with bytes after it; and one long program whose N words step
by one and by ten.

    python3 bench/edge_programs.py FOLDER

The same files come out on every run (fixed seeds)."""
import os
import random
import sys

RANDOM_PROGRAMS = 40
LINE_COUNTS = [5, 12, 30, 100, 400, 1500, 5000]

# Line ends, the usual CR LF most often.
LINE_ENDS = [b"\r\n"] * 20 + [b"\r"] * 3 + [b"\n", b"\r\n\n", b"\n\r", b"\r\r\n", b""]

BLOCK_NUMBERS = [9999999, 99999999, 16777215, 16777216]


def digits(r, largest):
    return str(r.randint(0, largest)).encode()


# The words of a random line, each with its weight.
WORDS = [
    (15, lambda r: b"N" + (str(r.choice(BLOCK_NUMBERS)).encode() if r.random() < 0.3
                           else digits(r, r.choice([99, 99999999, 10**12])))),
    (15, lambda r: bytes([r.choice(b"XYZ")]) + r.choice([b"-", b"+", b"", b"."]) + digits(r, 99999)
     + r.choice([b"", b".", b".5", b",25", b"/3"])),
    (10, lambda r: b"G" + str(r.choice([0, 1, 2, 3, 17, 40, 41, 90, 91])).encode()),
    (7, lambda r: b"(" + bytes(r.choice(b"XYZ%N ()ABC123") for _ in range(r.randint(0, 20)))
     + r.choice([b")", b""])),
    (5, lambda r: b"%" + digits(r, 10**9)[:r.randint(0, 10)]),
    (4, lambda r: b" " * r.randint(1, 3)),
    (4, lambda r: b"/"),
    (3, lambda r: bytes(r.randint(0, 255) for _ in range(r.randint(1, 4))).replace(b"\x1a", b"")),
    (7, lambda r: b"M" + digits(r, 9)),
    (5, lambda r: b"F" + str(r.randint(10, 5000)).encode()),
    (5, lambda r: b"T" + str(r.randint(1, 20)).encode() + b"M6"),
    (4, lambda r: b"S" + str(r.randint(100, 9000)).encode() + b"M3"),
    (16, lambda r: b"I1.J-2."),
]

# Whole lines of their own kind, each with its weight; the rest are words.
LINES = [
    (3, lambda r: b"x" * r.choice([254, 255, 256, 300, 510, 511, 600])),
    (3, lambda r: b""),
    (3, lambda r: b"%"),
    (3, lambda r: b"N"),
    (88, lambda r: r.choice([b"", b"", b"", b"/", b" ", b"\t", b" N", b"/N", b"/ N"])
     + b"".join(pick(r, WORDS)(r) for _ in range(r.randint(0, 8)))),
]


def pick(r, table):
    return r.choices([make for _, make in table], weights=[weight for weight, _ in table])[0]


def random_program(seed):
    r = random.Random(seed)
    data = bytearray()
    for _ in range(r.choice(LINE_COUNTS)):
        data += pick(r, LINES)(r) + r.choice(LINE_ENDS)
    if r.random() < 0.15:
        data += b"\x1aAFTER\r\n"
    if r.random() < 0.3 and data.endswith(b"\r\n"):
        data = data[:-2]  # a last line without its line end
    return bytes(data)


def stepping_program():
    r = random.Random(99)
    data = bytearray(b"%1234\r\n")
    for i in range(1, 3000):
        data += b"N%dG01X%.3fY%.3fZ%.3f\r\n" % (i * r.choice([1, 10]), r.uniform(-500, 500),
                                                r.uniform(-500, 500), r.uniform(-50, 5))
    return bytes(data)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    programs = {f"rand-{seed:02d}.nc": random_program(seed) for seed in range(RANDOM_PROGRAMS)}
    programs["cam.nc"] = stepping_program()
    for name, data in programs.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)


if __name__ == "__main__":
    main()
