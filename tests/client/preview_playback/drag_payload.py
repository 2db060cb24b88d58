#!/usr/bin/env python3
"""Decodes a camera-tree drag payload on its own: a sequence of strings, each a big-endian 32-bit byte
count followed by that many bytes of UTF-16BE text, 0xFFFFFFFF standing for a null string. Prints one line
per string: "null" for the null marker, else "text:" and the text. Exits with 1 on a cut payload."""
import struct
import sys

NULL_MARKER = 0xFFFFFFFF


def strings(payload):
    position = 0
    while position < len(payload):
        if position + 4 > len(payload):
            raise ValueError("cut count at %d" % position)
        (count,) = struct.unpack_from(">I", payload, position)
        position += 4
        if count == NULL_MARKER:
            yield None
            continue
        if count % 2 != 0 or position + count > len(payload):
            raise ValueError("bad count %d at %d" % (count, position - 4))
        yield payload[position:position + count].decode("utf-16-be")
        position += count


def main():
    with open(sys.argv[1], "rb") as source:
        payload = source.read()
    try:
        lines = ["null" if text is None else "text:" + text for text in strings(payload)]
    except ValueError as error:
        print(error, file=sys.stderr)
        return 1
    sys.stdout.buffer.write("".join(line + "\n" for line in lines).encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
