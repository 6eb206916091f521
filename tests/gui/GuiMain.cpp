// GUI tests share one QApplication, created before any test runs. They draw with
// the pictures this build generated (the test binary has no resources folder of its own).
#include "face/Resources.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                   : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    Tarvo::Resources::setFolder(QStringLiteral(TARVO_RESOURCES_DIR));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
