/*
 * Checks ReadableName against a table of symbols and the names expected for them.
 */
#include "readable_name.h"

#include <gtest/gtest.h>

namespace cl::linesyms {
namespace {

TEST(ReadableName, NamesFunctionsWithoutParametersAndWithShortStandardTypes) {
    struct Case {
        const char* Symbol;
        const char* Expected;
    };
    // Parameter lists and a member's const go, but types inside template arguments stay whole, so
    // std::function keeps its "void (cl::TObject*)". Symbols that cannot be demangled are expected
    // back unchanged.
    const Case cases[] = {
        {"main", "main"},  // not a C++ name
        {"_Z4Mainv", "Main"},
        {"_ZNK2cl7TObject9ClassNameEv", "cl::TObject::ClassName"},  // const member
        {"_ZN2cl12_GLOBAL__N_112StreamParser4NameESt17basic_string_viewIcSt11char_traitsIcEEb",
         "cl::(anonymous namespace)::StreamParser::Name"},
        {"_ZNSt6vectorINSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESaIS5_EED1Ev",
         "std::vector<std::string>::~vector"},
        {"_ZN2cl3FooEi.isra.0", "cl::Foo"},  // a clone of the compiler's
        {"_ZNKSt8functionIFvPN2cl7TObjectEEEclES2_", "std::function<void (cl::TObject*)>::operator()"},
        {"_Znot_mangled", "_Znot_mangled"},  // the demangler refuses it
    };
    // A mismatch does not stop the loop, so the symbol is printed to tell which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(ReadableName(c.Symbol), c.Expected) << c.Symbol;
}

}  // namespace
}  // namespace cl::linesyms
