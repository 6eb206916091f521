#pragma once
// One row of a key-level table: the stack before, the key (with its operand),
// the stack after, the refusal texts and the key texts of the tape rows.

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace TarvoTest {

struct StackState {
    double lastX, x, y, z, t;
};

struct KeyCase {
    const char* rule;
    const char* mode; // angle mode while the key runs
    void (*key)();
    const char* operand;
    StackState start;
    StackState want;
    const char* title; // empty: accepted
    const char* message;
    std::vector<std::string> tape; // key texts of the rows the key writes
    double tolerance = 0;          // relative, on X; 0: exactly
};

inline void RunKeyCase(const KeyCase& c, Recorder& rec) {
    SCOPED_TRACE(c.rule);
    namespace C = Calculator;
    namespace G = Global_Variables;
    C::Stk = {c.start.lastX, c.start.x, c.start.y, c.start.z, c.start.t};
    G::angMode = c.mode;
    G::bPrint = true;
    C::bEdit = false;
    C::bLift = false;
    G::bError = false;
    G::errTitle.clear();
    G::errMsg.clear();
    rec.Clear();

    Press(c.key, c.operand);

    if (c.tolerance == 0) {
        EXPECT_EQ(C::Stk[1], c.want.x);
    } else {
        EXPECT_NEAR(C::Stk[1] / c.want.x, 1.0, c.tolerance) << C::Stk[1];
    }
    EXPECT_EQ(C::Stk[0], c.want.lastX);
    EXPECT_EQ(C::Stk[2], c.want.y);
    EXPECT_EQ(C::Stk[3], c.want.z);
    EXPECT_EQ(C::Stk[4], c.want.t);
    const std::string title = c.title;
    EXPECT_EQ(G::bError, !title.empty());
    if (!title.empty()) {
        EXPECT_EQ(G::errTitle, title);
        EXPECT_EQ(G::errMsg, c.message);
    }
    const auto rows = rec.TapeRows();
    std::vector<std::string> keys;
    for (const auto& row : rows) keys.push_back(row.first);
    EXPECT_EQ(keys, c.tape);
    if (c.tape.size() == 1 && rows.size() == 1) {
        EXPECT_EQ(rows[0].second, Global_Methods::Display(C::Stk[1]));
    }
    EXPECT_FALSE(C::bEdit);
    EXPECT_TRUE(C::bLift);
    EXPECT_TRUE(C::parVal.empty());
}

// Runs one program step from line 1, as the step runner does during a run.
inline void RunStep(const std::string& step) {
    Calculator::PrgLst[1] = step;
    Calculator::PrgLinesChanged();
    Calculator::prgLine = 1;
    Calculator::ExecuteCommand();
}

} // namespace TarvoTest
