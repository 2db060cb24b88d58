#!/usr/bin/env python3
"""Makes a seed corpus for MediaStreamFuzzer (scripts of connection events) or PreviewConnectionFuzzer (the
recorder's bytes in pieces): whole preview cycles (list, playlist, a segment of frames) for both frame
header layouts. Usage: make-media-corpus.py <fuzzer> <folder>"""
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


MEDIA_LIST = b"#EXTM3U\r\n#EXT-X-STREAM-INF:PROGRAM-ID=1\r\nhttp://127.0.0.1/Quor/PV/V/0/3.m3u8\r\n"


def playlist(sequence):
    return b"#EXTM3U\r\nSEQUENCE:%d\r\n/Quor/PV/V/0/3.%d\r\n" % (sequence, sequence)


def segment(wide):
    return (part(b"Video/I", frame(b"\xff\xd8" + bytes(60) + b"\xff\xd9", wide)) +
            part(b"Video/P", frame(bytes(40), wide)) + part(b"Audio", frame(bytes(16), wide)) +
            b"--b\r\nContent-type: Video/I\r\nContent-length: 00000000\r\n\r\n--b--\r\n")


def pieces(data, size):
    """Event script: the bytes as content events of at most `size` bytes."""
    return b"".join(bytes([CONTENT]) + struct.pack(">H", len(data[i:i + size])) + data[i:i + size]
                    for i in range(0, len(data), size))


def event_cycle(wide, sequence):
    return (bytes([1 if wide else 0, CONNECT]) + reply(MEDIA_LIST) + reply(playlist(sequence)) +
            bytes([HEAD, 0, 0xFF, 0xFF]) + pieces(segment(wide), 700) + bytes([AGAIN]))


def plain_answer(body):
    return b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body) + body


def wire_cycle(wide, sequence, piece):
    """Connection script: each answer as it comes off the wire after its request, cut into pieces."""
    answers = [plain_answer(MEDIA_LIST), plain_answer(playlist(sequence)),
               b"HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n\r\n" + segment(wide)]
    return bytes([1 if wide else 0]) + b"".join(
        struct.pack(">H", len(answer[i:i + piece]) - 1) + answer[i:i + piece]
        for answer in answers for i in range(0, len(answer), piece))


def event_seeds():
    return {"narrow": event_cycle(False, 120), "wide": event_cycle(True, 7),
            "restart": event_cycle(False, -1) + event_cycle(False, 3)[1:]}


def connection_seeds():
    return {"narrow": wire_cycle(False, 120, 4096), "wide": wire_cycle(True, 7, 333),
            "bytewise": wire_cycle(False, 3, 1)}


def main():
    makers = {"MediaStreamFuzzer": event_seeds, "PreviewConnectionFuzzer": connection_seeds}
    if len(sys.argv) != 3 or sys.argv[1] not in makers:
        sys.exit(__doc__)
    folder = sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    for name, script in makers[sys.argv[1]]().items():
        with open(os.path.join(folder, "seed-" + name), "wb") as out:
            out.write(script)


main()
