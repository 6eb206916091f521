#pragma once
// Calculator files (".q9x"): a JSON object with "ID", "TYPE", "LOGIC" and any
// of the parts "STK", "REG", "PRG", "SETT", written and read here. Loading
// checks the kind of file and that every part it carries is an object before
// it takes any, then takes them in the order stack, registers, program,
// settings, and shows its refusals at once; callers end entry and refresh the
// face afterwards.

#include "app/Ftypes.h"
#include "common/MemoryParts.h"
#include "engine/JsonWriter.h"

#include <QJsonObject>
#include <QString>

namespace File_Actions {

// Both choosers start in the user's documents folder (home when there is none),
// then in the folder of the file last chosen in either during the run.

// The object in the file the user picks; empty when the chooser is cancelled.
// Throws Tarvo::Failure naming the file when it cannot be read, is over the
// size cap or is not a JSON object.
QJsonObject FileLoad(const Ftypes::FileType& fileType);

// Asks where to save (offering defaultName) and writes content there,
// adding the type's extension when missing. A cancelled chooser writes and
// shows nothing. Throws Tarvo::Failure when the file cannot be written (the
// old file then stays whole).
void FileSave(const Ftypes::FileType& fileType, const QString& defaultName, const Tarvo::JsonWriter& content);

// The calculator file of the chosen parts, read from the state now.
Tarvo::JsonWriter MemoryFile(const Tarvo::MemoryParts& parts);

// Asks for a calculator file and loads it; a damaged file's failure names it.
void MemoryLoad();
// The loading itself, from a parsed file. Throws Tarvo::Failure, having
// changed nothing, when a part is not an object.
void MemoryLoadObject(const QJsonObject& root);

// The next chooser starts as at the start of a run.
void ForgetChooserFolder();

} // namespace File_Actions
