#include "table/pattern.h"

#include <string>
#include <vector>

namespace {

// The length of the UTF-8 character that starts `text`: its lead byte and the continuation bytes
// after it; a byte that leads none is a character of its own.
std::size_t character_length(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t wanted = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    std::size_t length = 1;
    while (length < wanted && length < text.size() &&
           (static_cast<unsigned char>(text[length]) & 0xc0) == 0x80)
        ++length;
    return length;
}

// The number a character stands for, for the ranges of a class.
char32_t code_of(std::string_view character)
{
    static constexpr unsigned char lead_bits[] = {0xff, 0xff, 0x1f, 0x0f, 0x07};
    char32_t code = static_cast<unsigned char>(character[0]) & lead_bits[character.size()];
    for (const char c : character.substr(1))
        code = (code << 6) | (static_cast<unsigned char>(c) & 0x3fU);
    return code;
}

// One step of a pattern: a character, ?, a class, * or **.
struct PatternStep {
    enum Kind { character, any, in_class, star, any_depth } kind;
    std::string_view text;  // the character, or the class's members
    bool negated = false;
};

std::vector<PatternStep> steps_of(std::string_view pattern)
{
    std::vector<PatternStep> steps;
    while (!pattern.empty()) {
        if (pattern.starts_with("**")) {
            steps.push_back({PatternStep::any_depth, {}});
            pattern.remove_prefix(2);
            continue;
        }
        // A \ takes the character after it as itself, as .gitignore does: \* is a star.
        if (pattern.size() > 1 && pattern[0] == '\\') {
            const std::size_t length = character_length(pattern.substr(1));
            steps.push_back({PatternStep::character, pattern.substr(1, length)});
            pattern.remove_prefix(1 + length);
            continue;
        }
        const bool negated = pattern.starts_with("[!");
        // A ] first in the class is one of its members; a [ that no ] closes is itself.
        const std::size_t close =
            pattern[0] == '[' ? pattern.find(']', negated ? 3 : 2) : std::string_view::npos;
        if (close != std::string_view::npos) {
            const std::size_t first_member = negated ? 2 : 1;
            steps.push_back({PatternStep::in_class,
                             pattern.substr(first_member, close - first_member), negated});
            pattern.remove_prefix(close + 1);
            continue;
        }
        const std::size_t length = character_length(pattern);
        const PatternStep::Kind kind = pattern[0] == '*'   ? PatternStep::star
                                       : pattern[0] == '?' ? PatternStep::any
                                                           : PatternStep::character;
        steps.push_back({kind, pattern.substr(0, length)});
        pattern.remove_prefix(length);
    }
    return steps;
}

bool in_class(std::string_view members, std::string_view character)
{
    const char32_t code = code_of(character);
    for (std::size_t i = 0; i < members.size();) {
        const std::size_t length = character_length(members.substr(i));
        const char32_t first = code_of(members.substr(i, length));
        i += length;
        if (i + 1 < members.size() && members[i] == '-') {
            const std::size_t last_length = character_length(members.substr(i + 1));
            const char32_t last = code_of(members.substr(i + 1, last_length));
            i += 1 + last_length;
            if (first <= code && code <= last)
                return true;
        } else if (first == code) {
            return true;
        }
    }
    return false;
}

// Whether all of `path` matches all of `pattern`. Every place in the pattern that the path so
// far can have reached is followed at once, a character at a time, so that the time grows with
// the path times the pattern, never with the ways a run of stars could be taken.
bool match_here(std::string_view pattern, std::string_view path)
{
    const std::vector<PatternStep> steps = steps_of(pattern);
    std::vector<bool> at(steps.size() + 1), next(steps.size() + 1);
    // A star takes no character too; a/**/b takes a/b too.
    const auto reach = [&](std::vector<bool>& places) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (!places[i])
                continue;
            if (steps[i].kind == PatternStep::star || steps[i].kind == PatternStep::any_depth)
                places[i + 1] = true;
            if (steps[i].kind == PatternStep::any_depth && i + 1 < steps.size() &&
                steps[i + 1].text == "/")
                places[i + 2] = true;
        }
    };
    at[0] = true;
    reach(at);
    while (!path.empty()) {
        const std::string_view character = path.substr(0, character_length(path));
        const bool separator = character == "/";
        next.assign(next.size(), false);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (!at[i])
                continue;
            const PatternStep& step = steps[i];
            switch (step.kind) {
            case PatternStep::character:
                next[i + 1] = next[i + 1] || step.text == character;
                break;
            case PatternStep::any:
                next[i + 1] = next[i + 1] || !separator;
                break;
            case PatternStep::in_class:
                next[i + 1] =
                    next[i + 1] || (!separator && in_class(step.text, character) != step.negated);
                break;
            case PatternStep::star:
                next[i] = next[i] || !separator;
                break;
            case PatternStep::any_depth:
                next[i] = true;
                break;
            }
        }
        reach(next);
        at.swap(next);
        path.remove_prefix(character.size());
    }
    return at[steps.size()];
}

}  // namespace

bool matches(std::string_view pattern, std::string_view path, bool folder)
{
    // A pattern that ends with a / matches a folder alone.
    if (pattern.size() > 1 && pattern.ends_with('/')) {
        if (!folder)
            return false;
        pattern.remove_suffix(1);
    }
    if (pattern.starts_with('/'))
        pattern.remove_prefix(1);
    else if (pattern.find('/') == std::string_view::npos)
        path.remove_prefix(path.rfind('/') + 1);
    return match_here(pattern, path);
}
