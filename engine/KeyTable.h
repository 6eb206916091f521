#pragma once
// The 39 keys: index in the face's key array, key code, design rectangle on the 2400 x 1400 face,
// printed labels and listing texts. The engine's key texts, the picture generator, the face and the
// key-equivalents editor all read this one table.

#include <array>
#include <cstddef>
#include <string_view>

namespace Tarvo {

struct KeyRow {
    int index;          // KeyIndex, 0..38: the position in this table and in the face's key array
    int code;           // KeyCode
    int oX, oY, oW, oH; // design rectangle, face units
    // Printed labels, UTF-8: on the cap, above it (f), on its lower band (g); "" where none.
    std::string_view label, fLabel, gLabel;
    // USER mode swaps the primary and f layers of keys 11 to 15; "" on every other key.
    std::string_view userLabel, userFLabel;
    // Texts of one-key steps "code", "42|code" and "43|code" in listings and on the tape;
    // "" where that layer stores no step of its own (digits build theirs: "[ 7 ]").
    std::string_view text, fText, gText;
};

inline constexpr int kKeyCount = 39;
inline constexpr int kFaceWidth = 2400;
inline constexpr int kFaceHeight = 1400;
// The keyboard pictures start at this design height; the display band lies above it.
inline constexpr int kKeyboardTop = 440;
// These keys' f labels sit under one printed "CLEAR" bracket; its line runs this far above their tops.
inline constexpr int kClearFirstCode = 32;
inline constexpr int kClearLastCode = 34;
inline constexpr int kClearLineRise = 66;

// clang-format off
inline constexpr std::array<KeyRow, kKeyCount> kKeyTable = {{
//   i  code  oX    oY    oW   oH   label    fLabel    gLabel    user  userF  text         fText            gText
    { 0,  0, 1460, 1200, 185, 140, "0",     "x!",     "x̄",      "",   "",    "",          "[ X! ]",        "[ ẍ ]"},
    { 1,  1, 1460,  970, 185, 140, "1",     "Py,x",   "Cy,x",   "",   "",    "",          "[ Py,x ]",      "[ Cy,x ]"},
    { 2,  2, 1695,  970, 185, 140, "2",     "→HMS",   "→H",     "",   "",    "",          "[ →HMS ]",      "[ →H ]"},
    { 3,  3, 1930,  970, 185, 140, "3",     "→RAD",   "→DEG",   "",   "",    "",          "[ →RAD ]",      "[ →DEG ]"},
    { 4,  4, 1460,  740, 185, 140, "4",     "x⇄I",    "SF",     "",   "",    "",          "[ X⇄ ]",        ""},
    { 5,  5, 1695,  740, 185, 140, "5",     "DSE",    "CF",     "",   "",    "",          "[ DSE ]",       ""},
    { 6,  6, 1930,  740, 185, 140, "6",     "ISG",    "FS?",    "",   "",    "",          "[ ISG ]",       ""},
    { 7,  7, 1460,  510, 185, 140, "7",     "FIX",    "DEG",    "",   "",    "",          "",              "[ DEG ]"},
    { 8,  8, 1695,  510, 185, 140, "8",     "SCI",    "RAD",    "",   "",    "",          "",              "[ RAD ]"},
    { 9,  9, 1930,  510, 185, 140, "9",     "ENG",    "GRAD",   "",   "",    "",          "",              "[ GRAD ]"},
    {10, 10, 2165,  510, 185, 140, "÷",     "x≤y?",   "x<0?",   "",   "",    "[ ÷ ]",     "[ X≤Y? ]",      "[ X<0? ]"},
    {11, 11,   50,  510, 185, 140, "√x",    "A",      "x²",     "A",  "√x",  "[ √x ]",    "",              "[ x² ]"},
    {12, 12,  285,  510, 185, 140, "eˣ",    "B",      "LN",     "B",  "eˣ",  "[ eˣ ]",    "",              "[ LN ]"},
    {13, 13,  520,  510, 185, 140, "10ˣ",   "C",      "LOG",    "C",  "10ˣ", "[ 10ˣ ]",   "",              "[ LOG ]"},
    {14, 14,  755,  510, 185, 140, "yˣ",    "D",      "%",      "D",  "yˣ",  "[ yˣ ]",    "",              "[ % ]"},
    {15, 15,  990,  510, 185, 140, "1/x",   "E",      "Δ%",     "E",  "1/x", "[ 1/X ]",   "",              "[ ∆% ]"},
    {16, 16, 1225,  510, 185, 140, "CHS",   "π",      "ABS",    "",   "",    "[ CHS ]",   "[ π ]",         "[ ABS ]"},
    {17, 20, 2165,  740, 185, 140, "×",     "x>y?",   "x>0?",   "",   "",    "[ x ]",     "[ X>Y? ]",      "[ X>0? ]"},
    {18, 21,   50,  740, 185, 140, "SST",   "LBL",    "BST",    "",   "",    "",          "",              ""},
    {19, 22,  285,  740, 185, 140, "GTO",   "HYP",    "HYP⁻¹",  "",   "",    "",          "",              ""},
    {20, 23,  520,  740, 185, 140, "SIN",   "x⇄(i)",  "SIN⁻¹",  "",   "",    "[ SIN ]",   "[ X⇄( i ) ]",   "[ SIN⁻¹ ]"},
    {21, 24,  755,  740, 185, 140, "COS",   "(i)",    "COS⁻¹",  "",   "",    "[ COS ]",   "[ ( i ) ]",     "[ COS⁻¹ ]"},
    {22, 25,  990,  740, 185, 140, "TAN",   "I",      "TAN⁻¹",  "",   "",    "[ TAN ]",   "[ I ]",         "[ TAN⁻¹ ]"},
    {23, 26, 1225,  740, 185, 140, "EEX",   "→R",     "→P",     "",   "",    "[ EXX ]",   "[ →R ]",        "[ →P ]"},
    {24, 30, 2165,  970, 185, 140, "−",     "x≠y?",   "x≠0?",   "",   "",    "[ - ]",     "[ X≠Y? ]",      "[ X≠0? ]"},
    {25, 31,   50,  970, 185, 140, "R/S",   "PSE",    "P/R",    "",   "",    "[ R/S ]",   "[ PSE ]",       ""},
    {26, 32,  285,  970, 185, 140, "GSB",   "Σ",      "RTN",    "",   "",    "",          "Clear [ ∑ ]",   "[ RTN ]"},
    {27, 33,  520,  970, 185, 140, "R↓",    "PRGM",   "R↑",     "",   "",    "[ R↓ ]",    "",              "[ R↑ ]"},
    {28, 34,  755,  970, 185, 140, "x⇄y",   "REG",    "RND",    "",   "",    "[ X⇄Y ]",   "Clear [ REG ]", "[ RND ]"},
    {29, 35,  990,  970, 185, 140, "←",     "PREFIX", "CLx",    "",   "",    "",          "",              "[ CLX ]"},
    {30, 36, 1225,  970, 185, 370, "ENTER", "RAN#",   "LSTx",   "",   "",    "[ ENTER ]", "[ RAN# ]",      "[ LSTX ]"},
    {31, 40, 2165, 1200, 185, 140, "+",     "x=y?",   "x=0?",   "",   "",    "[ + ]",     "[ X=Y? ]",      "[ X=0? ]"},
    {32, 41,   50, 1200, 185, 140, "ON",    "HELP",   "SET",    "",   "",    "",          "",              ""},
    {33, 42,  285, 1200, 185, 140, "f",     "",       "",       "",   "",    "",          "",              ""},
    {34, 43,  520, 1200, 185, 140, "g",     "",       "",       "",   "",    "",          "",              ""},
    {35, 44,  755, 1200, 185, 140, "STO",   "FRAC",   "INT",    "",   "",    "",          "[ FRAC ]",      "[ INT ]"},
    {36, 45,  990, 1200, 185, 140, "RCL",   "USER",   "MEM",    "",   "",    "",          "",              ""},
    {37, 48, 1695, 1200, 185, 140, "•",     "ŷ,r",    "s",      "",   "",    "[ • ]",     "[ Ý,r ]",       "[ s ]"},
    {38, 49, 1930, 1200, 185, 140, "Σ+",    "L.R.",   "Σ−",     "",   "",    "[ ∑+ ]",    "[ L.R. ]",      "[ ∑- ]"},
}};
// clang-format on

// What a screen reader calls each key (row i for kKeyTable[i]): its primary, f and g functions in
// words, "" where it has no such layer, capitalised as names. Where a key's spoken phrase
// (engine/KeyDispatch.cpp) says a layer, these are its words; digits and ON, which speak their
// number or new state, are named here. USER mode swaps name and fName on keys with a userLabel.
struct KeyWords {
    std::string_view name, fName, gName;
};

// clang-format off
inline constexpr std::array<KeyWords, kKeyCount> kKeyWords = {{
    {"Zero",            "Factorial",                      "Statistic mean"},                 // 0
    {"One",             "Permutations",                   "Combinations"},                   // 1
    {"Two",             "To Hour, Minute, Second",        "To Decimal hours"},               // 2
    {"Three",           "To Radians",                     "To Degrees"},                     // 3
    {"Four",            "Swap Index Register by Stack X", "Set Flag"},                       // 4
    {"Five",            "Decrement and Skip if equal",    "Clear Flag"},                     // 5
    {"Six",             "Increment and Skip if greater",  "Is Flag Set?"},                   // 6
    {"Seven",           "Set Fix format",                 "Set Degrees mode"},               // 7
    {"Eight",           "Set Scientific format",          "Set Radians mode"},               // 8
    {"Nine",            "Set Engineering format",         "Set Gradians mode"},              // 9
    {"Divide",          "X less or equal than Y?",        "X less than 0?"},                 // ÷
    {"Square Root",     "Run Label A",                    "Square"},                         // √x
    {"Exponential",     "Run Label B",                    "Natural Logarithm"},              // eˣ
    {"Anti Logarithm",  "Run Label C",                    "Common Logarithm"},               // 10ˣ
    {"Raise Y to X",    "Run Label D",                    "Percent"},                        // yˣ
    {"Reciprocal",      "Run Label E",                    "Percent Change"},                 // 1/x
    {"Change sign",     "Number PI",                      "Absolute value"},                 // CHS
    {"Times",           "X greater than Y?",              "X greater than 0?"},              // ×
    {"Step Advance",    "Label",                          "Step Back"},                      // SST
    {"Go to",           "Hyperbolic",                     "Inverse Hyperbolic"},             // GTO
    {"Sine",            "Swap Indirect Index register",   "Arc Sine"},                       // SIN
    {"Cosine",          "Indirect Index register",        "Arc Cosine"},                     // COS
    {"Tangent",         "Index register",                 "Arc Tangent"},                    // TAN
    {"Exponent",        "Rectangular Coordinates",        "Polar Coordinates"},              // EEX
    {"Minus",           "X not equal Y?",                 "X not equal 0?"},                 // −
    {"Program Run",     "Pause",                          "Program Mode"},                   // R/S
    {"Go Subroutine",   "Clear Statistics",               "Return"},                         // GSB
    {"Roll stack Down", "Clear Program",                  "Roll stack Up"},                  // R↓
    {"Swap X by Y",     "Clear Registers",                "Round"},                          // x⇄y
    {"Delete",          "PREFIX",                         "Clear Display"},                  // ←
    {"Enter",           "Random Number",                  "Last X"},                         // ENTER
    {"Plus",            "X equal Y?",                     "X equal 0?"},                     // +
    {"On",              "Show Help view",                 "Show The Calculator's settings"}, // ON
    {"F functions",     "",                               ""},                               // f
    {"G functions",     "",                               ""},                               // g
    {"Store",           "Fractional part",                "Integer part"},                   // STO
    {"Recall",          "User mode",                      "Available Memory"},               // RCL
    {"Point",           "Y Estimation",                   "Standard deviation"},             // •
    {"Sum",             "Linear regression",              "Sum minus"},                      // Σ+
}};
// clang-format on

// The row of a key code, or nullptr for a code no key carries.
constexpr const KeyRow* keyByCode(long code) {
    for (const KeyRow& k : kKeyTable)
        if (k.code == code) return &k;
    return nullptr;
}

// The row of the key with this label on its cap; a label no key carries does not compile.
consteval const KeyRow& keyByLabel(std::string_view label) {
    for (const KeyRow& k : kKeyTable)
        if (k.label == label) return k;
    throw "no key carries this label";
}

// The row of a KeyIndex, or nullptr outside 0..38.
constexpr const KeyRow* keyByIndex(long index) {
    return index >= 0 && index < kKeyCount ? &kKeyTable[static_cast<std::size_t>(index)] : nullptr;
}

} // namespace Tarvo
