/*
 * Judges whether a name can be defined in generated C, testing in a fixed order and returning the
 * first fault, and turns a fault into the words that explain it. The later tests index into the
 * name, which the first test has shown not to be empty.
 */
#include "c_names.h"

#include <algorithm>

#include "c_rules.h"

NameFault c_name_fault(std::string_view name)
{
    // Compared as ASCII ranges, so the locale has no say in what counts as a letter.
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (name.empty() || !letter(name[0]) ||
        !std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || digit(c); }))
        return NameFault::not_an_identifier;
    if (std::find(std::begin(c_reserved_names), std::end(c_reserved_names), name) !=
        std::end(c_reserved_names))
        return NameFault::reserved_name;
    // A leading _ before a digit is how a file name that starts with a digit becomes an id.
    if ((name[0] == '_' && (name.size() == 1 || letter(name[1]))) ||
        name.find("__") != std::string_view::npos)
        return NameFault::reserved_to_the_implementation;
    // `logo_` would give `logo__size`.
    if (name.ends_with('_'))
        return NameFault::ends_with_underscore;
    for (const std::string_view prefix : generated_prefixes)
        if (name.starts_with(prefix))
            return NameFault::kept_for_generated_code;
    return NameFault::none;
}

std::string_view fault_words(NameFault fault)
{
    switch (fault) {
    case NameFault::none:
        break;
    case NameFault::not_an_identifier:
        return not_an_identifier_words;
    case NameFault::reserved_name:
        return reserved_name_words;
    case NameFault::reserved_to_the_implementation:
        return reserved_to_the_implementation_words;
    case NameFault::ends_with_underscore:
        return ends_with_underscore_words;
    case NameFault::kept_for_generated_code:
        return kept_for_generated_code_words;
    }
    // Reached for `none` and for a value outside the enum. Without a default label, a compiler can
    // warn when a new fault has no case.
    return "";
}
