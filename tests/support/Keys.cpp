/*
 * Drives key functions as run mode does: Press sets LastFn and parVal before calling fn, and Type
 * maps each number character to its key function and skips any other character.
 */
#include "tests/support/Keys.h"

#include "engine/Calculator.h"

namespace TarvoTest {

void Press(void (*fn)(), const std::string& operand, const std::string& prefix) {
    Calculator::LastFn = prefix;
    Calculator::parVal = operand;
    fn();
}

void Type(const std::string& keys) {
    for (char c : keys) {
        if (c >= '0' && c <= '9') Calculator::Key0_9(std::string(1, c));
        else if (c == '.') Calculator::Key48();
        else if (c == 'E') Calculator::Key26();
        else if (c == '-') Calculator::Key16();
    }
}

} // namespace TarvoTest
