#pragma once
// The fast decimal printer of the data blocks: FormatGeneral (NumberText.h)
// written as bytes without building a string, for the million values of a
// large measurement file.

// The longest text AppendBlockNumber writes ("-1.234567891E-308").
inline constexpr int BlockNumberRoom = 32;

// FormatGeneral(X) written as Latin-1 bytes at Out (room for BlockNumberRoom
// bytes), without its string building: a data block of a large measurement
// holds a million values. FormatGeneral rounds the 17 digits that identify a
// value to 10. Most values take TenDigits; for the rest, the shortest form of
// the value gives the same 10 digits unless its 11th digit is 4 or 5 (where
// the two could fall on different sides of the half), so only then the 17 are
// taken. Returns the end of the text.
char *AppendBlockNumber(char *Out, double X);
