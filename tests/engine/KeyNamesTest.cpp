/*
 * Tests the key names given in help tags and in the editor. The test walks a code range wider than
 * the named list, checks that exactly the listed codes have names in both styles and that there
 * are 102 of them, and compares sample names.
 */
#include "engine/KeyNames.h"

#include <gtest/gtest.h>

#include <algorithm>

using Tarvo::keyName;
using Tarvo::KeyNameStyle;

TEST(KeyNames, every_listed_code_has_a_name_and_no_other_does) {
    const auto& codes = Tarvo::namedKeyCodes();
    EXPECT_EQ(codes.front(), 8);
    EXPECT_EQ(codes[6], 32);
    EXPECT_EQ(codes.back(), 127);
    int named = 0;
    // The range runs below and above the list so that codes near its ends are checked for having
    // no name.
    for (std::int64_t code = -5; code < 400; ++code) {
        const bool listed = std::find(codes.begin(), codes.end(), code) != codes.end();
        SCOPED_TRACE(code);
        EXPECT_EQ(!keyName(code, KeyNameStyle::HelpTag).empty(), listed);
        EXPECT_EQ(!keyName(code, KeyNameStyle::Editor).empty(), listed);
        named += listed;
    }
    EXPECT_EQ(named, 102);
}

TEST(KeyNames, help_tags_and_editor_differ_only_in_tab_and_space) {
    struct Row {
        std::int64_t code;
        const char* tag;
        const char* editor;
    };
    // Tab (9) and space (32) are the only rows whose two styles differ; every other row has the
    // same text in both.
    const Row rows[] = {{8, "\u2190", "\u2190"}, {9, "Tab", "TAB"},      {13, "\u2B90", "\u2B90"},
                        {27, "ESC", "ESC"},      {32, "space", "SPACE"}, {34, "\"", "\""},
                        {71, "G", "G"},          {103, "g", "g"},        {127, "DEL", "DEL"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(keyName(r.code, KeyNameStyle::HelpTag), r.tag);
        EXPECT_EQ(keyName(r.code, KeyNameStyle::Editor), r.editor);
    }
}
