#pragma once
// Pieces every key function shares: tape rows only while printing, the pending-entry row, errors.

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"

#include <string>
#include <string_view>

namespace Tarvo {

// One tape row, only while Global_Variables::bPrint is set; callers build costly texts only then.
void PrintRow(std::string_view keyText, std::string_view displayText);
// The key's row beside Display of X, only while printing: X is formatted only then.
void PrintXRow(std::string_view keyText);
// While printing and a number is being keyed: empty key text, Display of X.
void PrintEntryRow();
// Sets the pending error report (Global_Variables::bError, errTitle, errMsg).
void PostError(const std::string& title, const std::string& message);
// A refused key: the report, then the end of entry every key ends with.
void PostErrorAndEndEntry(const std::string& title, const std::string& message);

// The frame of a key that replaces X by one result: the pending-entry row,
// LAST X, the end of number entry and the key's own tape row.
enum class TapeOnRefusal { Print, Skip };

// compute(X) returns the new X, or posts a pending error and leaves the stack
// and LAST X as they were.
template <class Compute>
void OneResultKey(std::string_view keyText, Compute compute, TapeOnRefusal onRefusal = TapeOnRefusal::Print) {
    PrintEntryRow();
    const double result = compute(Calculator::Stk[1]);
    const bool refused = Global_Variables::bError;
    if (!refused) {
        Calculator::Stk[0] = Calculator::Stk[1];
        Calculator::Stk[1] = result;
    }
    Calculator::EndOfEditing();
    if (!refused || onRefusal == TapeOnRefusal::Print) PrintXRow(keyText);
}

} // namespace Tarvo
