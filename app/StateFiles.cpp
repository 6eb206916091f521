#include "app/StateFiles.h"

#include "common/ShellServices.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/JsonWriter.h"
#include "engine/Settings_Vars.h"
#include "common/HandlerGuard.h"
#include "common/JsonRead.h"
#include "common/TextFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace Tarvo {

namespace {

// Files set aside as unreadable but not renamed: never overwritten at this quit.
std::array<bool, 2> held{};

bool& isHeld(StateFile file) { return held[file == StateFile::Settings ? 0 : 1]; }

// Max(low, Min(high, value)) in floating point, truncated.
std::int64_t clamped(std::int64_t value, double low, double high) {
    return saturatingInt(std::max(low, std::min(high, static_cast<double>(value))));
}

void readKeyEquivText(std::string_view text) {
    Settings_Vars::keyAsciiEquiv.clear();
    // An empty text is no item at all: an empty table, not the entry 0 -> 0.
    while (!text.empty()) {
        const std::size_t cut = text.find("//");
        const std::string_view item = text.substr(0, cut);
        const std::size_t eq = item.find('=');
        const std::string_view code = item.substr(0, eq);
        std::string_view index;
        if (eq != std::string_view::npos) {
            index = item.substr(eq + 1);
            index = index.substr(0, index.find('='));
        }
        Settings_Vars::keyAsciiEquiv.Set(saturatingInt(leadingNumber(code)),
                                         saturatingInt(leadingNumber(index)));
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 2);
        if (text.empty()) Settings_Vars::keyAsciiEquiv.Set(0, 0); // a trailing "//": one empty item
    }
}

std::string keyEquivText() {
    std::string text;
    for (const auto& [code, index] : Settings_Vars::keyAsciiEquiv.Entries()) {
        if (!text.empty()) text += "//";
        text += std::to_string(code) + "=" + std::to_string(index);
    }
    return text;
}

// "Settings.txt.bad-20261214-153000", with "-2", "-3" ... when taken.
QString setAsideName(const QString& path) {
    const QString base = path + QStringLiteral(".bad-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n) name = base + u'-' + QString::number(n);
    return name;
}

void setAside(StateFile file, const QString& path, const Failure& failure) {
    const QString kept = setAsideName(path);
    const bool renamed = QFile::rename(path, kept);
    isHeld(file) = !renamed;
    const QString what =
        file == StateFile::Settings ? QStringLiteral("factory settings") : QStringLiteral("factory memory");
    const QString outcome =
        renamed ? QStringLiteral("It was kept as '%1'; the %2 stand.").arg(QFileInfo(kept).fileName(), what)
                : QStringLiteral("It could not be set aside and will not be replaced at quit; "
                                 "the %1 stand.")
                      .arg(what);
    showFailure(failure.reason(), QStringLiteral("'%1' could not be read: %2.\r%3")
                                      .arg(stateFileName(file), failure.message(), outcome));
}

} // namespace

QString stateFileName(StateFile file) {
    return file == StateFile::Settings ? QStringLiteral("Settings.txt") : QStringLiteral("Memory.txt");
}

QString stateFilePath(StateFile file) {
    return QDir(QString::fromStdString(Global_Variables::AppFolder)).filePath(stateFileName(file));
}

void readStateFile(StateFile file) {
    const QString path = stateFilePath(file);
    if (!QFileInfo::exists(path)) return;
    QJsonObject object;
    try {
        object = parseJsonObject(readTextFile(path));
    } catch (const Failure& failure) {
        setAside(file, path, failure);
        return;
    }
    if (file == StateFile::Settings) applySettings(object);
    else applyMemory(object);
}

bool writeStateFile(StateFile file) {
    if (isHeld(file)) return true;
    const std::string text = file == StateFile::Settings ? settingsText() : memoryText();
    if (writeTextFile(stateFilePath(file), QByteArray::fromStdString(text))) return true;
    shell().plainBox(file == StateFile::Settings ? QStringLiteral("Error Saving 'Settings'")
                                                 : QStringLiteral("Error Saving 'Memory'"));
    return false;
}

std::string zeroPadded(int i, int width) {
    std::string digits = std::to_string(i);
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(digits.size()))), '0') +
           digits;
}

void clearHeldStateFiles() { held = {}; }

void checkNumberFormat() {
    namespace S = Settings_Vars;
    if (S::fixMode != "ALL" && S::fixMode != "SCI" && S::fixMode != "ENG") S::fixMode = "FIX";
    S::nDecs = clamped(S::nDecs, 0, 15);
    S::nDigits = clamped(S::nDigits, 10, 16);
}

void applySettings(const QJsonObject& o) {
    namespace S = Settings_Vars;
    namespace G = Global_Variables;
    const auto text = [&](const char* name, std::string& target) {
        if (o.contains(QLatin1String(name))) target = jsonToText(o.value(QLatin1String(name)));
    };
    const auto flag = [&](const char* name, bool& target) {
        if (o.contains(QLatin1String(name))) target = jsonToBool(o.value(QLatin1String(name)));
    };
    const auto integer = [&](const char* name, std::int64_t& target) {
        if (o.contains(QLatin1String(name))) target = jsonToInt(o.value(QLatin1String(name)));
    };
    text("ANGL", G::angMode);
    flag("BCLK", S::bClickSnd);
    flag("BEFX", S::bEffSnd);
    flag("FAST", S::bFast);
    flag("HIGH", S::bHilight);
    flag("ONKEY", S::bOnKeyQuit);
    flag("PRGIN", S::bPrgIns);
    flag("SPEAK", S::bSpeak);
    flag("TRACE", S::bTrace);
    text("DSEP", S::decSep);
    text("FIXM", S::fixMode);
    integer("VCLK", S::iClickVol);
    integer("BRGH", S::iDspBrth);
    integer("VEFX", S::iEffVol);
    integer("DECS", S::nDecs);
    integer("NDIG", S::nDigits);
    if (o.contains(QLatin1String("WScale"))) G::scrScale = jsonToReal(o.value(QLatin1String("WScale")));
    flag("WTape", G::bWinTape);
    flag("WStkFin", G::bWinMem);

    if (S::decSep != "." && S::decSep != ",") S::decSep = ".";
    S::thSep = S::decSep == "." ? "," : ".";
    S::iClickVol = clamped(S::iClickVol, 0, 100);
    S::iEffVol = clamped(S::iEffVol, 0, 100);
    S::iDspBrth = clamped(S::iDspBrth, 0, 9);
    checkNumberFormat();

    if (o.contains(QLatin1String("KEQU"))) readKeyEquivText(jsonToText(o.value(QLatin1String("KEQU"))));
}

void applyMemory(const QJsonObject& o) {
    namespace C = Calculator;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string name = it.key().toStdString();
        const std::size_t dash = name.find('-');
        const std::string_view first = std::string_view(name).substr(0, dash);
        std::string_view second;
        if (dash != std::string::npos) {
            second = std::string_view(name).substr(dash + 1);
            second = second.substr(0, second.find('-'));
        }
        const QJsonValue value = it.value();
        const std::int64_t i = saturatingInt(leadingNumber(second));
        if (first == "Stk") {
            static constexpr std::array<std::string_view, 5> kLevels = {"LX", "X", "Y", "Z", "T"};
            const auto level = std::find(kLevels.begin(), kLevels.end(), second);
            if (level != kLevels.end())
                C::Stk[static_cast<std::size_t>(level - kLevels.begin())] = jsonToReal(value);
        } else if (first == "REG") {
            if (i >= 0 && i < C::kRegisterCount) C::StoReg[static_cast<std::size_t>(i)] = jsonToReal(value);
        } else if (first == "FLG") {
            if (i >= 0 && i < C::kFlagCount) C::bFlag[static_cast<std::size_t>(i)] = jsonToBool(value);
        } else if (first == "PRG") {
            if (i >= 0 && i < C::kProgramLines) {
                C::PrgLst[static_cast<std::size_t>(i)] = jsonToText(value);
                C::PrgLinesChanged();
            }
        } else if (first == "RAN#") {
            C::randNum.SetSeed(jsonToReal(value));
        }
    }
}

std::string settingsText() {
    namespace S = Settings_Vars;
    namespace G = Global_Variables;
    JsonWriter w;
    w.addString("ANGL", G::angMode)
        .addBool("BCLK", S::bClickSnd)
        .addBool("BEFX", S::bEffSnd)
        .addBool("FAST", S::bFast)
        .addBool("HIGH", S::bHilight)
        .addBool("ONKEY", S::bOnKeyQuit)
        .addBool("PRGIN", S::bPrgIns)
        .addBool("SPEAK", S::bSpeak)
        .addBool("TRACE", S::bTrace)
        .addString("DSEP", S::decSep)
        .addString("FIXM", S::fixMode)
        .addInt("VCLK", S::iClickVol)
        .addInt("BRGH", S::iDspBrth)
        .addInt("VEFX", S::iEffVol)
        .addInt("DECS", S::nDecs)
        .addInt("NDIG", S::nDigits)
        .addReal("WScale", G::scrScale)
        .addBool("WTape", G::bWinTape)
        .addBool("WStkFin", G::bWinMem)
        .addString("KEQU", keyEquivText());
    return w.text();
}

std::string memoryText() {
    namespace C = Calculator;
    JsonWriter w;
    w.addString("TYPE", "MEMORY");
    static constexpr std::array<const char*, 5> kLevels = {"Stk-LX", "Stk-X", "Stk-Y", "Stk-Z", "Stk-T"};
    for (std::size_t i = 0; i < kLevels.size(); ++i) w.addReal(kLevels[i], C::Stk[i]);
    for (int i = 0; i < C::kRegisterCount; ++i)
        w.addReal("REG-" + zeroPadded(i, 2), C::StoReg[static_cast<std::size_t>(i)]);
    for (int i = 0; i < C::kFlagCount; ++i)
        w.addBool("FLG-" + zeroPadded(i, 2), C::bFlag[static_cast<std::size_t>(i)]);
    for (int i = 0; i < C::kProgramLines; ++i) {
        const std::string& line = C::PrgLst[static_cast<std::size_t>(i)];
        if (!line.empty()) w.addString("PRG-" + zeroPadded(i, 3), line);
    }
    w.addReal("RAN#", C::randNum.Seed());
    return w.text();
}

} // namespace Tarvo
