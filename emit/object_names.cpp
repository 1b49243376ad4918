/*
 * Turns option words into enum values by an exact, case-sensitive search of small tables; a word
 * not listed gives nullopt.
 */
#include "object_names.h"

#include <utility>

#include "object_arrays.h"

std::optional<Machine> machine_named(std::string_view name)
{
    constexpr std::pair<std::string_view, Machine> names[] = {
        {"x64", Machine::x64}, {"x86", Machine::x86}, {"arm64", Machine::arm64}};
    return value_named(name, names);
}

std::optional<Visibility> visibility_named(std::string_view name)
{
    // Several words may share a value: internal gives hidden, as Visibility has no value of its
    // own for it.
    constexpr std::pair<std::string_view, Visibility> names[] = {
        {"", Visibility::normal},
        {"default", Visibility::normal},
        {"hidden", Visibility::hidden},
        {"internal", Visibility::hidden},
        {"protected", Visibility::protected_}};
    return value_named(name, names);
}
