#pragma once
// The support folder's state at start: whether it can keep the calculator's
// state at all, and the temporaries of saves that were cut short.

#include <QString>

namespace Tarvo {

// Why the folder cannot keep the state ("it cannot be written: Read-only file
// system"), or empty when it can be read and written.
QString supportFolderProblem(const QString& folder);

// Removes what a save cut short by a kill or a crash leaves beside a state
// file: the writer's temporaries (isTemporaryFileName) of "Settings.txt",
// "Memory.txt", "PaperData.txt" and the tape's archive, regular files only. A live writer's
// stays, whoever runs it: it holds its temporary's lock (removeUnheldTemporary). The count removed.
int removeStaleTemporaries(const QString& folder);

} // namespace Tarvo
