#!/usr/bin/env python3
"""Writes the codecs_fuzz input "images_forged_sizes": an images answer of 4 JPEG pictures whose
headers each claim 8192x8192 pixels while their scan data ends after 256 blocks (libjpeg only
warns about that and pads the rest out). Usage: make_forged_pictures.py <output file>"""
import base64
import json
import struct
import sys


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def forged_jpeg(width, height):
    one_code = bytes([1] + [0] * 15) + b"\x00"  # one Huffman code of length 1, symbol 0
    return (b"\xff\xd8"
            + segment(0xDB, b"\x00" + b"\x01" * 64)                                # quantisation
            + segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")  # frame
            + segment(0xC4, b"\x00" + one_code)                                    # DC table
            + segment(0xC4, b"\x10" + one_code)                                    # AC table: EOB
            + segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")                           # scan
            + b"\x00" * 64)  # 2 bits a block: 256 blocks, then the data ends (no end marker)


def main():
    picture = base64.b64encode(forged_jpeg(8192, 8192)).decode()
    answer = json.dumps([picture] * 4).encode()
    # First byte 7: the images reader; parts cut at 0x00: pictures, okanswer, answer.
    with open(sys.argv[1], "wb") as out:
        out.write(b"\x07" + answer + b"\x001|2|3|4\x001|2|3|4")


main()
