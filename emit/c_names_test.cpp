// The names the linkable form refuses to give an array, and some it takes.
#include "c_names.h"

#include <gtest/gtest.h>

namespace {

TEST(CNameFault, TakesPlainIdentifiersAndTheIdsOfFileNames)
{
    // Near misses of the refusals below: int_bin only begins with a keyword, _2d_font_bin has a
    // digit after its underscore, and the last three have vortell without its underscore, in
    // another case or further in.
    for (const char* name : {"logo_png", "A", "x1", "_2d_font_bin", "size", "int_bin", "main2",
                             "vortellx", "Vortell_logo", "my_vortell_1"})
        EXPECT_EQ(c_name_fault(name), NameFault::none) << name;
}

TEST(CNameFault, RefusesWhatIsNoIdentifier)
{
    // The last is one letter in UTF-8, two bytes outside ASCII.
    for (const char* name : {"", "2x", "a-b", "a b", "a.b", "\xc3\xa9"})
        EXPECT_EQ(c_name_fault(name), NameFault::not_an_identifier) << name;
}

TEST(CNameFault, RefusesKeywordsAndNamesOfTheLibraryAndOfTheOutput)
{
    // vortell_file also begins with vortell_, yet must be refused as a reserved name, so the whole
    // name counts before its beginning.
    for (const char* name :
         {"int", "for", "class", "wchar_t", "and", "alignas", "size_t", "NULL", "offsetof", "main",
          "printf", "malloc", "errno", "sinf", "write", "std", "vortell", "vortell_file"})
        EXPECT_EQ(c_name_fault(name), NameFault::reserved_name) << name;
}

TEST(CNameFault, RefusesNamesReservedToTheImplementation)
{
    // a__ also ends with an underscore; the double underscore decides which fault is given.
    for (const char* name : {"__x", "_Reserved", "_start", "_", "x__y", "a__"})
        EXPECT_EQ(c_name_fault(name), NameFault::reserved_to_the_implementation) << name;
}

// The generated C names its own arrays and macros so: vortell_t_1, VORTELL_FILE_DECLARED.
TEST(CNameFault, RefusesTheBeginningOfTheGeneratedNames)
{
    for (const char* name : {"vortell_t_1", "vortell_logo", "VORTELL_FILE_DECLARED", "VORTELL_x_H"})
        EXPECT_EQ(c_name_fault(name), NameFault::kept_for_generated_code) << name;
}

}  // namespace
