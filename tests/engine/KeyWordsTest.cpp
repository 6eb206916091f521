// The words a screen reader gives each key say what the key's spoken feedback says.

#include "engine/Calculator.h"
#include "engine/KeyDispatch.h"
#include "engine/KeyTable.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace C = Calculator;
using Tarvo::kKeyTable;
using Tarvo::kKeyWords;

class KeyWords : public TarvoTest::EngineTest {};

// As a voice says it: no leading, trailing or doubled blanks ("Run Label  E", "Go to ").
std::string spoken(std::string_view phrase) {
    std::istringstream in{std::string(phrase)};
    std::string word, out;
    while (in >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

std::string capitalised(std::string text) {
    if (!text.empty())
        text.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
    return text;
}

// The phrase the key speaks in run mode with this prefix pending.
std::string phraseOf(int code, const char* pending, bool user) {
    C::LastFn = pending;
    C::bUser = user;
    C::bPrgMode = false;
    const Tarvo::DispatchRow* row = Tarvo::FindKeyRow(code);
    return row != nullptr ? spoken(row->phrase) : "<no row>";
}

} // namespace

TEST_F(KeyWords, each_printed_layer_has_the_words_the_key_speaks) {
    // Layers whose phrase says something else than the function: the digit itself, or
    // nothing before an action that speaks its new state.
    const std::set<std::pair<int, std::string>> kNamedHere = {
        {0, ""},    {1, ""}, {2, ""}, {3, ""}, {4, ""},  {5, ""},
        {6, ""},    {7, ""}, {8, ""}, {9, ""}, {32, ""}, // ON: "ON" or "OFF" after the switch
        {25, "43"},                                      // P/R: "Program Mode ON" after the switch
        {36, "42"},                                      // USER: "User mode ON" after the switch
    };
    // The phrase's misspelling is not repeated to a reader.
    const std::set<std::pair<int, std::string>> kSpelledRight = {{6, "42"}};
    std::set<std::pair<int, std::string>> namedHere;
    for (const Tarvo::KeyRow& k : kKeyTable) {
        const Tarvo::KeyWords& w = kKeyWords[static_cast<std::size_t>(k.index)];
        for (const auto& [pending, label, word] :
             {std::tuple{"", k.label, w.name}, std::tuple{"42", k.fLabel, w.fName},
              std::tuple{"43", k.gLabel, w.gName}}) {
            SCOPED_TRACE(::testing::Message()
                         << "key " << k.index << " (" << k.label << ") layer '" << pending << "'");
            // Words exactly where the key has a printed function.
            EXPECT_EQ(word.empty(), label.empty());
            if (label.empty()) continue;
            const std::string phrase = phraseOf(k.code, pending, false);
            if (phrase.empty() || phrase.find('#') != std::string::npos) {
                namedHere.insert({k.index, pending});
                continue;
            }
            // A name starts with a capital where the phrase, said after another word, may not.
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(word.front()))) << word;
            if (kSpelledRight.contains({k.index, pending})) EXPECT_NE(phrase, word);
            else EXPECT_EQ(std::string(word), capitalised(phrase));
        }
    }
    EXPECT_EQ(namedHere, kNamedHere);
}

TEST_F(KeyWords, user_mode_swaps_the_words_of_the_keys_it_swaps) {
    for (const Tarvo::KeyRow& k : kKeyTable) {
        if (k.userLabel.empty()) continue;
        SCOPED_TRACE(k.label);
        const Tarvo::KeyWords& w = kKeyWords[static_cast<std::size_t>(k.index)];
        EXPECT_EQ(phraseOf(k.code, "", true), w.fName);
        EXPECT_EQ(phraseOf(k.code, "42", true), w.name);
    }
}
