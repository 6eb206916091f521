/*
 * Reads the calculator's two state files as JSON objects into the engine's globals, and writes the
 * globals back out. readStateFile records a stamp of the file and parses it, then hands the object
 * to applySettings or applyMemory. A file that cannot be taken goes to setAside: it is renamed,
 * and if the rename fails its slot is held. The arrays held and known are indexed through slot and
 * shared by the read at start and the write at quit; clearHeldStateFiles empties them. Setting
 * rows are visited as pointers to their globals, and the key-equivalence table travels as
 * "code=index//code=index" text.
 */
#include "app/StateFiles.h"

#include "common/ShellServices.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/JsonWriter.h"
#include "engine/Settings_Vars.h"
#include "common/HandlerGuard.h"
#include "common/JsonRead.h"
#include "common/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

namespace Tarvo {

namespace {

// Files set aside as unreadable but not renamed: never overwritten at this quit. What each path
// named when read or last written: the only file the quit replaces.
std::array<bool, 2> held{};
std::array<std::optional<FileStamp>, 2> known{};

// Index into held and known: 0 for Settings, 1 for Memory.
std::size_t slot(StateFile file) { return file == StateFile::Settings ? 0 : 1; }

// Every row belongs to the state-file scope; the calculator-file scope takes only rows flagged
// inCalculatorFile.
bool inScope(const Settings_Vars::SettingRow& row, SettingsScope scope) {
    return scope == SettingsScope::StateFile || row.inCalculatorFile;
}

// The table is cleared first, so a read replaces it rather than merging. For "1=2//3=4" the items
// are "1=2" and "3=4", giving Set(1, 2) and Set(3, 4).
void readKeyEquivText(std::string_view text) {
    Settings_Vars::keyAsciiEquiv.clear();
    // An empty text is no item at all: an empty table, not the entry 0 -> 0.
    while (!text.empty()) {
        // With no "//" left, cut is npos and substr takes the whole remaining text as the last
        // item.
        const std::size_t cut = text.find("//");
        const std::string_view item = text.substr(0, cut);
        const std::size_t eq = item.find('=');
        const std::string_view code = item.substr(0, eq);
        std::string_view index;
        if (eq != std::string_view::npos) {
            index = item.substr(eq + 1);
            // Only the text up to a second '=' counts: the item "5=6=7" gives code 5 and index 6.
            index = index.substr(0, index.find('='));
        }
        Settings_Vars::keyAsciiEquiv.Set(saturatingInt(leadingNumber(code)),
                                         saturatingInt(leadingNumber(index)));
        // The last item has no separator after it, so the loop ends here; otherwise both separator
        // characters are skipped.
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 2);
        if (text.empty()) Settings_Vars::keyAsciiEquiv.Set(0, 0); // a trailing "//": one empty item
    }
}

// Reverses readKeyEquivText: entries are joined by "//" with none trailing, so {1→2, 3→4} gives
// "1=2//3=4". An empty table gives empty text, which reads back as an empty table.
std::string keyEquivText() {
    std::string text;
    for (const auto& [code, index] : Settings_Vars::keyAsciiEquiv.Entries()) {
        if (!text.empty()) text += "//";
        text += std::to_string(code) + "=" + std::to_string(index);
    }
    return text;
}

void setAside(StateFile file, const QString& path, const Failure& failure) {
    // The unreadable file is renamed beside itself with a "bad" name. Only when that rename fails
    // is the slot held, so the quit never overwrites bytes nobody read.
    const QString kept = besideName(path, QStringLiteral("bad"));
    const bool renamed = QFile::rename(path, kept);
    held[slot(file)] = !renamed;
    known[slot(file)] = FileStamp{}; // none there now: a file there by the quit is another writer's
    const QString what =
        file == StateFile::Settings ? QStringLiteral("factory settings") : QStringLiteral("factory memory");
    // The message tells which of the two outcomes happened. In both, factory values are in force.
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

// The stamp is recorded before anything else, even for a missing file. The quit's write then gets
// what this path named at start-up, including that nothing was there.
void readStateFile(StateFile file) {
    const QString path = stateFilePath(file);
    std::optional<FileStamp>& stamp = known[slot(file)];
    stamp = fileStamp(path);
    // A missing file applies nothing, and the factory state stands.
    if (!stamp->exists) return;
    QJsonObject object;
    try {
        // Any Failure from reading or parsing sends the file aside; nothing from it is applied.
        object = parseJsonObject(readTextFile(path, kTextFileCap, &*stamp));
    } catch (const Failure& failure) {
        setAside(file, path, failure);
        return;
    }
    if (file == StateFile::Settings) applySettings(object);
    else applyMemory(object);
}

bool writeStateFile(StateFile file) {
    // A held file counts as written, so the quit goes on without replacing it.
    if (held[slot(file)]) return true;
    const std::string text = file == StateFile::Settings ? settingsText() : memoryText();
    // The stamp taken at read is passed by address to the writer.
    if (writeTextFile(stateFilePath(file), QByteArray::fromStdString(text), nullptr, &known[slot(file)]))
        return true;
    shell().plainBox(file == StateFile::Settings ? QStringLiteral("Error Saving 'Settings'")
                                                 : QStringLiteral("Error Saving 'Memory'"));
    return false;
}

// The width minus the digit count, clamped at zero: (5, 2) gives "05", (7, 3) gives "007", and
// (123, 2) gives "123" unpadded.
std::string zeroPadded(int i, int width) {
    std::string digits = std::to_string(i);
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(digits.size()))), '0') +
           digits;
}

// Both arrays go back to all false and all empty, as before any read.
void clearHeldStateFiles() {
    held = {};
    known = {};
}

// Only rows that are in scope and present in the object are assigned; absent rows keep their
// current values.
void readSettingRows(const QJsonObject& o, SettingsScope scope) {
    for (const Settings_Vars::SettingRow& row : Settings_Vars::kSettingRows) {
        const QString name = QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size()));
        if (!inScope(row, scope) || !o.contains(name)) continue;
        const QJsonValue value = o.value(name);
        // Each row's value is a pointer to its global. The key table is parsed from text rather
        // than assigned.
        std::visit(Settings_Vars::Overloaded{
                       [&](bool* flag) { *flag = jsonToBool(value); },
                       [&](std::string* text) { *text = jsonToText(value); },
                       [&](std::int64_t* integer) { *integer = jsonToInt(value); },
                       [&](double* real) { *real = jsonToReal(value); },
                       [&](Settings_Vars::KeyEquivTable*) { readKeyEquivText(jsonToText(value)); },
                   },
                   row.value);
    }
    // A second pass, after all assignments, checks every in-scope row, including those the object
    // lacked.
    for (const Settings_Vars::SettingRow& row : Settings_Vars::kSettingRows)
        if (inScope(row, scope)) Settings_Vars::CheckSetting(row);
}

void writeSettingRows(JsonWriter& w, SettingsScope scope) {
    for (const Settings_Vars::SettingRow& row : Settings_Vars::kSettingRows) {
        if (!inScope(row, scope)) continue;
        // The pointer types mirror readSettingRows. The key table is written as keyEquivText, the
        // form readKeyEquivText reads back.
        std::visit(Settings_Vars::Overloaded{
                       [&](const bool* flag) { w.addBool(row.name, *flag); },
                       [&](const std::string* text) { w.addString(row.name, *text); },
                       [&](const std::int64_t* integer) { w.addInt(row.name, *integer); },
                       [&](const double* real) { w.addReal(row.name, *real); },
                       [&](const Settings_Vars::KeyEquivTable*) { w.addString(row.name, keyEquivText()); },
                   },
                   row.value);
    }
}

void applySettings(const QJsonObject& o) {
    readSettingRows(o, SettingsScope::StateFile);
    // This runs after the rows, so it works on the values just read.
    Settings_Vars::MatchThousandsSep();
}

// Each member name is split at '-': "REG-05" gives "REG" and index 5. Text after a second dash is
// dropped. Unknown prefixes, such as "TYPE", and out-of-range indices are ignored.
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
        // The index is computed for every member but used only by REG, FLG and PRG.
        const std::int64_t i = saturatingInt(leadingNumber(second));
        if (first == "Stk") {
            // Levels are matched by name, in the same order memoryText writes them, so "LX" is
            // Stk[0].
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
                // This runs after each program line taken, not once at the end.
                C::PrgLinesChanged();
            }
        } else if (first == "RAN#") {
            // "RAN#" has no dash, so first is the whole name.
            C::randNum.SetSeed(jsonToReal(value));
        }
    }
}

std::string settingsText() {
    JsonWriter w;
    writeSettingRows(w, SettingsScope::StateFile);
    return w.text();
}

std::string memoryText() {
    namespace C = Calculator;
    JsonWriter w;
    // A "TYPE" member comes first; applyMemory skips it as an unknown prefix.
    w.addString("TYPE", "MEMORY");
    static constexpr std::array<const char*, 5> kLevels = {"Stk-LX", "Stk-X", "Stk-Y", "Stk-Z", "Stk-T"};
    for (std::size_t i = 0; i < kLevels.size(); ++i) w.addReal(kLevels[i], C::Stk[i]);
    // Registers and flags get two-digit indices and program lines three, e.g. "REG-05" and
    // "PRG-007".
    for (int i = 0; i < C::kRegisterCount; ++i)
        w.addReal("REG-" + zeroPadded(i, 2), C::StoReg[static_cast<std::size_t>(i)]);
    for (int i = 0; i < C::kFlagCount; ++i)
        w.addBool("FLG-" + zeroPadded(i, 2), C::bFlag[static_cast<std::size_t>(i)]);
    for (int i = 0; i < C::kProgramLines; ++i) {
        const std::string& line = C::PrgLst[static_cast<std::size_t>(i)];
        // Empty program lines are left out, so reading the file leaves those lines as they were.
        if (!line.empty()) w.addString("PRG-" + zeroPadded(i, 3), line);
    }
    w.addReal("RAN#", C::randNum.Seed());
    return w.text();
}

} // namespace Tarvo
