#include "answer_writer.h"

#include <algorithm>
#include <string>

#include "answer_declaration_text.h"
#include "answer_definition_text.h"
#include "answer_types_text.h"
#include "c_text.h"

void declare_answer(std::FILE* out, const TableForm& form, bool in_header)
{
    if (in_header)
        put(out, shared_opening("VORTELL_ANSWER_DECLARED"));
    else
        put(out, "\n");
    put(out, answer_types);
    if (in_header)
        put(out, shared_closing("VORTELL_ANSWER_DECLARED"));
    write_template(out, answer_declaration, {{"t", form.table}});
}

// The helpers, the ways of the table's copies, and the function. A header's list is read as
// RFC 9110 writes one: items between commas, spaces and tabs around them.
void define_answer(std::FILE* out, const TableForm& form)
{
    // br, zstd and gzip, the order of what they save, as the copies of a table have them.
    std::string codings;
    for (const std::string_view way : {"br", "zstd", "gzip"})
        for (const TableCopies& copies : form.copies)
            if (copies.way == way)
                codings += "    {\"" + std::string(way) + "\", " + std::string(form.table) + "_" +
                           std::string(way) + "},\n";
    codings += "    {VORTELL_NULL, VORTELL_NULL},\n";
    bool etags = false, types = false;
    for (const TableColumn& column : form.columns) {
        etags = etags || column.one == "etag";
        types = types || column.one == "type";
    }
    const std::string table(form.table);
    put(out, "\n");
    write_template(out, answer_definition,
                   {{"t", table},
                    {"codings", codings},
                    {"etag", etags ? table + "_etag(sent)" : "VORTELL_NULL"},
                    {"type", types ? table + "_type(sent)" : "VORTELL_NULL"}});
}
