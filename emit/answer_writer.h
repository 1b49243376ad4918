// A table's answer to an HTTP request, as RFC 9110 gives it: <table>_answer, which takes the
// method, the path and the headers that choose what is sent (Accept-Encoding, If-None-Match,
// Range, If-Range), and gives the status, the headers and the bytes to send, from the table,
// without allocating or copying them.
#pragma once

#include <cstdio>
#include <span>

#include "file_table_writer.h"

// Declares struct vortell_request, struct vortell_answer (guarded in a header, which a program
// may include with other tables') and <table>_answer.
void declare_answer(std::FILE* out, const TableForm& form, bool in_header);

// Defines <table>_answer for the table, after its lookups.
void define_answer(std::FILE* out, const TableForm& form);
