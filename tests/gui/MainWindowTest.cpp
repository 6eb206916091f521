#include "app/MainWindow.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

TEST(MainWindowGui, opens_with_title_and_closes_cleanly) {
    auto* window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tarvo-Q9X Scientific Calculator"));
    EXPECT_EQ(window->objectName(), QStringLiteral("MainWindow"));
    EXPECT_TRUE(window->close());
    QApplication::processEvents();
}
