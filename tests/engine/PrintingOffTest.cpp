// With printing off a key writes no tape row and does everything else exactly
// as with printing on: the tape texts are built only while printing, and the
// guards around them must not skip any other effect.

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFunctions.h"
#include "engine/Settings_Vars.h"
#include "tests/support/FreshState.h"
#include "tests/support/Keys.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace {

namespace C = Calculator;
namespace G = Global_Variables;
using TarvoTest::Event;
using TarvoTest::Press;
using TarvoTest::Type;

void AddNumber(std::string& text, double v) {
    std::array<char, 32> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    text.append(buf.data(), res.ptr);
    text += ' ';
}

// Everything a key may change besides the tape, as one comparable text.
std::string StateText() {
    std::string text = "stack ";
    for (double v : C::Stk) AddNumber(text, v);
    text += "\nregisters ";
    for (double v : C::StoReg) AddNumber(text, v);
    text += "\nflags ";
    for (bool f : C::bFlag) text += f ? '1' : '0';
    text += "\nseed ";
    AddNumber(text, C::randNum.Seed());
    text += "\ndisplay [" + C::dspLine + "] last [" + C::LastFn + "] par [" + C::parVal + "] entry " +
            std::to_string(C::bEdit) + std::to_string(C::bLift) + " [" + C::editNum + "] line " +
            std::to_string(C::prgLine) + " mode " + G::angMode + " format " + Settings_Vars::fixMode +
            std::to_string(Settings_Vars::nDecs) + "\nerror " + std::to_string(G::bError) + " [" +
            G::errTitle + "] [" + G::errMsg + "]";
    return text;
}

struct Outcome {
    std::string state;
    std::vector<Event> otherEvents; // sounds, speech, boxes, face calls
    std::size_t tapeRows = 0;
};

struct PrintCase {
    const char* rule;
    void (*keys)();
};

// clang-format off
const PrintCase kCases[] = {
    {"angle_modes", [] { Type("2"); Press(C::Key4308); Press(C::Key4309); Press(C::Key4307); }},
    {"sin_cos_tan", [] { Type("30"); Press(C::Key23); Press(C::Key24); Press(C::Key25); }},
    {"to_polar_and_back", [] { Type("3"); Press(C::Key36); Type("4"); Press(C::Key4326); Press(C::Key4226); }},
    {"hyperbolic_and_inverse", [] { Type("0.5"); Press(C::Key4222, "23"); Press(C::Key4322, "23"); }},
    {"hyperbolic_refused", [] { Type("1"); Press(C::Key4222, "26"); }},
    {"power", [] { Type("2"); Press(C::Key36); Type("10"); Press(C::Key14); }},
    {"power_refused", [] { Type("8-"); Press(C::Key36); Type("0.5"); Press(C::Key14); }},
    {"factorial", [] { Type("5"); Press(C::Key4200); }},
    {"factorial_refused", [] { Type("3-"); Press(C::Key4200); }},
    {"permutations_combinations", [] { Type("7"); Press(C::Key36); Type("3"); Press(C::Key4201); Type("3"); Press(C::Key4301); }},
    {"count_refused", [] { Type("3"); Press(C::Key36); Type("7"); Press(C::Key4201); }},
    {"random_numbers", [] { Type("0.25"); Press(C::Key4436); Press(C::Key4236); Press(C::Key4236); Press(C::Key4536); }},
    {"sums_in_and_out",
     [] {
         Type("2"); Press(C::Key36); Type("1"); Press(C::Key49);
         Type("7"); Press(C::Key36); Type("5"); Press(C::Key49);
         Type("4"); Press(C::Key36); Type("2"); Press(C::Key49); Press(C::Key4349);
         Press(C::Key4300); Press(C::Key4348); Press(C::Key4249); Press(C::Key4248); Press(C::Key4549);
     }},
    {"sum_plus_leaves_its_series_mark", [] { Type("2"); Press(C::Key36); Type("1"); Press(C::Key49); }},
    {"clear_sums", [] { Type("4"); Press(C::Key49); Press(C::Key4232); Press(C::Key4300); }},
    {"powers_and_logs", [] { Type("2"); Press(C::Key12); Press(C::Key4312); Press(C::Key13); Press(C::Key4313); }},
};
// clang-format on

class PrintingOff : public TarvoTest::EngineTest {
protected:
    Outcome Run(const PrintCase& c, bool print) {
        TarvoTest::RestoreProcessStart();
        rec.Install();
        Settings_Vars::InitSettings();
        C::InitMemory();
        rec.Clear();
        G::bPrint = print;
        c.keys();
        Outcome out{StateText(), {}, 0};
        for (const Event& e : rec.events) {
            if (e.kind == Event::Kind::TapeRow) ++out.tapeRows;
            else out.otherEvents.push_back(e);
        }
        return out;
    }
};

TEST_F(PrintingOff, keys_write_no_row_and_leave_everything_else_as_with_printing_on) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.rule);
        const Outcome on = Run(c, true);
        const Outcome off = Run(c, false);
        EXPECT_GT(on.tapeRows, 0u);
        EXPECT_EQ(off.tapeRows, 0u);
        EXPECT_EQ(off.state, on.state);
        EXPECT_EQ(off.otherEvents, on.otherEvents);
    }
}

} // namespace
