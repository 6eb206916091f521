#pragma once
// The file types the open and save choosers filter by. Only "Memory" (.q9x)
// is used by a chooser; "Text" is registered and listed for completeness.

#include <QString>
#include <QStringList>

#include <vector>

namespace Ftypes {

struct FileType {
    QString name;
    QStringList extensions; // ".q9x"
    QString macCreator;
    bool imported = false;

    // The chooser filter: "Memory (*.q9x)".
    QString filter() const;
};

// Makes the two types once (Text, then MemType) and lists them in pAllFileTypes.
void Initialize();
const FileType& Text();
const FileType& MemType();
const std::vector<FileType>& pAllFileTypes();

} // namespace Ftypes
