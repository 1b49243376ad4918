// The names the linkable form may give an array: what generated C can define for any program.
#pragma once

#include <string_view>

enum class NameFault {
    none,
    not_an_identifier,
    reserved_name,                   // a keyword, or a name of <stddef.h> or of the C library
    reserved_to_the_implementation,  // _ before a letter or _, or __ anywhere
    ends_with_underscore,            // which <name>_size would make __
    kept_for_generated_code,         // begins with vortell_ or VORTELL_
};

// Whether `name`, and so `<name>_size`, may name an array of generated C.
NameFault c_name_fault(std::string_view name);

// Why a name is refused, to be said after "is": "reserved to the compiler and its library".
std::string_view fault_words(NameFault fault);
