// The names the linkable form may give an array: what generated C can define for any program.
#pragma once

#include <string_view>

enum class NameFault {
    none,
    not_an_identifier,
    reserved_name,      // a keyword, or a name of <stddef.h> or of the C library
    reserved_to_the_implementation,  // _ before a letter or _, or __ anywhere
};

// Whether `name`, and so `<name>_size`, may name an array of generated C.
NameFault c_name_fault(std::string_view name);
