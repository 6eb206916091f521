#pragma once
// The user's settings. Writers keep values in range; readers that size
// anything from them still clamp (a calculator file sets some unchecked).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Settings_Vars {

// Character code -> KeyIndex, kept in insertion order (the settings file
// writes it in that order).
class KeyEquivTable {
public:
    void Set(std::int64_t charCode, std::int64_t keyIndex);
    bool Remove(std::int64_t charCode);
    const std::int64_t* Find(std::int64_t charCode) const;
    std::size_t size() const { return entries_.size(); }
    const std::vector<std::pair<std::int64_t, std::int64_t>>& Entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    std::vector<std::pair<std::int64_t, std::int64_t>> entries_;
};

inline bool bClickSnd = true;
inline bool bEffSnd = true;
inline bool bFast = false;
inline bool bHilight = true;
inline bool bOnKeyQuit = false;
inline bool bPrgIns = true;
inline bool bSpeak = false;
inline bool bTrace = false;
inline std::string decSep = ".";
inline std::string fixMode = "FIX";
inline std::int64_t iClickVol = 100;
inline std::int64_t iDspBrth = 9;
inline std::int64_t iEffVol = 9;
inline KeyEquivTable keyAsciiEquiv; // empty until InitSettings
inline std::int64_t nDecs = 4;
inline std::int64_t nDigits = 10;
inline std::string thSep = ",";

// Factory settings and the 39 default keyboard equivalents; bTrace is kept.
void InitSettings();

// nDigits and nDecs brought into their held ranges (10 to 16, 0 to 15): every
// count of cells, digits, blanks or nines is made from these, never from the raw
// values, which a calculator file may set unchecked.
inline std::int64_t nDigitsInRange() { return nDigits < 10 ? 10 : (nDigits > 16 ? 16 : nDigits); }
inline std::int64_t nDecsInRange() { return nDecs < 0 ? 0 : (nDecs > 15 ? 15 : nDecs); }

} // namespace Settings_Vars
