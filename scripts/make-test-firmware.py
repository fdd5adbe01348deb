#!/usr/bin/env python3
"""Writes the synthetic firmware image that the build embeds when no real one
is named (CMake option ZARN_FIRMWARE_IMAGE).

It has the layout of the apparatus's firmware 2.0: three runs, each opened by
an S0 header and closed by an S9 record, with 18, 45 and 1147 S1 records at
the addresses the loader expects, but its data bytes are a test pattern and
no program: it must never be sent to a real apparatus. The pattern is a
function of the address, so a transfer that puts a byte at the wrong place is
seen at once; the firmware run carries the identification "Zarn2.0" so that
the simulator can report the version it was given.

    python3 scripts/make-test-firmware.py > resources/firmware/zarn-test-image.s19
"""
import sys

VERSION = "2.0"


def pattern(address):
    return (address * 7 + (address >> 8) * 13 + 0x5A) & 0xFF


def s_record(kind, address, data):
    count = len(data) + 3
    body = bytes([count, address >> 8, address & 0xFF]) + bytes(data)
    checksum = 0xFF - (sum(body) & 0xFF)
    return "S%d%s%02X" % (kind, body.hex().upper(), checksum)


def chunks(start, end, sizes=None):
    """(address, length) pieces covering start..end inclusive, 16 bytes each
    unless `sizes` gives the lengths."""
    pieces, address = [], start
    for size in sizes or []:
        pieces.append((address, size))
        address += size
    while address <= end:
        size = min(16, end - address + 1)
        pieces.append((address, size))
        address += size
    assert address == end + 1, (hex(start), hex(end))
    return pieces


def split_some(pieces, count):
    """Splits `count` full records into two each, spread over the run, as an
    assembler does at the boundaries of its sections."""
    full = [i for i, (_, n) in enumerate(pieces) if n == 16]
    step = len(full) // count
    chosen = set(full[step // 2::step][:count])
    result = []
    for i, (address, size) in enumerate(pieces):
        if i in chosen:
            result += [(address, 7), (address + 7, size - 7)]
        else:
            result.append((address, size))
    return result


def run(header, pieces, data_of):
    lines = [s_record(0, 0, header.encode("ascii"))]
    for address, size in pieces:
        lines.append(s_record(1, address, [data_of(address + k) for k in range(size)]))
    lines.append(s_record(9, 0, []))
    return lines


def main():
    # Run 1: the bootstrap loader, 244 bytes from 0x0000 in 18 records.
    boot = chunks(0x0000, 0x00F3, [16] * 13 + [12, 6, 6, 6, 6])
    # Run 2: the second stage, 676 bytes in 45 records.
    second = (chunks(0x0100, 0x030E) + chunks(0x0350, 0x03C4, [16] * 7 + [3])
              + chunks(0x0438, 0x0439) + chunks(0x03C5, 0x03E2))
    # Run 3: the firmware, 17974 bytes in 1147 records, out of address order.
    ident = b"Zarn" + VERSION.encode("ascii")
    ident_at = 0x8010

    def firmware_byte(address):
        if ident_at <= address < ident_at + len(ident):
            return ident[address - ident_at]
        return pattern(address)

    firmware = (split_some(chunks(0x8000, 0xC611), 21) + chunks(0xFFF2, 0xFFFF)
                + chunks(0x7EDB, 0x7EEC) + chunks(0xFFDC, 0xFFDF))
    counts = [(len(boot), 18), (len(second), 45), (len(firmware), 1147)]
    sizes = [(sum(n for _, n in r), want) for r, want in
             ((boot, 244), (second, 676), (firmware, 17974))]
    assert all(a == b for a, b in counts + sizes), (counts, sizes)

    lines = (run("ZARN TEST IMAGE BOOTSTRAP", boot, pattern)
             + run("ZARN TEST IMAGE LOADER", second, pattern)
             + run("ZARN TEST IMAGE FIRMWARE " + VERSION, firmware, firmware_byte))
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
