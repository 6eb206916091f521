#pragma once
// "Settings.txt" and "Memory.txt" in the support folder: read once at
// start-up after the factory state, written once at quit. Each file is read
// on its own: a file that cannot be taken (not a regular file, unreadable,
// over the size cap, not a JSON object) is set aside under a ".bad-<time>"
// name with a failure box, factory values stand for it, and the quit writes a
// fresh one. A file that could not be set aside is not replaced at quit, so
// nothing is lost unread; nor is one another program changed since it was
// read (writeTextFile keeps the quit's bytes beside it).

#include "engine/JsonWriter.h"

#include <QJsonObject>
#include <QString>

#include <string>

namespace Tarvo {

enum class StateFile { Settings, Memory };

// "Settings.txt" or "Memory.txt".
QString stateFileName(StateFile file);
// The file's path in Global_Variables::AppFolder.
QString stateFilePath(StateFile file);

// Reads the file when it exists; never throws (a bad file is set aside as above).
void readStateFile(StateFile file);
// Writes the file through the safe writer; on a failure shows "Error Saving
// 'Settings'" or "Error Saving 'Memory'" and returns false. A file held back
// at start-up is left alone (true).
bool writeStateFile(StateFile file);
// Forgets which files were held back and what each was when read (a new start-up).
void clearHeldStateFiles();

// Which setting rows a file carries: all of them in "Settings.txt", the ones
// marked for it in a calculator file's "SETT".
enum class SettingsScope { StateFile, CalculatorFile };
// Takes the rows of the scope that object holds, then checks every row of the
// scope (integers held to their ranges, texts to their choices).
void readSettingRows(const QJsonObject& object, SettingsScope scope);
// Adds the rows of the scope in the table's order.
void writeSettingRows(JsonWriter& writer, SettingsScope scope);

// The members of a parsed file taken into the globals, with the checks.
void applySettings(const QJsonObject& object);
void applyMemory(const QJsonObject& object);
// i in decimal digits, zeros in front up to width: "05", "007" (member names).
std::string zeroPadded(int i, int width);
// The compact JSON text each file is written with.
std::string settingsText();
std::string memoryText();

} // namespace Tarvo
