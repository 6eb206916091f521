#include "app/FileActions.h"

#include "common/ShellServices.h"
#include "app/StateFiles.h"
#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "common/HandlerGuard.h"
#include "common/JsonRead.h"
#include "common/TextFiles.h"

#include <array>
#include <string>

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

QString zeroPadded(int i, int width) { return QString::fromStdString(Tarvo::zeroPadded(i, width)); }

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

void MemoryLoad() { MemoryLoadObject(FileLoad(Ftypes::MemType())); }

void MemoryLoadObject(const QJsonObject& root) {
    namespace C = Calculator;
    if (holdsOtherText(root, "ID", "Q9X")) {
        showError("Wrong calculator File.", "Not for Q9X calculator.");
        return;
    }
    if (holdsOtherText(root, "TYPE", "MEMORY")) {
        showError("Wrong File Type", "The File is not a Memory file..");
        return;
    }
    const bool rpn = root.contains(QLatin1String("LOGIC")) &&
                     Tarvo::jsonToText(root.value(QLatin1String("LOGIC"))) == "RPN";

    if (root.contains(QLatin1String("STK"))) {
        const QJsonObject stk = part(root, "STK");
        static constexpr std::array<std::pair<const char*, std::size_t>, 5> kLevels = {
            {{"X", 1}, {"Y", 2}, {"Z", 3}, {"T", 4}, {"LX", 0}}};
        for (const auto& [name, level] : kLevels)
            if (stk.contains(QLatin1String(name)))
                C::Stk[level] = Tarvo::jsonToReal(stk.value(QLatin1String(name)));
    }
    if (root.contains(QLatin1String("REG"))) {
        const QJsonObject reg = part(root, "REG");
        for (int i = 0; i < C::kRegisterCount; ++i) {
            const QString name = u'R' + zeroPadded(i, 2);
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
            const QString name = zeroPadded(i, 3);
            C::PrgLst[static_cast<std::size_t>(i)] =
                prg.contains(name) ? Tarvo::jsonToText(prg.value(name)) : "";
        }
        C::PrgLinesChanged();
        C::prgLine = 0;
    }
    if (root.contains(QLatin1String("SETT"))) {
        const QJsonObject sett = part(root, "SETT");
        if (sett.contains(QLatin1String("ANGL")))
            Global_Variables::angMode = Tarvo::jsonToText(sett.value(QLatin1String("ANGL")));
        if (sett.contains(QLatin1String("FIXM")))
            Settings_Vars::fixMode = Tarvo::jsonToText(sett.value(QLatin1String("FIXM")));
        if (sett.contains(QLatin1String("DECS")))
            Settings_Vars::nDecs = Tarvo::jsonToInt(sett.value(QLatin1String("DECS")));
        if (sett.contains(QLatin1String("NDIG")))
            Settings_Vars::nDigits = Tarvo::jsonToInt(sett.value(QLatin1String("NDIG")));
        // The same checks as "Settings.txt": the display sizes its picture from these.
        Tarvo::checkNumberFormat();
    }
}

} // namespace File_Actions
