#include "app/FileActions.h"

#include "common/ShellServices.h"
#include "app/StateFiles.h"
#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/KeyFrame.h"
#include "common/HandlerGuard.h"
#include "common/JsonRead.h"
#include "common/TextFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace File_Actions {

namespace {

void showError(const std::string& title, const std::string& message) {
    Tarvo::PostError(title, message);
    Global_Methods::ShowErrorMessage();
}

bool holdsOtherText(const QJsonObject& root, const char* name, const char* literal) {
    return root.contains(QLatin1String(name)) &&
           Tarvo::jsonToText(root.value(QLatin1String(name))) != literal;
}

// A part that is present but not an object is a damaged file; an absent part is none.
std::optional<QJsonObject> part(const QJsonObject& root, const char* name) {
    if (!root.contains(QLatin1String(name))) return std::nullopt;
    const QJsonValue value = root.value(QLatin1String(name));
    if (!value.isObject())
        throw Tarvo::Failure(QStringLiteral("Wrong file content"),
                             QStringLiteral("The part '%1' is not a JSON object").arg(QLatin1String(name)));
    return value.toObject();
}

// The parts a load takes, all checked before any is taken: a damaged file is refused
// whole and leaves the calculator as it was.
struct FileParts {
    std::optional<QJsonObject> stack, registers, program, settings;
};

enum class ProgramPart { Taken, Refused };

// A braced list runs its parts in order: the first damaged part is the one named. A load
// whose program is refused for its logic ends there, so its program and settings are
// neither looked at nor taken.
FileParts readParts(const QJsonObject& root, ProgramPart program) {
    if (program == ProgramPart::Refused) return {part(root, "STK"), part(root, "REG"), {}, {}};
    return {part(root, "STK"), part(root, "REG"), part(root, "PRG"), part(root, "SETT")};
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

// Only the levels the part names change.
void takeStack(const QJsonObject& stk) {
    for (const auto& [name, level] : kStackLevels)
        if (stk.contains(QLatin1String(name)))
            Calculator::Stk[level] = Tarvo::jsonToReal(stk.value(QLatin1String(name)));
}

// Every register: one the part does not name becomes 0.
void takeRegisters(const QJsonObject& reg) {
    for (int i = 0; i < Calculator::kRegisterCount; ++i) {
        const QString name = member(registerName(i));
        Calculator::StoReg[static_cast<std::size_t>(i)] =
            reg.contains(name) ? Tarvo::jsonToReal(reg.value(name)) : 0.0;
    }
}

// Every line: one the part does not name becomes empty; the program starts over at line 0.
void takeProgram(const QJsonObject& prg) {
    for (int i = 0; i < Calculator::kProgramLines; ++i) {
        const QString name = member(lineName(i));
        Calculator::PrgLst[static_cast<std::size_t>(i)] =
            prg.contains(name) ? Tarvo::jsonToText(prg.value(name)) : "";
    }
    Calculator::PrgLinesChanged();
    Calculator::prgLine = 0;
}

// The folder of the last file chosen in either chooser during this run.
QString lastFolder;

// Where both choosers start: the last folder while it is there, else the documents
// folder, else home (a fresh account often has no documents folder yet).
QString chooserFolder() {
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()) return lastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString chosen(QString path) {
    if (!path.isEmpty()) lastFolder = QFileInfo(path).absolutePath();
    return path;
}

// The content's failure with the file named, as the state files' boxes name theirs.
Tarvo::Failure naming(const QString& path, const Tarvo::Failure& failure) {
    return Tarvo::Failure(failure.reason(),
                          QStringLiteral("'%1' could not be read: %2.").arg(path, failure.message()));
}

struct ChosenFile {
    QString path; // empty when the chooser was cancelled
    QJsonObject root;
};

ChosenFile chooseAndRead(const Ftypes::FileType& fileType) {
    const QString path = chosen(Tarvo::shell().openFileName(fileType.filter(), chooserFolder()));
    if (path.isEmpty()) return {};
    // Failures of reading already name the file.
    const QString text = Tarvo::readTextFile(path);
    try {
        return {path, Tarvo::parseJsonObject(text)};
    } catch (const Tarvo::Failure& failure) {
        throw naming(path, failure);
    }
}

} // namespace

QJsonObject FileLoad(const Ftypes::FileType& fileType) { return chooseAndRead(fileType).root; }

void FileSave(const Ftypes::FileType& fileType, const QString& defaultName,
              const Tarvo::JsonWriter& content) {
    // A cancelled chooser is the user's choice, not a failure: nothing to say.
    QString path = chosen(Tarvo::shell().saveFileName(fileType.filter(), chooserFolder(), defaultName));
    if (path.isEmpty()) return;
    const QString extension = fileType.extensions.value(0);
    if (!extension.isEmpty() && !path.endsWith(extension, Qt::CaseInsensitive)) path += extension;
    QString error;
    if (!Tarvo::writeTextFile(path, QByteArray::fromStdString(content.text()), &error))
        throw Tarvo::Failure(QStringLiteral("File not written"),
                             QStringLiteral("Can't write '%1': %2").arg(path, error));
}

Tarvo::JsonWriter MemoryFile(const Tarvo::MemoryParts& parts) {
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

void MemoryLoad() {
    const ChosenFile file = chooseAndRead(Ftypes::MemType());
    try {
        MemoryLoadObject(file.root);
    } catch (const Tarvo::Failure& failure) {
        throw naming(file.path, failure);
    }
}

void ForgetChooserFolder() { lastFolder.clear(); }

void MemoryLoadObject(const QJsonObject& root) {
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
    const ProgramPart program =
        root.contains(QLatin1String("PRG")) && !rpn ? ProgramPart::Refused : ProgramPart::Taken;
    const FileParts parts = readParts(root, program); // throws before anything is taken
    if (parts.stack) takeStack(*parts.stack);
    if (parts.registers) takeRegisters(*parts.registers);
    if (program == ProgramPart::Refused) {
        showError("Program Not Loaded .", "Not a program with RPN  logic.");
        return;
    }
    if (parts.program) takeProgram(*parts.program);
    // The same checks as "Settings.txt": the display sizes its picture from these.
    if (parts.settings) Tarvo::readSettingRows(*parts.settings, Tarvo::SettingsScope::CalculatorFile);
}

} // namespace File_Actions
