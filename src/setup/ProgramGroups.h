#pragma once
// Program groups of the script as desktop menu entries: each group is a
// submenu (a .directory entry and a merged .menu file), each item an
// application entry in it. Entries are named after the group, so deleting a
// group removes every entry made for it.
#include "setup/SetupIni.h"

#include <QString>

// False when an entry cannot be written; the installation goes on regardless,
// as it does without a program manager.
bool CreateProgramGroups(const TSetupIni &script, const QString &target);
void DeleteProgramGroups(const TSetupIni &script);
