// libFuzzer targets for the readers of our files (tools/fuzz/build.sh, not CMake):
// TARGET 1 "Settings.txt", 2 "Memory.txt", 3 a calculator file. Each input is
// parsed like a file's text; afterwards every setting must be in its range
// and the writers' text must read back as a JSON object. A calculator file
// refused as damaged must have changed nothing.
#include "app/FileActions.h"
#include "app/StateFiles.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "common/HandlerGuard.h"
#include "common/JsonRead.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string>

#ifndef TARGET
#define TARGET 1
#endif

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

void checkRanges() {
    namespace S = Settings_Vars;
    require(S::nDigits >= 10 && S::nDigits <= 16);
    require(S::nDecs >= 0 && S::nDecs <= 15);
    require(S::fixMode == "FIX" || S::fixMode == "SCI" || S::fixMode == "ENG" || S::fixMode == "ALL");
}

#if TARGET == 3
// A calculator file refused as damaged must leave the calculator as it was: the
// state starts apart from the factory one, so that a part taken shows.
void loadChangingNothingWhenRefused(const QJsonObject& object) {
    Calculator::Stk = {1, 2, 3, 4, 5};
    Calculator::StoReg.fill(7);
    Calculator::PrgLst[0] = "36";
    Calculator::bFlag[3] = true;
    Settings_Vars::nDigits = 12;
    const std::string before = Tarvo::memoryText() + Tarvo::settingsText();
    try {
        File_Actions::MemoryLoadObject(object);
    } catch (const Tarvo::Failure&) {
        require(Tarvo::memoryText() + Tarvo::settingsText() == before);
        throw;
    }
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Settings_Vars::InitSettings();
    Calculator::InitMemory();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const QJsonObject object = Tarvo::parseJsonObject(text);
#if TARGET == 1
        Tarvo::applySettings(object);
        checkRanges();
        require(Settings_Vars::iClickVol >= 0 && Settings_Vars::iClickVol <= 100);
        require(Settings_Vars::iEffVol >= 0 && Settings_Vars::iEffVol <= 100);
        require(Settings_Vars::iDspBrth >= 0 && Settings_Vars::iDspBrth <= 9);
        require(Settings_Vars::decSep == "." || Settings_Vars::decSep == ",");
#elif TARGET == 2
        Tarvo::applyMemory(object);
#else
        loadChangingNothingWhenRefused(object);
        checkRanges();
#endif
    } catch (const Tarvo::Failure&) {
        return 0;
    }
    (void)Tarvo::parseJsonObject(QString::fromStdString(Tarvo::settingsText()));
    (void)Tarvo::parseJsonObject(QString::fromStdString(Tarvo::memoryText()));
    return 0;
}
