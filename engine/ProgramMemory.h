#pragma once
// Small pieces the program memory, the step runner and the program-control
// keys share: line-number text, label names, the memory's bounds, and the
// lines decoded once beside Calculator::PrgLst.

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

// A line number or count written with the pattern "000": the magnitude, at
// least three digits ("007", "1000"; -1 gives "001").
std::string LineText(std::int64_t n);

// The text tapes show for a label operand: "A" to "E" for "11" to "15", the
// operand as it stands otherwise.
std::string LabelName(std::string_view label);

// A program line as the runner needs it: its StepMatch, decoded once and kept
// until Calculator::PrgLinesChanged bumps prgEdits. Every writer of PrgLst
// must call it: a line is not compared with its decoded copy on each step.
struct DecodedLine {
    DecodedLine() = default;
    DecodedLine(const DecodedLine&) = delete; // a copy's match would point into the original
    DecodedLine& operator=(const DecodedLine&) = delete;

    std::string code; // the text it was decoded from; the match points into it
    StepMatch match;
    std::uint64_t edits = 0; // prgEdits when code was last checked against PrgLst
};

// Changes of the program memory so far (Calculator::PrgLinesChanged).
inline std::uint64_t prgEdits = 1;
inline std::array<DecodedLine, Calculator::kProgramLines> decodedLines;

// Checks the line against PrgLst after a change and decodes it again if its text differs.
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
