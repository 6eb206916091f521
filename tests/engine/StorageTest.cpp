#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFunctions.h"
#include "tests/support/FreshState.h"
#include "tests/support/Keys.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;
using Regs = std::vector<std::pair<int, double>>;
using TarvoTest::Press;
using TarvoTest::Type;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kOutOfRange = "Index Register content is out of range (0-19).";

// Every register starts at its index + 0.5 (I at the row's value), the stack
// at LAST X -1, X (the row's), Y 2, Z 3, T 4, stack lift on.
struct Row {
    const char* name;
    void (*fn)();
    const char* operand;
    double x;
    double i;
    Regs regsBefore;                  // overrides of the starting registers
    Regs regsAfter;                   // registers expected to change
    std::array<double, 4> stackAfter; // X, Y, Z, T
    const char* title;                // empty: accepted
    std::string message;
    std::pair<std::string, std::string> tape;
};

class StorageTest : public TarvoTest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Global_Variables::bPrint = true;
    }

    std::array<double, 21> Start(const Row& row) {
        std::array<double, 21> regs{};
        for (int k = 0; k < 20; ++k) regs[k] = k + 0.5;
        regs[20] = row.i;
        for (const auto& [k, v] : row.regsBefore) regs[k] = v;
        return regs;
    }

    void Check(const std::vector<Row>& rows) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            rec.Clear();
            Global_Variables::bError = false;
            Global_Variables::errTitle.clear();
            Global_Variables::errMsg.clear();
            auto regs = Start(row);
            Calculator::StoReg = regs;
            Calculator::Stk = {-1, row.x, 2, 3, 4};
            Calculator::bLift = true;
            Calculator::bFlag[3] = true;
            Press(row.fn, row.operand);
            for (const auto& [k, v] : row.regsAfter) regs[k] = v;
            for (int k = 0; k < 21; ++k) {
                SCOPED_TRACE("register " + std::to_string(k));
                if (std::isnan(regs[k])) EXPECT_TRUE(std::isnan(Calculator::StoReg[k]));
                else EXPECT_DOUBLE_EQ(Calculator::StoReg[k], regs[k]);
            }
            EXPECT_EQ(Calculator::Stk[0], -1);
            for (int k = 0; k < 4; ++k) {
                SCOPED_TRACE("stack level " + std::to_string(k + 1));
                if (std::isnan(row.stackAfter[k])) EXPECT_TRUE(std::isnan(Calculator::Stk[k + 1]));
                else EXPECT_EQ(Calculator::Stk[k + 1], row.stackAfter[k]);
            }
            EXPECT_TRUE(Calculator::bFlag[3]);
            EXPECT_TRUE(Calculator::bLift);
            EXPECT_EQ(Calculator::parVal, "");
            if (*row.title) {
                EXPECT_TRUE(Global_Variables::bError);
                EXPECT_EQ(Global_Variables::errTitle, row.title);
                EXPECT_EQ(Global_Variables::errMsg, row.message);
            } else {
                EXPECT_FALSE(Global_Variables::bError) << Global_Variables::errMsg;
            }
            EXPECT_EQ(rec.TapeRows(), (Rows{row.tape}));
        }
    }
};

TEST_F(StorageTest, direct_and_dot_forms) {
    using namespace Calculator;
    // clang-format off
    Check({
        {"sto_digit", Key44, "1", 5, 0, {}, {{1, 5}}, {5, 2, 3, 4}, "", "", {"[ STO ] 1", ""}},
        {"sto_direct_reaches_i_from_a_step", Key44, "20", 5, 0, {}, {{20, 5}}, {5, 2, 3, 4}, "", "", {"[ STO ] 20", ""}},
        {"sto_direct_refuses_21", Key44, "21", 5, 0, {}, {}, {5, 2, 3, 4}, "ERROR: 'STO' operation",
         "Register '21' Invalid  index.", {"[ STO ] 21", ""}},
        {"sto_direct_refuses_negative", Key44, "-1", 5, 0, {}, {}, {5, 2, 3, 4}, "ERROR: 'STO' operation",
         "Register '-1' Invalid  index.", {"[ STO ] -1", ""}},
        {"sto_direct_refuses_text", Key44, "x", 5, 0, {}, {}, {5, 2, 3, 4}, "ERROR: 'STO' operation",
         "Register 'x' Invalid  index.", {"[ STO ] x", ""}},
        {"sto_direct_refuses_beyond_int64", Key44, "1e30", 5, 0, {}, {}, {5, 2, 3, 4}, "ERROR: 'STO' operation",
         "Register '1000000000000000019884624838656' Invalid  index.", {"[ STO ] 1000000000000000019884624838656", ""}},
        {"sto_direct_refuses_infinity_text", Key44, "inf", 5, 0, {}, {}, {5, 2, 3, 4}, "ERROR: 'STO' operation",
         "Register 'inf' Invalid  index.", {"[ STO ] inf", ""}},
        {"rcl_digit_pushes", Key45, "2", 5, 0, {}, {}, {2.5, 5, 2, 3}, "", "", {"[ RCL ] 2→", "+2.50"}},
        {"rcl_direct_refused_keeps_stack", Key45, "25", 5, 0, {}, {}, {5, 2, 3, 4}, "ERROR: 'RCL' operation",
         "Register '25' Invalid  index.", {"[ RCL ] 25→", "+5.00"}},
        {"sto_dot", Key4448, "5", 5, 0, {}, {{15, 5}}, {5, 2, 3, 4}, "", "", {"[ STO ] 15", ""}},
        {"rcl_dot", Key4548, "0", 5, 0, {}, {}, {10.5, 5, 2, 3}, "", "", {"[ RCL ] 10", "+10.50"}},
        {"sto_dot_refuses_the_i_code", Key4448, "25", 5, 0, {}, {}, {5, 2, 3, 4}, "ERROR: 'STO.' operation",
         "Invalid register index 35", {"[ STO ] 35", ""}},
        {"rcl_dot_refuses_below_ten", Key4548, "-5", 5, 0, {}, {}, {5, 2, 3, 4}, "ERROR: 'RCL.' operation",
         "Invalid Register  5", {"[ RCL ] 05", "+5.00"}},
        {"sto_dot_refuses_text", Key4448, "z", 5, 0, {}, {}, {5, 2, 3, 4}, "ERROR: 'STO.' operation",
         "Invalid register index z", {"[ STO ] z", ""}},
    });
    // clang-format on
}

TEST_F(StorageTest, indirect_forms_and_the_index_register) {
    using namespace Calculator;
    // clang-format off
    Check({
        {"sto_i_ignores_the_sign_of_i", Key4424, "", 5, -3.7, {}, {{3, 5}}, {5, 2, 3, 4}, "", "", {"[ STO ][ ( i ) ] ", ""}},
        {"sto_i_reaches_dot_registers", Key4424, "", 5, 12, {}, {{12, 5}}, {5, 2, 3, 4}, "", "", {"[ STO ][ ( i ) ] ", ""}},
        {"sto_i_refuses_20", Key4424, "", 5, 20, {}, {}, {5, 2, 3, 4}, "ERROR: 'STO ( i )' operation", kOutOfRange,
         {"[ STO ][ ( i ) ] ", ""}},
        {"rcl_i_refuses_what_rounds_to_20", Key4524, "", 5, 19.9999999996, {}, {}, {5, 2, 3, 4},
         "ERROR: 'RCL ( i )' operation", kOutOfRange, {"[ RCL ][ ( i ) ] ", "+5.00"}},
        {"rcl_i_19_9999_is_19", Key4524, "", 5, 19.9999, {}, {}, {19.5, 5, 2, 3}, "", "", {"[ RCL ][ ( i ) ] ", "+19.50"}},
        {"rcl_i_rounds_up_near_an_integer", Key4524, "", 5, 2.9999999999, {}, {}, {3.5, 5, 2, 3}, "", "",
         {"[ RCL ][ ( i ) ] ", "+3.50"}},
        {"rcl_i_refuses_infinity", Key4524, "", 5, -kInf, {}, {}, {5, 2, 3, 4}, "ERROR: 'RCL ( i )' operation", kOutOfRange,
         {"[ RCL ][ ( i ) ] ", "+5.00"}},
        {"rcl_i_refuses_nan", Key4524, "", 5, kNaN, {}, {}, {5, 2, 3, 4}, "ERROR: 'RCL ( i )' operation", kOutOfRange,
         {"[ RCL ][ ( i ) ] ", "+5.00"}},
        {"f_i_recalls", Key4224, "", 5, 4, {}, {}, {4.5, 5, 2, 3}, "", "", {"[ ( i ) ] -> R(4) →", "+4.50"}},
        {"f_i_refused_names_the_index", Key4224, "", 5, 25, {}, {}, {5, 2, 3, 4}, "ERROR: '(i)' operation", kOutOfRange,
         {"[ ( i ) ] -> R(25) →", "+5.00"}},
        {"f_i_refused_huge_i", Key4224, "", 5, 1e30, {}, {}, {5, 2, 3, 4}, "ERROR: '(i)' operation", kOutOfRange,
         {"[ ( i ) ] -> R(1000000000000000019884624838656) →", "+5.00"}},
        {"exchange_indirect", Key4223, "", 5, 6, {}, {{6, 5}}, {6.5, 2, 3, 4}, "", "", {"[ X⇄( i ) ] ⇄ R(6) →", "+6.50"}},
        {"exchange_indirect_refused", Key4223, "", 5, -20.4, {}, {}, {5, 2, 3, 4}, "ERROR: 'X⇄(i)'", kOutOfRange,
         {"[ X⇄( i ) ] ⇄ R(20) →", "+5.00"}},
        {"sto_index_register", Key4425, "", 5, 1, {}, {{20, 5}}, {5, 2, 3, 4}, "", "", {"[ STO ][ I ] ", ""}},
        {"rcl_index_register", Key4525, "", 5, 3.25, {}, {}, {3.25, 5, 2, 3}, "", "", {"[ RCL ][ I ] =", "+3.25"}},
        {"f_index_register", Key4225, "", 5, 3.25, {}, {}, {3.25, 5, 2, 3}, "", "", {"[ I ]→", "+3.25"}},
        {"exchange_index_register", Key4204, "", 7, 3.5, {}, {{20, 7}}, {3.5, 2, 3, 4}, "", "", {"[ X⇄I ] =", "+3.50"}},
        {"exchange_index_register_holding_nan", Key4204, "", 7, kNaN, {}, {{20, 7}}, {kNaN, 2, 3, 4}, "", "",
         {"[ X⇄I ] =", "Error"}},
    });
    // clang-format on
}

TEST_F(StorageTest, register_arithmetic) {
    using namespace Calculator;
    // clang-format off
    Check({
        {"sto_subtract", Key4430, "4", 1.5, 0, {}, {{4, 3}}, {1.5, 2, 3, 4}, "", "", {"[ STO ][ - ] 4 ", ""}},
        {"rcl_subtract", Key4530, "4", 1.5, 0, {}, {}, {-3, 2, 3, 4}, "", "", {"[ RCL ][ - ] 4 ", "-3.00"}},
        {"sto_multiply", Key4420, "9", 2, 0, {}, {{9, 19}}, {2, 2, 3, 4}, "", "", {"[ STO ][ x ] 9 ", ""}},
        {"rcl_multiply", Key4520, "9", 2, 0, {}, {}, {19, 2, 3, 4}, "", "", {"[ RCL ][ x ] 9 ", "+19.00"}},
        {"sto_add_overflow_is_stored", Key4440, "1", 1e308, 0, {{1, 1e308}}, {{1, kInf}}, {1e308, 2, 3, 4}, "", "",
         {"[ STO ][ + ] 1 ", ""}},
        {"rcl_add_index_register", Key4540, "25", 5, 3.25, {}, {}, {8.25, 2, 3, 4}, "", "", {"[ RCL ][ + ] [ I ] ", "+8.25"}},
        {"sto_divide", Key4410, "3", 0.5, 0, {}, {{3, 7}}, {0.5, 2, 3, 4}, "", "", {"[ STO ][ ÷ ] 3 ", ""}},
        {"sto_power", Key4414, "2", 10, 0, {{2, 2}}, {{2, 1024}}, {10, 2, 3, 4}, "", "", {"[ STO ][ ^ ] 2 ", ""}},
        {"rcl_power", Key4514, "2", 2, 0, {{2, 10}}, {}, {1024, 2, 3, 4}, "", "", {"[ RCL ][ ^ ] 2 ", "+1,024.00"}},
        {"rcl_divide_through_indirect", Key4510, "24", 7, -3.7, {}, {}, {2, 2, 3, 4}, "", "", {"[ RCL ][ ÷ ] ( i ) ", "+2.00"}},
        {"sto_add_indirect_reaches_i", Key4440, "24", 5, 20, {}, {{20, 25}}, {5, 2, 3, 4}, "", "", {"[ STO ][ + ] ( i ) ", ""}},
        {"sto_add_indirect_reaches_i_from_negative", Key4440, "24", 5, -20.4, {}, {{20, -15.4}}, {5, 2, 3, 4}, "", "",
         {"[ STO ][ + ] ( i ) ", ""}},
    });
    // clang-format on
}

TEST_F(StorageTest, register_arithmetic_refusals) {
    using namespace Calculator;
    // clang-format off
    Check({
        {"sto_divide_by_zero_x", Key4410, "3", 0, 0, {}, {}, {0, 2, 3, 4}, "ERROR: 'STO÷' operation",
         "'STO÷' with stack-X = 0.0", {"[ STO ][ ÷ ] 3 ", ""}},
        {"rcl_divide_by_zero_register", Key4510, "4", 5, 0, {{4, 0}}, {}, {5, 2, 3, 4}, "ERROR: 'RCL÷' operation",
         "'RCL÷'. Register  4 = 0.0", {"[ RCL ][ ÷ ] 4 ", "+5.00"}},
        {"rcl_divide_by_zero_index_register", Key4510, "25", 5, 0, {}, {}, {5, 2, 3, 4}, "ERROR: 'RCL÷' operation",
         "'RCL÷'. Register  20 = 0.0", {"[ RCL ][ ÷ ] [ I ] ", "+5.00"}},
        {"indirect_arithmetic_refuses_dot_registers", Key4440, "24", 5, 12, {}, {}, {5, 2, 3, 4}, "ERROR: 'STO +' operation",
         "Invalid register index 12", {"[ STO ][ + ] ( i ) ", ""}},
        {"index_is_tested_before_the_value", Key4410, "12", 0, 0, {}, {}, {0, 2, 3, 4}, "ERROR: 'STO÷' operation",
         "Invalid register index 12", {"[ STO ][ ÷ ] 12 ", ""}},
        {"rcl_refused_index_has_two_blanks", Key4530, "15", 5, 0, {}, {}, {5, 2, 3, 4}, "ERROR: 'RCL-' operation",
         "Invalid register  15", {"[ RCL ][ - ] 15 ", "+5.00"}},
        {"rcl_refuses_operand_text", Key4520, "q", 5, 0, {}, {}, {5, 2, 3, 4}, "ERROR: 'RCLx' operation",
         "Invalid register  q", {"[ RCL ][ x ] q ", "+5.00"}},
        {"indirect_arithmetic_refuses_infinite_i", Key4430, "24", 5, kInf, {}, {}, {5, 2, 3, 4}, "ERROR: 'STO -' operation",
         "Invalid register index Infinity", {"[ STO ][ - ] ( i ) ", ""}},
        {"sto_power_zero_to_zero", Key4414, "5", 0, 0, {{5, 0}}, {}, {0, 2, 3, 4}, "ERROR: 'STO^' operation",
         "0.0 Raised to 0.0", {"[ STO ][ ^ ] 5 ", ""}},
        {"rcl_power_negative_base_fraction", Key4514, "2", -8, 0, {{2, 0.5}}, {}, {-8, 2, 3, 4}, "ERROR: 'RCL^' operation",
         "Negative Number Raised to a Non-integer Exponent", {"[ RCL ][ ^ ] 2 ", "-8.00"}},
        {"rcl_power_zero_to_negative", Key4514, "2", 0, 0, {{2, -1}}, {}, {0, 2, 3, 4}, "ERROR: 'RCL^' operation",
         "0.0 Raised to a Negative Exponent", {"[ RCL ][ ^ ] 2 ", "+0.00"}},
    });
    // clang-format on
}

// An operand is read as a whole number text, cut toward zero; anything else
// (only possible from a loaded step) is refused before it indexes a register.
TEST_F(StorageTest, operand_text_is_read_whole) {
    const std::vector<std::pair<const char*, int>> rows = {
        {"3", 3},   {"+3", 3},  {"3.9", 3},  {"-0.5", 0}, {"1e1", 10}, {"2E0", 2},  {" 3", -1},
        {"3 ", -1}, {"3x", -1}, {"0x3", -1}, {"", -1},    {"+-3", -1}, {"--3", -1}, {"nan", -1},
    };
    for (const auto& [operand, reg] : rows) {
        SCOPED_TRACE(std::string("operand '") + operand + "'");
        Global_Variables::bError = false;
        Calculator::StoReg.fill(0.0);
        Calculator::Stk[1] = 7;
        Press(Calculator::Key44, operand);
        for (int k = 0; k < 21; ++k) EXPECT_EQ(Calculator::StoReg[k], k == reg ? 7 : 0) << "register " << k;
        EXPECT_EQ(Global_Variables::bError, reg < 0);
    }
}

TEST_F(StorageTest, keyed_number_is_logged_and_ends_entry) {
    Type("5");
    Press(Calculator::Key44, "1");
    EXPECT_EQ(Calculator::StoReg[1], 5);
    EXPECT_FALSE(Calculator::bEdit);
    EXPECT_EQ(rec.TapeRows(), (Rows{{"", "+5.00"}, {"[ STO ] 1", ""}}));
}

TEST_F(StorageTest, recall_pushes_a_keyed_number_and_replaces_after_enter) {
    Calculator::StoReg[2] = 8;
    Type("5");
    Press(Calculator::Key45, "2");
    EXPECT_EQ(Calculator::Stk, (std::array<double, 5>{0, 8, 5, 0, 0}));
    Press(Calculator::Key36);
    Press(Calculator::Key45, "2");
    EXPECT_EQ(Calculator::Stk, (std::array<double, 5>{0, 8, 8, 5, 0}));
}

TEST_F(StorageTest, clear_registers_keeps_the_stack) {
    Calculator::StoReg.fill(3.5);
    Calculator::bFlag.fill(true);
    Calculator::Stk = {1, 2, 3, 4, 5};
    Press(Calculator::Key4234);
    EXPECT_EQ(Calculator::StoReg, (std::array<double, 21>{}));
    EXPECT_EQ(Calculator::bFlag, (std::array<bool, 10>{}));
    EXPECT_EQ(Calculator::Stk, (std::array<double, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rec.TapeRows(), (Rows{{"Clear [ REG ]", "+2.00"}}));
}

TEST_F(StorageTest, program_steps_hand_over_their_operand) {
    struct StepRow {
        const char* step;
        int reg;
        double value;
        const char* refused; // empty: runs
    };
    const std::vector<StepRow> rows = {
        {"44|7", 7, 5, ""},
        {"44|48|5", 15, 5, ""},
        {"44|10|24", 3, 0.7, ""},        // I = 3: R3 = 3.5 / 5
        {"44|40|25", 20, 8, ""},         // I = 3 + 5
        {"44|48|25", 5, 5.5, "refused"}, // STO . 35: nothing stored
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        Global_Variables::bError = false;
        for (int k = 0; k < 20; ++k) Calculator::StoReg[k] = k + 0.5;
        Calculator::StoReg[20] = 3;
        Calculator::Stk[1] = 5;
        Calculator::PrgLst[1] = row.step;
        Calculator::PrgLinesChanged();
        Calculator::prgLine = 1;
        Calculator::ExecuteCommand();
        EXPECT_DOUBLE_EQ(Calculator::StoReg[row.reg], row.value);
        EXPECT_EQ(Global_Variables::bError, *row.refused != '\0');
        EXPECT_EQ(Calculator::prgLine, 2);
    }
}

// A loaded step may carry any last field; the key itself refuses a bad one,
// with its own texts, and the run passes the line.
TEST_F(StorageTest, loaded_step_operand_is_refused_by_the_key) {
    struct StepRow {
        const char* step;
        const char* title;
        const char* message;
    };
    const std::vector<StepRow> rows = {
        {"44|48|25", "ERROR: 'STO.' operation", "Invalid register index 35"},
        {"45|48|24", "ERROR: 'RCL.' operation", "Invalid Register  34"},
        {"44|40|12", "ERROR: 'STO +' operation", "Invalid register index 12"},
        {"45|10|99", "ERROR: 'RCL÷' operation", "Invalid register  99"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        Global_Variables::bError = false;
        Calculator::StoReg.fill(1.5);
        Calculator::Stk[1] = 5;
        Calculator::PrgLst[1] = row.step;
        Calculator::PrgLinesChanged();
        Calculator::prgLine = 1;
        Calculator::ExecuteCommand();
        EXPECT_TRUE(Global_Variables::bError);
        EXPECT_EQ(Global_Variables::errTitle, row.title);
        EXPECT_EQ(Global_Variables::errMsg, row.message);
        EXPECT_EQ(Calculator::StoReg,
                  (std::array<double, 21>{1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5,
                                          1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5}));
        EXPECT_EQ(Calculator::Stk[1], 5);
        EXPECT_EQ(Calculator::prgLine, 2);
    }
}

} // namespace
