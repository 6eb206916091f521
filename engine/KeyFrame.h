#pragma once
// Pieces every key function shares: tape rows only while printing, the
// pending-entry row, and posting an error report.

#include <string>

namespace Tarvo {

// One tape row, only while Global_Variables::bPrint is set.
void PrintRow(const std::string& keyText, const std::string& displayText);
// While printing and a number is being keyed: empty key text, Display of X.
void PrintEntryRow();
// Sets the pending error report (Global_Variables::bError, errTitle, errMsg).
void PostError(const std::string& title, const std::string& message);

} // namespace Tarvo
