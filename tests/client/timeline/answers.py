#!/usr/bin/env python3
"""Writes recorder time-line answers (day indexes) byte by byte into the folder given as argument."""
import os
import struct
import sys

DAY_START = 1399334400  # 2014-05-06 00:00:00 as wall-clock seconds
BUFFER_SIZE = 819200
HOURS = 24


def day_index(header_size, hours):
    """hours: {hour: (offset or None, [(key, begin, end), ...], count or None)}"""
    table_end = header_size + HOURS * 16
    header = struct.pack('<I', DAY_START) + bytes(header_size - 4)
    table = b''
    entries = b''
    for hour in range(HOURS):
        offset, hour_entries, count = hours.get(hour, (None, [], None))
        if offset is None:
            offset = table_end + len(entries)
        if count is None:
            count = len(hour_entries)
        table += struct.pack('<IIII', hour, offset, 0, count)
        for key, begin, end in hour_entries:
            entries += struct.pack('<IHH', key, begin, end)
    return header + table + entries


def write(folder, name, data):
    with open(os.path.join(folder, name), 'wb') as out:
        out.write(data)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    mixed = {10: (None, [(8, 100, 150), (1, 200, 250), (4, 300, 350), (2, 400, 3600)], None)}
    write(folder, 'mixed.idx', day_index(16, mixed))
    write(folder, 'mixed64.idx', day_index(24, mixed))
    # Hour 9 is sound; hour 10 names 50000 entries 80 bytes before the end of the buffer.
    overrun = {9: (None, [(1, 0, 3599)], None), 10: (BUFFER_SIZE - 80, [], 50000)}
    write(folder, 'overrun.idx', day_index(16, overrun))


main()
