// The files the window scenarios of each program work with, by role: the
// same for the window logic tests and for the Qt window tests.
#pragma once

#include "scenario_files.h"

#include <string>

// ORVA-R4 PLU databases ("good", "bad": out of sequence, "long", "missing")
// and PLU tables to write ("out", "out2", "outlong"). "long" and "outlong"
// have paths well over 120 bytes with Polish letters in them.
extern const FileCast kPluFiles;

// The Dorin-K61 section file every source of kCtxFiles holds.
extern const std::string kSection;

// Section file sources and the targets the conversion names after them
// (role + "K63").
extern const FileCast kCtxFiles;
