#!/usr/bin/env python3
"""Decodes a view port's drag data on its own: one string (a big-endian 32-bit byte count followed by that
many bytes of UTF-16BE text) and a big-endian signed 32-bit integer, nothing after them. Prints the string
and the integer on one line each; exits with 1 on data of another shape."""
import struct
import sys


def main():
    with open(sys.argv[1], "rb") as source:
        data = source.read()
    if len(data) < 4:
        return 1
    (count,) = struct.unpack_from(">I", data, 0)
    if count % 2 != 0 or len(data) != 4 + count + 4:
        return 1
    text = data[4:4 + count].decode("utf-16-be")
    (number,) = struct.unpack_from(">i", data, 4 + count)
    print(text)
    print(number)
    return 0


if __name__ == "__main__":
    sys.exit(main())
