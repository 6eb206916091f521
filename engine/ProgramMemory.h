#pragma once
// Small pieces the program memory, the step runner and the program-control
// keys share: line-number text, label names, the memory's bounds, and the
// lines decoded once beside Calculator::PrgLst.

#include "engine/StepDispatch.h"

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
// until the line's text changes (each use compares the text, so a writer
// that forgets Calculator::PrgLinesChanged still runs the right step).
struct DecodedLine {
    DecodedLine() = default;
    DecodedLine(const DecodedLine&) = delete; // a copy's match would point into the original
    DecodedLine& operator=(const DecodedLine&) = delete;

    std::string code; // the text it was decoded from; the match points into it
    StepMatch match;
};

// line in 0..kLastLine.
const DecodedLine& DecodedAt(std::int64_t line);

} // namespace Tarvo
