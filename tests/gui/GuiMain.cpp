// GUI tests share one QApplication, created before any test runs. Each test starts drawing
// with the pictures this build generated (the test binary has no resources folder of its
// own), whatever folder an earlier test left behind. The face's picture cache goes to a
// temporary folder, not the user's, and sound reaches no sound server.
#include "face/Resources.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BuiltResources : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        Tarvo::Resources::setFolder(QStringLiteral(TARVO_RESOURCES_DIR));
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    const QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    // No sound server, so no test plays into the developer's speakers and every run has
    // the same (missing) sound output; tests/install speaks beside a null one.
    if (qgetenv("PULSE_SERVER").isEmpty()) qputenv("PULSE_SERVER", "unix:/nonexistent/tarvo-tests");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new BuiltResources);
    return RUN_ALL_TESTS();
}
