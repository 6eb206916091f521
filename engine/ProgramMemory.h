#pragma once
// Pieces the program memory, the step runner and the program-control keys share: line-number text,
// label names, the memory's bounds, and the lines decoded once beside Calculator::PrgLst.

#include "engine/Calculator.h"
#include "engine/StepDispatch.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tarvo {

inline constexpr std::int64_t kLastLine = 999;
// Deepest subroutine nesting a GSB may open; one more posts an error.
inline constexpr std::size_t kMaxReturnDepth = 1000;

// A line number or count by the pattern "000": the magnitude, at least three digits (-1 gives "001").
std::string LineText(std::int64_t n);

// A label operand as tapes show it: "A" to "E" for "11" to "15", else the operand as it stands.
std::string LabelName(std::string_view label);

// The first line holding label at or after line, else the first before (the search wraps), -1 for
// none. From a line outside 0 to 998 the search starts at line 1.
std::int64_t LabelLineFrom(std::string_view label, std::int64_t line);

// A program line's StepMatch and its row's ReadyFn operand (a label's line depends on the whole
// memory), each read once and kept until Calculator::PrgLinesChanged bumps prgEdits. Every writer
// of PrgLst must call it: a line is not compared with its decoded copy on each step.
struct DecodedLine {
    DecodedLine() = default;
    DecodedLine(const DecodedLine&) = delete; // a copy's match would point into the original
    DecodedLine& operator=(const DecodedLine&) = delete;

    std::string code; // the text it was decoded from; the match points into it
    StepMatch match;
    ReadyFn ready = nullptr; // set when the operand was read: run ready(operand) instead of the row's fn
    ReadyOperand operand;    // its text points into code
    std::uint64_t edits = 0; // prgEdits when code was last checked against PrgLst
};

// Changes of the program memory so far (Calculator::PrgLinesChanged).
inline std::uint64_t prgEdits = 1;
inline std::array<DecodedLine, Calculator::kProgramLines> decodedLines;

// Decodes the line again if its text differs from PrgLst; rereads its ready operand in any case.
const DecodedLine& RedecodeLine(std::int64_t line);

// line in 0..kLastLine.
inline const DecodedLine& DecodedAt(std::int64_t line) {
    const DecodedLine& d = decodedLines[static_cast<std::size_t>(line)];
    if (d.edits != prgEdits) return RedecodeLine(line);
    // Debug builds (the sanitizer run of the tests) catch a writer that forgot.
    assert(d.code == Calculator::PrgLst[static_cast<std::size_t>(line)] &&
           "PrgLst written without PrgLinesChanged");
    return d;
}

} // namespace Tarvo
