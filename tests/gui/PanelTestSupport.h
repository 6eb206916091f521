#pragma once
// Shared by the tape and memory view tests: a fresh engine state with the
// recorder installed, a temporary support folder, and screenshots.

#include "tests/support/FreshState.h"

#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace TarvoTest {

class PanelTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    QString file(const QString& name) const;
    QTemporaryDir folder;
};

// Writes widget->grab() as build/screenshots/<name>.png.
void SaveScreenshot(QWidget* widget, const QString& name);

} // namespace TarvoTest
