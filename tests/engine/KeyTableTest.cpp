/*
 * Tests the fixed key table. Each key's index and code must match its position, keyByIndex and
 * keyByCode must return the same rows, and keys must lie on a grid inside the face without
 * overlapping. Label rules tie user mode to keys 11 to 15.
 */
#include "engine/KeyTable.h"

#include <gtest/gtest.h>

#include <array>

using Tarvo::KeyRow;
using Tarvo::kKeyTable;

namespace {

// The inequalities are strict, so two keys that only share an edge do not count as overlapping.
bool Overlap(const KeyRow& a, const KeyRow& b) {
    return a.oX < b.oX + b.oW && b.oX < a.oX + a.oW && a.oY < b.oY + b.oH && b.oY < a.oY + a.oH;
}

} // namespace

TEST(KeyTable, indexes_and_codes_follow_the_key_array) {
    // Digits first, then the other keys row by row.
    constexpr std::array<int, 39> kCodes = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                            13, 14, 15, 16, 20, 21, 22, 23, 24, 25, 26, 30, 31,
                                            32, 33, 34, 35, 36, 40, 41, 42, 43, 44, 45, 48, 49};
    // The lookups must return a pointer to the table row itself, not a copy; codes not in the
    // list, such as 17 and 46, give nullptr.
    for (int i = 0; i < Tarvo::kKeyCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kKeyTable[static_cast<std::size_t>(i)].index, i);
        EXPECT_EQ(kKeyTable[static_cast<std::size_t>(i)].code, kCodes[static_cast<std::size_t>(i)]);
        EXPECT_EQ(Tarvo::keyByIndex(i), &kKeyTable[static_cast<std::size_t>(i)]);
        EXPECT_EQ(Tarvo::keyByCode(kCodes[static_cast<std::size_t>(i)]),
                  &kKeyTable[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(Tarvo::keyByIndex(-1), nullptr);
    EXPECT_EQ(Tarvo::keyByIndex(39), nullptr);
    EXPECT_EQ(Tarvo::keyByCode(17), nullptr);
    EXPECT_EQ(Tarvo::keyByCode(46), nullptr);
}

TEST(KeyTable, keys_sit_on_the_grid_inside_the_keyboard_and_apart) {
    for (const KeyRow& k : kKeyTable) {
        SCOPED_TRACE(k.index);
        // Columns every 235 units from 50, rows every 230 from 510; ENTER spans two rows.
        EXPECT_EQ((k.oX - 50) % 235, 0);
        EXPECT_EQ((k.oY - 510) % 230, 0);
        EXPECT_EQ(k.oW, 185);
        EXPECT_EQ(k.oH, k.code == 36 ? 370 : 140);
        EXPECT_GE(k.oX, 0);
        EXPECT_GE(k.oY, Tarvo::kKeyboardTop);
        EXPECT_LE(k.oX + k.oW, Tarvo::kFaceWidth);
        EXPECT_LE(k.oY + k.oH, Tarvo::kFaceHeight);
        // Each key is compared with every other key, but not with itself, which would always
        // overlap.
        for (const KeyRow& other : kKeyTable)
            if (&other != &k) {
                EXPECT_FALSE(Overlap(k, other)) << "with " << other.index;
            }
    }
}

TEST(KeyTable, every_key_has_a_printed_label_and_user_mode_swaps_only_keys_11_to_15) {
    for (const KeyRow& k : kKeyTable) {
        SCOPED_TRACE(k.index);
        EXPECT_FALSE(k.label.empty());
        // USER swaps only keys 11 to 15: the plain label becomes the f label and the f label
        // becomes the plain one. Other keys have empty user labels.
        const bool user = k.code >= 11 && k.code <= 15;
        EXPECT_EQ(k.userLabel, user ? k.fLabel : "");
        EXPECT_EQ(k.userFLabel, user ? k.label : "");
        // Run labels and prefixes store no step of their own on the f layer.
        if (user) {
            EXPECT_EQ(k.fText, "");
        }
    }
}
