#pragma once
// The table as assistive technology reads it: a table with one column per
// channel, its header row as the column headers (plain Unicode, "R₀ / 1/s")
// and one cell per value, so that a screen reader can read and walk it.
class TTabular;

// Installs the accessibility factory for tables (once per program).
void InstallTabularAccessible();
// Tells the assistive technology that the table's rows or columns changed.
void NotifyTabularAccessible(TTabular *tabular);
