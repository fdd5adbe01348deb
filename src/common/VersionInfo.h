#pragma once
// The program's version resource: the strings an about box and a support
// request need, fixed when the program is built (from the CMake project
// version and the ZARN_COPYRIGHT setting).
#include <QString>

// The value stored under `name`: "ProductVersion" and "FileVersion" (e.g.
// "1.0.0"), "LegalCopyright", "ProductName", "CompanyName", "FileDescription".
// Any other name gives an empty text.
QString VersionString(const QString &name);
