// The table of settings rows: every item a popup offers is a value the file reader
// keeps (else a choice would change at the next start), and the factory values pass
// the same check.
#include "engine/Settings_Vars.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

namespace S = Settings_Vars;
using TarvoTest::EngineTest;

// The value a row holds now, as text, so that rows of every kind compare alike.
std::string valueText(const S::SettingRow& row) {
    if (auto* const* flag = std::get_if<bool*>(&row.value)) return **flag ? "true" : "false";
    if (auto* const* integer = std::get_if<std::int64_t*>(&row.value)) return std::to_string(**integer);
    if (auto* const* text = std::get_if<std::string*>(&row.value)) return **text;
    if (auto* const* real = std::get_if<double*>(&row.value)) return std::to_string(**real);
    return "keys " + std::to_string(std::get<S::KeyEquivTable*>(row.value)->size());
}

int itemCount(const S::PopupItems& items) {
    if (items.words.empty()) return static_cast<int>(items.last - items.first + 1);
    int count = 1;
    for (char c : items.words) count += c == '|';
    return count;
}

TEST_F(EngineTest, every_popup_item_survives_the_file_check_and_shows_itself_again) {
    for (const S::SettingRow& row : S::kSettingRows) {
        const int count = itemCount(row.popup);
        for (int item = 0; item < count; ++item) {
            SCOPED_TRACE(std::string(row.name) + " item " + std::to_string(item));
            S::SetFromItem(row, item);
            const std::string chosen = valueText(row);
            S::CheckSetting(row);
            EXPECT_EQ(valueText(row), chosen);
            EXPECT_EQ(S::ItemOf(row), item);
        }
    }
}

TEST_F(EngineTest, factory_values_pass_the_file_check) {
    S::InitSettings();
    for (const S::SettingRow& row : S::kSettingRows) {
        SCOPED_TRACE(std::string(row.name));
        const std::string factory = valueText(row);
        S::CheckSetting(row);
        EXPECT_EQ(valueText(row), factory);
    }
}

} // namespace
