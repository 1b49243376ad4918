// How the tool and the programs built on it end a run: one way to say what went wrong.
#pragma once

#include <string_view>

// Writes "<program>: <line>" and a line end on standard error.
void report(std::string_view program, std::string_view line);

// Closes standard output and returns `status`; where what was written there did not arrive,
// reports it instead and returns 1, so that a run whose output was lost never looks like a
// success.
int close_standard_output(std::string_view program, int status);
