#pragma once
// The expanding copy: a source in the SZDD compressed format (what the
// classic COMPRESS tool writes, "A.EX_" for "A.EXE") is expanded, any other
// source is copied as it stands. Works on open descriptors so that the
// caller decides how the files are opened.
enum class TLzResult { Ok, ReadError, WriteError };

TLzResult LzCopy(int sourceFd, int destinationFd);
