// The bytes of an object as a writer puts them, for the tests of the object writers.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "c_text.h"
#include "object_arrays.h"

// The object that `write` (write_elf_object, write_macho_object) puts of `arrays` in `form`,
// each array's bytes those of `bytes`.
template <class Writer, class Form>
std::vector<unsigned char> written_object(Writer write, const std::vector<ObjectArray>& arrays,
                                          const Form& form, const std::string& bytes)
{
    std::vector<unsigned char> object;
    write(
        [&](std::span<const unsigned char> piece) {
            object.insert(object.end(), piece.begin(), piece.end());
        },
        arrays, form,
        [&](std::size_t) {
            return read_from({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
        });
    return object;
}
