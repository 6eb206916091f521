#pragma once
// The keyboard's prefix machine: one table from a key code and the pending prefix (Calculator::LastFn)
// to what the key does. The face calls DispatchKey for a key past its run, click and power checks,
// then performs the FaceStep it gets back; everything that is engine state happens in here.

#include "engine/StepDispatch.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Tarvo {

inline constexpr std::string_view kRunningText = "  RUNNIN9  ";

// What the face must do right after the dispatch.
enum class FaceStep : std::uint8_t {
    None,        // the release redraws
    DrawLine,    // draw Calculator::dspLine at once (SST in run mode, BST, PREFIX, MEM)
    StartRun,    // a run-start key found its label: CalcContainer::PrgStart
    RunFromKeys, // R/S in run mode: "  RUNNIN9  ", StartRunFromKeys, the run timer
    Help,        // f ON: ON drawn up, redraw, then the help page
    Settings,    // g ON: ON drawn up, redraw, then the settings window
    Quit,        // ON while ON quits
    Power,       // ON switched Global_Variables::bOFF: menus follow it
};

enum class PendingTest : std::uint8_t {
    Is,        // LastFn equals the text
    Begins,    // LastFn starts with the two characters
    RunLabel,  // (LastFn == "42") != Calculator::bUser
    Otherwise, // always
};

enum class KeyMode : std::uint8_t { Both, Run, Program };

enum class KeyDoes : std::uint8_t {
    Step,      // run mode: the step's key function (or runStart); program mode: stored
    Prefix,    // LastFn and lblSeq set in both modes, nothing else
    BothModes, // fn called in both modes, no step stored
    Action,
};

enum class KeyAction : std::uint8_t {
    None,
    LineDigit,   // a digit of GTO . nnn
    LinePrefix,  // GTO . itself: a fresh, empty line number
    Bst,         // BST
    Sst,         // SST
    ProgramMode, // P/R
    RunFromKeys, // R/S in run mode
    PrefixKey,   // PREFIX
    Help,        // f ON
    Settings,    // g ON
    Power,       // ON
    User,        // USER
    Mem,         // MEM
};

inline constexpr std::uint8_t kAnyDigit = 0xFE;

// Texts may hold placeholders: '#' the digit pressed, '@' the pending LastFn,
// '%' the register form of a pending STO or RCL (LastFn when it is an
// arithmetic form such as "44|10", else its first two characters).
struct DispatchRow {
    std::uint8_t key; // KeyCode, or kAnyDigit
    PendingTest test;
    std::string_view pending;
    KeyMode mode;
    std::string_view phrase;
    KeyDoes does;
    std::string_view text; // Step: the StepCode; Prefix: the new LastFn
    std::string_view seq;  // Prefix: the lblSeq text
    KeyFn fn;              // BothModes: the function; Step: run mode starts a run with it
    KeyAction action;
};

// The whole table, in the order its rows are tried.
std::span<const DispatchRow> DispatchRows();

// The first row that fits the key in the present state, nullptr for a code that is no key.
const DispatchRow* FindKeyRow(std::int64_t code);

// A row's text with its placeholders filled for this key in the present state.
std::string FillText(std::string_view text, std::int64_t code);

// Step 7 of a press: the key, by its code, through the prefix machine.
FaceStep DispatchKey(std::int64_t code);

// R/S typed in run mode, after the face drew the running text: the run flag,
// a line of at least 1, "RUN→" on the tape. The face then starts its run timer.
void StartRunFromKeys();

} // namespace Tarvo
