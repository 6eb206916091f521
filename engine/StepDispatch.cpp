/*
 * Matches a program step's text, key codes joined by '|', to the row of kRows that runs it. At
 * compile time the rows are filed into kIndex: one table for one-key steps and, per prefix key of
 * kPrefixes, tables keyed by the second key for two- and three-key steps. MatchStep splits the
 * text with SplitStep, turns fields into key values with KeyValue, picks the table by field count
 * and prefix, and returns the row with its operand text. Fields and operand are views into the
 * caller's text, which must outlive the match.
 */
#include "engine/StepDispatch.h"

#include "engine/Calculator.h"
#include "engine/KeyFunctions.h"

#include <array>
#include <string>

namespace Tarvo {
namespace {

namespace C = Calculator;
using O = StepOperand;

// No operand and the sixth field, which TwoAny names advances, true; the digit rows pass a null
// fn.
constexpr StepRow One(std::uint8_t code, KeyFn fn, bool keepsMark = false) {
    return {1, code, 0, O::None, fn, true, keepsMark};
}
constexpr StepRow Two(std::uint8_t first, std::uint8_t second, KeyFn fn, bool keepsMark = false) {
    return {2, first, second, O::Code, fn, true, keepsMark};
}
// Second key kAnyKey: BuildIndex files the row under every value the operand class admits; the
// label rows of 22 and 32 pass advances false.
constexpr StepRow TwoAny(std::uint8_t first, O operand, KeyFn fn, bool advances = true) {
    return {2, first, kAnyKey, operand, fn, advances, false};
}
// The second key is exact; the third field is the operand, checked by MatchStep with InClass.
constexpr StepRow Three(std::uint8_t first, std::uint8_t second, O operand, KeyFn fn) {
    return {3, first, second, operand, fn, true, false};
}
// Attaches the preparation kind and the ReadyFn run on the prepared operand instead of fn.
constexpr StepRow Ready(StepRow row, Prepare prepare, ReadyFn ready) {
    row.prepare = prepare;
    row.ready = ready;
    return row;
}
using P = Prepare;

// Every step the runner accepts. The digits run Key0_9 (fn nullptr).
// clang-format off
constexpr std::array kRows = {
    One(0, nullptr, true), One(1, nullptr, true), One(2, nullptr, true), One(3, nullptr, true),
    One(4, nullptr, true), One(5, nullptr, true), One(6, nullptr, true), One(7, nullptr, true),
    One(8, nullptr, true), One(9, nullptr, true),
    One(10, C::Key10), One(11, C::Key11), One(12, C::Key12), One(13, C::Key13), One(14, C::Key14),
    One(15, C::Key15), One(16, C::Key16, true), One(20, C::Key20), One(23, C::Key23),
    One(24, C::Key24), One(25, C::Key25), One(26, C::Key26, true), One(30, C::Key30),
    One(31, C::Key31), One(33, C::Key33), One(34, C::Key34), One(36, C::Key36), One(40, C::Key40),
    One(48, C::Key48, true), One(49, C::Key49, true),

    StepRow{2, 22, 25, O::Code, C::Key2225, false, false},
    Ready(TwoAny(22, O::Label, C::Key22, false), P::Label, C::Key22At),
    StepRow{2, 32, 25, O::Code, C::Key3225, false, false},
    Ready(TwoAny(32, O::Label, C::Key32, false), P::Label, C::Key32At),

    Two(42, 0, C::Key4200), Two(42, 1, C::Key4201), Two(42, 2, C::Key4202), Two(42, 3, C::Key4203),
    Two(42, 4, C::Key4204), Two(42, 5, C::Key4205), Two(42, 6, C::Key4206), Two(42, 10, C::Key4210),
    Two(42, 16, C::Key4216), Two(42, 20, C::Key4220), Two(42, 23, C::Key4223),
    Two(42, 24, C::Key4224), Two(42, 25, C::Key4225), Two(42, 26, C::Key4226),
    Two(42, 30, C::Key4230), Two(42, 31, C::Key4231), Two(42, 32, C::Key4232),
    Two(42, 34, C::Key4234), Two(42, 36, C::Key4236), Two(42, 40, C::Key4240),
    Two(42, 44, C::Key4244), Two(42, 48, C::Key4248), Two(42, 49, C::Key4249),

    Two(43, 0, C::Key4300), Two(43, 1, C::Key4301), Two(43, 2, C::Key4302), Two(43, 3, C::Key4303),
    Two(43, 7, C::Key4307), Two(43, 8, C::Key4308), Two(43, 9, C::Key4309), Two(43, 10, C::Key4310),
    Two(43, 11, C::Key4311), Two(43, 12, C::Key4312), Two(43, 13, C::Key4313),
    Two(43, 14, C::Key4314), Two(43, 15, C::Key4315), Two(43, 16, C::Key4316),
    Two(43, 20, C::Key4320), Two(43, 23, C::Key4323), Two(43, 24, C::Key4324),
    Two(43, 25, C::Key4325), Two(43, 26, C::Key4326), Two(43, 30, C::Key4330),
    Two(43, 32, C::Key4332), Two(43, 33, C::Key4333), Two(43, 34, C::Key4334),
    Two(43, 35, C::Key4335), Two(43, 36, C::Key4336), Two(43, 40, C::Key4340),
    Two(43, 44, C::Key4344), Two(43, 48, C::Key4348), Two(43, 49, C::Key4349, true),

    Ready(TwoAny(44, O::Digit, C::Key44), P::Register, C::Key44At),
    Two(44, 24, C::Key4424), Two(44, 25, C::Key4425), Two(44, 36, C::Key4436),
    Ready(TwoAny(45, O::Digit, C::Key45), P::Register, C::Key45At),
    Two(45, 24, C::Key4524), Two(45, 25, C::Key4525),
    Two(45, 36, C::Key4536), Two(45, 49, C::Key4549),

    // Flags, formats and register keys take any last field of a loaded step and
    // refuse a bad one with their own report; a register digit is read once.
    Three(42, 7, O::Any, C::Key4207), Three(42, 8, O::Any, C::Key4208),
    Three(42, 9, O::Any, C::Key4209), Three(42, 21, O::Label, C::Key4221),
    Three(42, 22, O::Any, C::Key4222),
    Three(43, 4, O::Any, C::Key4304), Three(43, 5, O::Any, C::Key4305),
    Three(43, 6, O::Any, C::Key4306), Three(43, 22, O::Any, C::Key4322),
    Ready(Three(44, 10, O::Any, C::Key4410), P::Register, C::Key4410At),
    Ready(Three(44, 14, O::Any, C::Key4414), P::Register, C::Key4414At),
    Ready(Three(44, 20, O::Any, C::Key4420), P::Register, C::Key4420At),
    Ready(Three(44, 30, O::Any, C::Key4430), P::Register, C::Key4430At),
    Ready(Three(44, 40, O::Any, C::Key4440), P::Register, C::Key4440At),
    Ready(Three(44, 48, O::Any, C::Key4448), P::DotRegister, C::Key4448At),
    Ready(Three(45, 10, O::Any, C::Key4510), P::Register, C::Key4510At),
    Ready(Three(45, 14, O::Any, C::Key4514), P::Register, C::Key4514At),
    Ready(Three(45, 20, O::Any, C::Key4520), P::Register, C::Key4520At),
    Ready(Three(45, 30, O::Any, C::Key4530), P::Register, C::Key4530At),
    Ready(Three(45, 40, O::Any, C::Key4540), P::Register, C::Key4540At),
    Ready(Three(45, 48, O::Any, C::Key4548), P::DotRegister, C::Key4548At),
    // RCL g d: the keyboard stores RCL with a g pressed in between this way.
    Ready(Three(45, 43, O::Digit, C::Key45), P::Register, C::Key45At),
};
// clang-format on

constexpr std::uint8_t kNoKey = 0xFF;
// KeyValue can give up to 99, so lookups first check a value against this width.
constexpr std::size_t kKeySpan = 64; // every key code is below 50
using RowIndex = std::uint8_t;
// Marks an empty table cell; the assert keeps every real row index below it.
constexpr RowIndex kNoRow = 0xFF;
static_assert(kRows.size() < kNoRow);

// The first keys that start two- and three-key steps, in slot order.
constexpr std::array<std::uint8_t, 6> kPrefixes = {22, 32, 42, 43, 44, 45};

// Position in kPrefixes, e.g. 44 gives 4; -1 for a key that starts no longer step.
constexpr int SlotOf(std::uint8_t first) {
    for (std::size_t i = 0; i < kPrefixes.size(); ++i)
        if (kPrefixes[i] == first) return static_cast<int>(i);
    return -1;
}

// v is the operand's key value, kNoKey for a text that is no key code.
constexpr bool InClass(StepOperand operand, std::uint8_t v) {
    // kNoKey fails Digit and Label but passes Any, so an Any operand may be any text.
    switch (operand) {
    case O::Digit: return v <= 9;
    case O::Label: return v <= 9 || (v >= 11 && v <= 15);
    case O::Any: return true;
    case O::None:
    case O::Code: return false;
    }
    return false;
}

// one is indexed by key value; two and three by prefix slot, then by the second key's value.
struct Index {
    std::array<RowIndex, kKeySpan> one{};
    std::array<std::array<RowIndex, kKeySpan>, kPrefixes.size()> two{};
    std::array<std::array<RowIndex, kKeySpan>, kPrefixes.size()> three{};
};

constexpr Index BuildIndex() {
    Index ix{};
    ix.one.fill(kNoRow);
    for (auto& a : ix.two) a.fill(kNoRow);
    for (auto& a : ix.three) a.fill(kNoRow);
    // Rows are filed in kRows order, so a later row would overwrite an earlier one in the same
    // cell; each prefix's exact and any-key rows fill disjoint cells, e.g. 22|25 lies outside the
    // Label class.
    for (std::size_t r = 0; r < kRows.size(); ++r) {
        const StepRow& row = kRows[r];
        const auto at = static_cast<RowIndex>(r);
        if (row.fields == 1) {
            ix.one[row.first] = at;
            continue;
        }
        // SlotOf must find the first key of every multi-key row; -1 would cast to an index far
        // outside the tables.
        auto& table = row.fields == 2 ? ix.two[static_cast<std::size_t>(SlotOf(row.first))]
                                      : ix.three[static_cast<std::size_t>(SlotOf(row.first))];
        if (row.second != kAnyKey) {
            table[row.second] = at;
            continue;
        }
        // e.g. TwoAny(44, Digit) fills two[4][0] to two[4][9]; a Label row also fills 11 to 15.
        for (std::size_t v = 0; v < kKeySpan; ++v)
            if (InClass(row.operand, static_cast<std::uint8_t>(v))) table[v] = at;
    }
    return ix;
}

constexpr Index kIndex = BuildIndex();

// The value of a field written exactly as the face writes a key code (one or
// two decimal digits, no leading zero), or kNoKey.
constexpr std::uint8_t KeyValue(std::string_view f) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (f.size() == 1 && digit(f[0])) return static_cast<std::uint8_t>(f[0] - '0');
    if (f.size() == 2 && digit(f[0]) && digit(f[1]) && f[0] != '0')
        return static_cast<std::uint8_t>((f[0] - '0') * 10 + (f[1] - '0'));
    return kNoKey;
}

static_assert(KeyValue("7") == 7 && KeyValue("45") == 45 && KeyValue("07") == kNoKey &&
              KeyValue("") == kNoKey && KeyValue("123") == kNoKey && KeyValue("4a") == kNoKey);

const std::array<std::string, 10> kDigitText = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// A missing row gives a default StepMatch, the same as no match; otherwise operand still points
// into the step text.
StepMatch Matched(RowIndex at, std::string_view operand) {
    if (at == kNoRow) return {};
    return {StepKind::Run, &kRows[at], operand};
}

} // namespace

StepFields SplitStep(std::string_view code) {
    // Split by hand: steps are a few characters, shorter than a library call.
    StepFields f;
    std::size_t start = 0;
    // A field ends at each bar and at i == size, so "42|7|3" gives three fields and an empty code
    // one empty field; fields past the array's capacity are dropped.
    for (std::size_t i = 0; i <= code.size() && f.count < f.field.size(); ++i) {
        if (i < code.size() && code[i] != '|') continue;
        f.field[f.count++] = code.substr(start, i - start);
        start = i + 1;
    }
    return f;
}

StepMatch MatchStep(std::string_view code) {
    const StepFields fields = SplitStep(code);
    const auto& field = fields.field;
    const std::size_t n = fields.count;
    const std::uint8_t first = KeyValue(field[0]);
    // A one-key step keeps the whole code as its operand; "99" is past the width and matches
    // nothing.
    if (n == 1) return first < kKeySpan ? Matched(kIndex.one[first], code) : StepMatch{};

    const int slot = SlotOf(first);
    const std::uint8_t second = KeyValue(field[1]);
    if (n == 2) {
        // e.g. "44|3" reaches the Digit row of 44 with operand "3", while "10|3" has no slot and
        // matches nothing.
        if (slot < 0 || second >= kKeySpan) return {};
        return Matched(kIndex.two[static_cast<std::size_t>(slot)][second], field[1]);
    }
    // Three or more fields under a key other than 42 to 45, the prefixes 22 and 32 included, are
    // passed over rather than left unmatched.
    if (first < 42 || first > 45) return {StepKind::PassedOver, nullptr, {}};
    if (second >= kKeySpan) return {};
    StepMatch m = Matched(kIndex.three[static_cast<std::size_t>(slot)][second], field[2]);
    // The table only knows the second key, so the third field is checked here: "42|21|16" fails
    // the Label class, while an Any row takes any third field.
    if (m.kind == StepKind::Run && !InClass(m.row->operand, KeyValue(field[2]))) return {};
    return m;
}

// Digit rows carry no fn; their first key, 0 to 9, indexes kDigitText.
void RunDigitStep(const StepRow& row) { Calculator::Key0_9(kDigitText[row.first]); }

} // namespace Tarvo
