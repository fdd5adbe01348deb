#include "ZarnErrors.h"
// The exception classes are header-only; this unit keeps the library non-empty
// and gives the classes a home for their vtables should they grow members.
