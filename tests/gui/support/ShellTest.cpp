/*
 * SetUp points XDG_DATA_HOME at a temporary folder, resets process state and installs the
 * recorder. TearDown resets state again and puts the earlier variable back, or unsets it.
 */
#include "tests/gui/support/ShellTest.h"

#include "app/StateFiles.h"
#include "tests/support/FreshState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TarvoTest {

void ShellTest::SetUp() {
    ASSERT_TRUE(dataHome.isValid());
    // An unset variable reads as empty, so TearDown unsets it rather than leaving an empty value.
    oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    RestoreProcessStart();
    // What an earlier test read is not this test's to guard.
    Tarvo::clearHeldStateFiles();
    rec.Install();
}

void ShellTest::TearDown() {
    RestoreProcessStart();
    if (oldDataHome.isEmpty()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", oldDataHome);
}

QString ShellTest::supportFolder() const {
    return dataHome.path() + QStringLiteral("/TarvoSoftware/Tarvo-Q9X");
}

void ShellTest::writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ShellTest::readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace TarvoTest
