#include "app/FileActions.h"

#include "common/ShellServices.h"
#include "app/StateFiles.h"
#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "common/HandlerGuard.h"
#include "common/JsonRead.h"
#include "common/TextFiles.h"

#include <array>
#include <string>
#include <utility>

namespace File_Actions {

namespace {

void showError(const std::string& title, const std::string& message) {
    Global_Variables::bError = true;
    Global_Variables::errTitle = title;
    Global_Variables::errMsg = message;
    Global_Methods::ShowErrorMessage();
}

bool holdsOtherText(const QJsonObject& root, const char* name, const char* literal) {
    return root.contains(QLatin1String(name)) &&
           Tarvo::jsonToText(root.value(QLatin1String(name))) != literal;
}

// A part that is present but not an object is a damaged file.
QJsonObject part(const QJsonObject& root, const char* name) {
    const QJsonValue value = root.value(QLatin1String(name));
    if (!value.isObject())
        throw Tarvo::Failure(QStringLiteral("Wrong file content"),
                             QStringLiteral("The part '%1' is not a JSON object").arg(QLatin1String(name)));
    return value.toObject();
}

// What a calculator file for this calculator says of itself.
constexpr const char* kId = "Q9X";
constexpr const char* kType = "MEMORY";
constexpr const char* kLogic = "RPN";

// "STK" members in the order they are written, with their level in Stk.
constexpr std::array<std::pair<const char*, std::size_t>, 5> kStackLevels = {
    {{"X", 1}, {"Y", 2}, {"Z", 3}, {"T", 4}, {"LX", 0}}};

// "R00" ... "R20" in "REG"; "000" ... "999" in "PRG".
std::string registerName(int i) { return "R" + Tarvo::zeroPadded(i, 2); }
std::string lineName(int i) { return Tarvo::zeroPadded(i, 3); }

QString member(const std::string& name) { return QString::fromStdString(name); }

} // namespace

QJsonObject FileLoad(const Ftypes::FileType& fileType) {
    const QString path = Tarvo::shell().openFileName(fileType.filter());
    if (path.isEmpty()) return {};
    return Tarvo::parseJsonObject(Tarvo::readTextFile(path));
}

void FileSave(const Ftypes::FileType& fileType, const QString& defaultName,
              const Tarvo::JsonWriter& content) {
    QString path = Tarvo::shell().saveFileName(fileType.filter(), defaultName);
    if (path.isEmpty()) {
        showError("File Error", "Can't save the '" + defaultName.toStdString() + "' file");
        return;
    }
    const QString extension = fileType.extensions.value(0);
    if (!extension.isEmpty() && !path.endsWith(extension, Qt::CaseInsensitive)) path += extension;
    QString error;
    if (!Tarvo::writeTextFile(path, QByteArray::fromStdString(content.text()), &error))
        throw Tarvo::Failure(QStringLiteral("File not written"),
                             QStringLiteral("Can't write '%1': %2").arg(path, error));
}

Tarvo::JsonWriter MemoryFile(const MemoryParts& parts) {
    namespace C = Calculator;
    Tarvo::JsonWriter root;
    root.addString("ID", kId).addString("TYPE", kType).addString("LOGIC", kLogic);
    if (parts.stack) {
        Tarvo::JsonWriter stk;
        for (const auto& [name, level] : kStackLevels) stk.addReal(name, C::Stk[level]);
        root.addObject("STK", stk);
    }
    if (parts.registers) {
        Tarvo::JsonWriter reg;
        for (int i = 0; i < C::kRegisterCount; ++i)
            reg.addReal(registerName(i), C::StoReg[static_cast<std::size_t>(i)]);
        root.addObject("REG", reg);
    }
    if (parts.program) {
        Tarvo::JsonWriter prg;
        for (int i = 0; i < C::kProgramLines; ++i) {
            const std::string& text = C::PrgLst[static_cast<std::size_t>(i)];
            if (!text.empty()) prg.addString(lineName(i), text);
        }
        root.addObject("PRG", prg);
    }
    if (parts.settings) {
        Tarvo::JsonWriter sett;
        Tarvo::writeSettingRows(sett, Tarvo::SettingsScope::CalculatorFile);
        root.addObject("SETT", sett);
    }
    return root;
}

void MemoryLoad() { MemoryLoadObject(FileLoad(Ftypes::MemType())); }

void MemoryLoadObject(const QJsonObject& root) {
    namespace C = Calculator;
    if (holdsOtherText(root, "ID", kId)) {
        showError("Wrong calculator File.", "Not for Q9X calculator.");
        return;
    }
    if (holdsOtherText(root, "TYPE", kType)) {
        showError("Wrong File Type", "The File is not a Memory file..");
        return;
    }
    const bool rpn = root.contains(QLatin1String("LOGIC")) &&
                     Tarvo::jsonToText(root.value(QLatin1String("LOGIC"))) == kLogic;

    if (root.contains(QLatin1String("STK"))) {
        const QJsonObject stk = part(root, "STK");
        for (const auto& [name, level] : kStackLevels)
            if (stk.contains(QLatin1String(name)))
                C::Stk[level] = Tarvo::jsonToReal(stk.value(QLatin1String(name)));
    }
    if (root.contains(QLatin1String("REG"))) {
        const QJsonObject reg = part(root, "REG");
        for (int i = 0; i < C::kRegisterCount; ++i) {
            const QString name = member(registerName(i));
            C::StoReg[static_cast<std::size_t>(i)] =
                reg.contains(name) ? Tarvo::jsonToReal(reg.value(name)) : 0.0;
        }
    }
    if (root.contains(QLatin1String("PRG"))) {
        if (!rpn) {
            showError("Program Not Loaded .", "Not a program with RPN  logic.");
            return;
        }
        const QJsonObject prg = part(root, "PRG");
        for (int i = 0; i < C::kProgramLines; ++i) {
            const QString name = member(lineName(i));
            C::PrgLst[static_cast<std::size_t>(i)] =
                prg.contains(name) ? Tarvo::jsonToText(prg.value(name)) : "";
        }
        C::PrgLinesChanged();
        C::prgLine = 0;
    }
    if (root.contains(QLatin1String("SETT"))) {
        // The same checks as "Settings.txt": the display sizes its picture from these.
        Tarvo::readSettingRows(part(root, "SETT"), Tarvo::SettingsScope::CalculatorFile);
    }
}

} // namespace File_Actions
