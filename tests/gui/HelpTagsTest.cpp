/*
 * Checks the help tags KeyHelpTags derives from a typed-key table: one optional text per key, left
 * empty where no typed code names that key. The factory table must tag every key. Hand-built
 * tables cover the named codes, the entries that tag nothing, and which of two codes for one key
 * wins.
 */
#include "face/HelpTags.h"

#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

namespace {

using Tags = std::array<std::optional<std::string>, Tarvo::kKeyCount>;

// Applies the pairs through Set in the order given, so each row fixes which of two entries for one
// key comes last.
Settings_Vars::KeyEquivTable Table(std::initializer_list<std::pair<std::int64_t, std::int64_t>> entries) {
    Settings_Vars::KeyEquivTable t;
    for (const auto& [code, index] : entries) t.Set(code, index);
    return t;
}

TEST(HelpTags, the_factory_table_tags_every_key_with_its_typed_key) {
    // Restores process-start state before and after, so the factory settings do not leak into
    // other tests.
    TarvoTest::RestoreProcessStart();
    Settings_Vars::InitSettings();
    const Tags tags = Tarvo::KeyHelpTags(Settings_Vars::keyAsciiEquiv);
    const char* expected[Tarvo::kKeyCount] = {"0",   "1", "2", "3", "4", "5", "6", "7", "8",   "9",
                                              "/",   "a", "b", "c", "d", "v", "_", "*", "t",   "G",
                                              "S",   "C", "T", "E", "-", "R", "B", "D", "Tab", "←",
                                              "⮐", "+", "q", "f", "g", "s", "r", ".", "z"};
    for (int i = 0; i < Tarvo::kKeyCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(tags[static_cast<std::size_t>(i)].has_value());
        EXPECT_EQ(*tags[static_cast<std::size_t>(i)], expected[i]);
    }
    TarvoTest::RestoreProcessStart();
}

TEST(HelpTags, named_codes_skipped_entries_and_the_last_of_two_names) {
    struct Row {
        const char* rule;
        Settings_Vars::KeyEquivTable table;
        std::vector<std::pair<int, std::string>> tagged; // every other key untagged
    };
    // Codes 0 and 200 and indices 45 and -1 tag nothing, and such an entry does not stop a good
    // one in the same table from tagging its key.
    const Row rows[] = {
        {"space_bar", Table({{32, 4}}), {{4, "space"}}},
        {"delete", Table({{127, 7}}), {{7, "DEL"}}},
        {"escape", Table({{27, 30}}), {{30, "ESC"}}},
        {"double_quote", Table({{34, 2}}), {{2, "\""}}},
        {"code_zero_has_no_name", Table({{0, 3}}), {}},
        {"code_200_has_no_name", Table({{200, 5}}), {}},
        {"index_45_names_no_key", Table({{97, 45}, {98, 12}}), {{12, "b"}}},
        {"index_minus_one_names_no_key", Table({{97, -1}, {98, 12}}), {{12, "b"}}},
        {"later_of_two_codes_wins", Table({{47, 10}, {58, 10}}), {{10, ":"}}},
        {"later_of_two_codes_wins_either_order", Table({{58, 10}, {47, 10}}), {{10, "/"}}},
        {"letters_keep_their_case", Table({{71, 19}, {103, 34}}), {{19, "G"}, {34, "g"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        Tags want;
        // Keys that are not listed stay empty, so any extra tag fails the comparison.
        for (const auto& [i, name] : row.tagged) want[static_cast<std::size_t>(i)] = name;
        EXPECT_EQ(Tarvo::KeyHelpTags(row.table), want);
    }
}

} // namespace
