#pragma once
// The KeyIndex of a face key, found in the key table by the label on its cap, so a
// test names the key it presses ("STO") and never retypes where the key sits.

#include "engine/KeyTable.h"

#include <string_view>

namespace TarvoTest {

// A label no key carries does not compile.
consteval int keyIndex(std::string_view label) {
    for (const Tarvo::KeyRow& k : Tarvo::kKeyTable)
        if (k.label == label) return k.index;
    throw "no key carries this label";
}

} // namespace TarvoTest
