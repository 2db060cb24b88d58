#!/usr/bin/env python3
"""Makes a seed corpus for one of the fuzz targets of sdk/fuzz: MediaStreamFuzzer, PreviewConnectionFuzzer,
RecorderAnswerFuzzer, AsyncAnswerFuzzer, HttpClientParserFuzzer or NotifyPacketFuzzer.
Usage: make-corpus.py <fuzzer> <folder>"""
import os
import struct
import sys

XML_HEAD = b'<?xml version="1.0" encoding="utf-8"?>\n'


def item(name, text=b"", attributes=b""):
    return b'<Item name="%d"%s>%s</Item>\n' % (name, attributes, text)


def action(name, sections, uid=0):
    return XML_HEAD + b'<Action name="%d" uid="%d">\n%s</Action>\n' % (name, uid, sections)


def section(kind, name, items, attributes=b""):
    return b'<%s name="%d"%s>\n%s</%s>\n' % (kind, name, attributes, items, kind)


MESSAGES = {
    "register": action(7, section(b"Response", 64, item(117, b"LINUX-100-250000") + item(114, b"1") +
                                  item(14, b"0") + item(17, b"1011", b' unit="1" number="4" type="14"'))),
    "nested": action(7, section(b"Response", 64, b'<Item name="1">a<Item name="2">b</Item></Item>' +
                                item(3, b"c")) + section(b"Response", 65, item(4, b"d")) +
                     b'<Other><Notify name="9"/></Other>'),
    "numbers": action(7, section(b"Response", 64, item(17, b"-5", b' unit="1" number="-5" type="x5"') +
                                 item(18, b"4294967295") + item(19, b"abc") + item(20, b"99999999999") +
                                 item(21, b"WINDOWS-3000000000-30000000") + item(22, b"IOS-x-9"))),
    "setting": action(12, section(b"Response", 34, item(7, b"abc", b' type="28"') + b'<Item name="8"/>',
                                  b' group="1000001" uid="2"') + section(b"Response", 35, item(9, b"x")), 20),
    "escaped": action(7, section(b"Request", 19, item(121, b"a&lt;b&amp;c") +
                                 item(125, b"<![CDATA[v0.0]]>") + b"<!-- note -->")),
    "skipped": b"<!DOCTYPE d [<!ENTITY e '</x>'>]>" + action(7, b"<?pi </x>?><!--> </x> -->" + section(
        b"Response", 64, b'<q"a>' + item(1, b"x") + b'<e b="/>"/></q"a>')),
}

NOTIFICATIONS = {
    "status": action(8, section(b"Notify", 8, item(54, b"44") + item(1, b"5") + item(121, b"11") +
                                b'<Item name="7">' + item(122, b"33") + b"</Item>"), 20),
    "format": action(8, section(b"Notify", 17, item(90, b"0") + item(3, b"x") + item(90, b"50") +
                                item(90, b"100")), 20),
    "aborted": action(8, section(b"Notify", 18, b'<Item name="1"/>'), 20),
    "email": action(8, section(b"Notify", 42, item(26, b"-7")), 20),
    "camera": action(8, section(b"Notify", 45, item(3, b"9") + item(26, b"1")), 20),
    "heartbeat": action(8, section(b"Notify", 1, item(1, b"")), 0),
}


def answer(body, status=b"200 OK", extra=b""):
    return (b"HTTP/1.1 %s\r\nContent-Type: text/xml\r\n%sContent-Length: %d\r\n\r\n" %
            (status, extra, len(body)) + body)


def part(content):
    return b"--B\r\nContent-Type: text/xml\r\nContent-Length: %d\r\n\r\n" % len(content) + content


def multipart(contents):
    return (b"HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=B\r\n\r\n" +
            b"".join(part(c) for c in contents) + b"--B--\r\n")


def chunked(body, size):
    pieces = b"".join(b"%x\r\n%s\r\n" % (len(body[i:i + size]), body[i:i + size])
                      for i in range(0, len(body), size))
    return b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + pieces + b"0\r\n\r\n"


def receives(stream, size, new_request=b""):
    """A script of pieces of `size` bytes each: kind 2, the size less one and where the second run cuts the
    piece (the middle) as words, the bytes."""
    script = new_request
    for start in range(0, len(stream), size):
        piece = stream[start:start + size]
        script += b"\x02" + struct.pack(">HH", len(piece) - 1, len(piece) // 2) + piece
    return script


def recorder_answer_seeds():
    seeds = {}
    for name, body in MESSAGES.items():
        seeds["head-" + name] = b"\x00" + answer(body)
        seeds["bare-" + name] = b"\x01" + body
    seeds["head-range"] = b"\x00" + answer(MESSAGES["register"], b"206 Partial", b"Range: 1000-\r\n")
    seeds["head-refused"] = b"\x00" + answer(b"", b"404 Not Found", b"Connection: close\r\n")
    return seeds


def async_answer_seeds():
    new_request = b"\x00"
    notifications = list(NOTIFICATIONS.values())
    return {
        "plain": receives(answer(MESSAGES["register"]), 1000),
        "plain-bytewise": receives(answer(b"0123456789"), 1),
        "two-answers": receives(answer(b"", b"404 Not Found"), 100) +
                       receives(answer(MESSAGES["setting"]), 7, new_request),
        "multipart": receives(multipart(notifications), 700),
        "multipart-split": receives(multipart([b"x" * 3000, b"y" * 100]), 7),
        "range": receives(answer(b"x", b"206 Partial", b"Range: 1000-\r\n"), 50),
    }


def http_client_seeds():
    body = MESSAGES["nested"]
    return {
        "length": receives(answer(body), 4096),
        "length-pieces": receives(answer(body), 3),
        "chunked": receives(chunked(body, 40), 4096),
        "chunked-pieces": receives(chunked(b"hello", 5) + b"HTTP/1.1 204 No Content\r\n\r\n", 3),
        "multipart": receives(multipart([b"abc", b"def"]), 64),
        "caller-buffer": b"\x01\x40" + receives(answer(body), 500) + b"\x00" + receives(answer(b"again"), 9),
        "lf-lines": receives(answer(body).replace(b"\r\n", b"\n"), 17),
        "server": receives(b"HTTP/1.1 200 OK\r\nServer: unit\r\nContent-Length: 5\r\n\r\nhello", 4096),
    }


def notify_seeds():
    return dict(NOTIFICATIONS)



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


def media_part(kind, payload):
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
    return (media_part(b"Video/I", frame(b"\xff\xd8" + bytes(60) + b"\xff\xd9", wide)) +
            media_part(b"Video/P", frame(bytes(40), wide)) + media_part(b"Audio", frame(bytes(16), wide)) +
            b"--b\r\nContent-type: Video/I\r\nContent-length: 00000000\r\n\r\n--b--\r\n")


def pieces(data, size):
    """Event script: the bytes as content events of at most `size` bytes."""
    return b"".join(bytes([CONTENT]) + struct.pack(">H", len(data[i:i + size])) + data[i:i + size]
                    for i in range(0, len(data), size))


def event_cycle(wide, sequence):
    return (bytes([1 if wide else 0, CONNECT]) + reply(MEDIA_LIST) + reply(playlist(sequence)) +
            bytes([HEAD, 0, 0xFF, 0xFF]) + pieces(segment(wide), 700) + bytes([AGAIN]))


def wire_cycle(wide, sequence, piece):
    """Connection script: each answer as it comes off the wire after its request, cut into pieces."""
    answers = [answer(MEDIA_LIST), answer(playlist(sequence)),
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
    makers = {
        "MediaStreamFuzzer": event_seeds,
        "PreviewConnectionFuzzer": connection_seeds,
        "RecorderAnswerFuzzer": recorder_answer_seeds,
        "AsyncAnswerFuzzer": async_answer_seeds,
        "HttpClientParserFuzzer": http_client_seeds,
        "NotifyPacketFuzzer": notify_seeds,
    }
    if len(sys.argv) != 3 or sys.argv[1] not in makers:
        sys.exit(__doc__)
    folder = sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    for name, seed in makers[sys.argv[1]]().items():
        with open(os.path.join(folder, "seed-" + name), "wb") as out:
            out.write(seed)


main()
