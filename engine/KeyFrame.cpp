/*
 * Defines the helpers that key functions share: tape rows are written only while printing, and a
 * refused key posts a pending error report and can then end number entry.
 */
#include "engine/KeyFrame.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"

namespace Tarvo {

void PrintRow(std::string_view keyText, std::string_view displayText) {
    if (Global_Variables::bPrint)
        Global_Variables::objTape->PrintKey(std::string(keyText), std::string(displayText));
}

void PrintXRow(std::string_view keyText) {
    // PrintRow tests bPrint again; this outer test only keeps Display from running when no row
    // follows.
    if (Global_Variables::bPrint) PrintRow(keyText, Global_Methods::Display(Calculator::Stk[1]));
}

void PrintEntryRow() {
    if (Calculator::bEdit) PrintXRow("");
}

void PostError(const std::string& title, const std::string& message) {
    Global_Variables::bError = true;
    Global_Variables::errTitle = title;
    Global_Variables::errMsg = message;
}

void PostErrorAndEndEntry(const std::string& title, const std::string& message) {
    PostError(title, message);
    Calculator::EndOfEditing();
}

} // namespace Tarvo
