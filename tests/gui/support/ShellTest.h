#pragma once
// Fixture for the shell's tests: a fresh process state, the engine's recorder
// (stop boxes, tape rows, speech), the scripted shell (plain and failure boxes,
// file choosers) and a temporary XDG_DATA_HOME holding the support folder.

#include "tests/gui/support/FakeShell.h"
#include "tests/support/FakeServices.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace TarvoTest {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // <temporary data home>/TarvoSoftware/Tarvo-Q9X
    QString supportFolder() const;
    QString supportFile(const QString& name) const { return supportFolder() + u'/' + name; }
    // Writes bytes to a file, making its folder.
    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);
    // Another file in the temporary folder (calculator files).
    QString tempFile(const QString& name) const { return dataHome.filePath(name); }

    QTemporaryDir dataHome;
    QByteArray oldDataHome;
    Recorder rec;
    FakeShell shell;
};

} // namespace TarvoTest
