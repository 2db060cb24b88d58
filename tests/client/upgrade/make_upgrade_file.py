#!/usr/bin/env python3
"""Writes an upgrade package (a 324-byte head in front of an archive made by the real 7z or tar) or a
configuration file (the archive alone) holding a header.ini with the given text."""
import argparse
import os
import struct
import subprocess
import tempfile

HEAD_SIZE = 324


def make_archive(work, header_text, archiver, header_link=None):
    if header_link is not None:
        os.symlink(header_link, os.path.join(work, "header.ini"))
    elif header_text is not None:
        with open(os.path.join(work, "header.ini"), "w", encoding="utf-8", newline="") as header:
            header.write(header_text)
    else:
        with open(os.path.join(work, "readme.txt"), "w", encoding="utf-8") as other:
            other.write("no header here\n")
    member = "header.ini" if header_text is not None or header_link is not None else "readme.txt"
    archive = os.path.join(work, "archive")
    if archiver == "7z":
        archive += ".7z"
        subprocess.run(["7z", "a", "-t7z", archive, member], cwd=work, check=True, stdout=subprocess.DEVNULL)
    else:
        subprocess.run(["tar", "cf", archive, member], cwd=work, check=True)
    with open(archive, "rb") as made:
        return made.read()


def package_head(options, archive_length):
    head = options.magic.encode("latin-1").ljust(32, b"\0")[:32]
    head += bytes(8) + struct.pack("<I", options.value) + bytes(4)
    head += options.name.encode("latin-1").ljust(256, b"\0")[:256]
    head += struct.pack("<II", HEAD_SIZE, archive_length + options.extra_length) + bytes(12)
    assert len(head) == HEAD_SIZE
    return head


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--kind", choices=["package", "config", "raw"], default="package")
    parser.add_argument("--header-text", help="header.ini's text; none when left out")
    parser.add_argument("--header-link", help="header.ini is a link to this path")
    parser.add_argument("--archiver", choices=["7z", "tar"], default="7z")
    parser.add_argument("--magic", default="")
    parser.add_argument("--value", type=int, default=1)
    parser.add_argument("--name", default="pkg.7z")
    parser.add_argument("--extra-length", type=int, default=0, help="added to the archive length field")
    parser.add_argument("--raw-size", type=int, default=20, help="size of a raw file of zero bytes")
    options = parser.parse_args()
    if options.kind == "raw":
        with open(options.out, "wb") as out:
            out.write(bytes(options.raw_size))
        return
    with tempfile.TemporaryDirectory(dir=os.path.dirname(os.path.abspath(options.out))) as work:
        archive = make_archive(work, options.header_text, options.archiver, options.header_link)
    with open(options.out, "wb") as out:
        if options.kind == "package":
            out.write(package_head(options, len(archive)))
        out.write(archive)


if __name__ == "__main__":
    main()
