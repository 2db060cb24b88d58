#!/usr/bin/env python3
"""Makes a seed corpus for MediaStreamFuzzer: scripts of whole preview cycles (list, playlist, a segment of
frames) for both frame header layouts. Usage: make-media-corpus.py <folder>"""
import os
import struct
import sys

CONNECT, HEAD, CONTENT, AGAIN = 0, 1, 2, 3


def frame(payload, wide):
    """A frame part payload: header, data and the trailer that repeats the data size."""
    size = 88 if wide else 72
    header = bytearray(size)
    struct.pack_into("<HxxxxxxII", header, 0, 3, len(payload), 16)
    time_form, time_high, time_low, four_cc, end, offset = (28, 32, 40, 48, 72, 76) if wide else (24, 28, 32, 36, 60, 64)
    struct.pack_into("<i", header, time_form, 0)
    struct.pack_into("<I", header, time_high, 1700000000)
    struct.pack_into("<I", header, time_low, 500000)
    header[four_cc:four_cc + 4] = b"MJPG"
    struct.pack_into("<I", header, end, size + len(payload))
    struct.pack_into("<I", header, offset, size)
    return bytes(header) + payload + struct.pack("<I", len(payload))


def part(kind, payload):
    return b"--b\r\nContent-type: %s\r\nContent-length: %08X\r\n\r\n" % (kind, len(payload)) + payload + b"\r\n"


def reply(body, status_choice=0):
    events = bytes([HEAD, status_choice]) + struct.pack(">h", len(body))
    for start in range(0, len(body), 1000):
        piece = body[start:start + 1000]
        events += bytes([CONTENT]) + struct.pack(">H", len(piece)) + piece
    return events


def cycle(wide, sequence):
    media_list = b"#EXTM3U\r\n#EXT-X-STREAM-INF:PROGRAM-ID=1\r\nhttp://127.0.0.1/Quor/PV/V/0/3.m3u8\r\n"
    playlist = b"#EXTM3U\r\nSEQUENCE:%d\r\n/Quor/PV/V/0/3.%d\r\n" % (sequence, sequence)
    segment = (part(b"Video/I", frame(b"\xff\xd8" + bytes(60) + b"\xff\xd9", wide)) +
               part(b"Video/P", frame(bytes(40), wide)) + part(b"Audio", frame(bytes(16), wide)) +
               b"--b\r\nContent-type: Video/I\r\nContent-length: 00000000\r\n\r\n--b--\r\n")
    return (bytes([1 if wide else 0, CONNECT]) + reply(media_list) + reply(playlist) +
            bytes([HEAD, 0, 0xFF, 0xFF]) + b"".join(
                bytes([CONTENT]) + struct.pack(">H", len(segment[i:i + 700])) + segment[i:i + 700]
                for i in range(0, len(segment), 700)) + bytes([AGAIN]))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    seeds = {"narrow": cycle(False, 120), "wide": cycle(True, 7), "restart": cycle(False, -1) + cycle(False, 3)}
    for name, script in seeds.items():
        with open(os.path.join(folder, "seed-" + name), "wb") as out:
            out.write(script)


main()
