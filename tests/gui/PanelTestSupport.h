#pragma once
// Shared by the tape and memory view tests: a fresh engine state with the
// window log installed as every service, and a temporary support folder.

#include "tape/TapeFile.h"
#include "tests/gui/support/WindowFakes.h"

#include <QString>
#include <QTemporaryDir>

#include <ostream>
#include <string>
#include <vector>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace Tarvo {
inline void PrintTo(const TapeLine& row, std::ostream* os) {
    *os << "{\"" << row.key.toStdString() << "\", \"" << row.display.toStdString() << "\"}";
}
} // namespace Tarvo

namespace TarvoTest {

class PanelTest : public WindowTest {
protected:
    void SetUp() override;
    QString file(const QString& name) const;
    // The files of the sounds played, in order.
    std::vector<std::string> sounds() const;
    std::vector<std::string> boxes() const { return fake.With("box "); }
    std::size_t faceUpdates() const { return fake.With("update").size(); }
    QTemporaryDir folder;
};

} // namespace TarvoTest
