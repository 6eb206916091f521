// One calculator per support folder: a later start hands over to the running
// one, a lock whose process is gone is taken over, an unusable folder does not
// keep the calculator from starting.
#include "app/App.h"
#include "app/Panels.h"
#include "app/SingleInstance.h"
#include "tests/gui/support/ShellTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Claim = Tarvo::SingleInstance::Claim;

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QString folder = home.filePath(QStringLiteral("support"));
};

TEST_F(SingleInstanceTest, a_later_start_asks_the_first_to_come_to_the_front) {
    Tarvo::SingleInstance first(folder);
    ASSERT_EQ(first.claim(), Claim::First);
    int raised = 0;
    first.listen([&] { ++raised; });
    for (int start = 1; start <= 2; ++start) {
        Tarvo::SingleInstance later(folder);
        EXPECT_EQ(later.claim(), Claim::HandedOver);
        EXPECT_TRUE(QTest::qWaitFor([&] { return raised == start; }, 10000));
    }
    // Another folder is another calculator.
    Tarvo::SingleInstance elsewhere(home.filePath(QStringLiteral("other")));
    EXPECT_EQ(elsewhere.claim(), Claim::First);
    EXPECT_NE(Tarvo::SingleInstance::serverName(folder),
              Tarvo::SingleInstance::serverName(home.filePath(QStringLiteral("other"))));
}

TEST_F(SingleInstanceTest, a_holder_that_does_not_answer_still_keeps_the_folder) {
    Tarvo::SingleInstance first(folder); // still starting: not listening yet
    ASSERT_EQ(first.claim(), Claim::First);
    Tarvo::SingleInstance later(folder);
    EXPECT_EQ(later.claim(300), Claim::HandedOver);
}

TEST_F(SingleInstanceTest, a_lock_whose_process_is_gone_is_taken_over) {
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile lock(Tarvo::SingleInstance::lockPath(folder));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\ntarvo-q9x\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    Tarvo::SingleInstance next(folder);
    EXPECT_EQ(next.claim(), Claim::First);
}

TEST_F(SingleInstanceTest, a_link_at_the_lock_is_replaced_and_its_target_left_alone) {
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = home.filePath(QStringLiteral("precious.txt"));
    QFile precious(target);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep me\n");
    precious.close();
    ASSERT_TRUE(QFile::link(target, Tarvo::SingleInstance::lockPath(folder)));

    Tarvo::SingleInstance start(folder);
    EXPECT_EQ(start.claim(), Claim::First);
    EXPECT_FALSE(QFileInfo(Tarvo::SingleInstance::lockPath(folder)).isSymLink());
    ASSERT_TRUE(precious.open(QIODevice::ReadOnly));
    EXPECT_EQ(precious.readAll(), QByteArray("keep me\n"));
    // Held all the same: a later start finds it taken.
    Tarvo::SingleInstance later(folder);
    EXPECT_EQ(later.claim(0), Claim::HandedOver);
}

TEST_F(SingleInstanceTest, the_lock_goes_with_its_holder_and_is_free_again) {
    {
        Tarvo::SingleInstance first(folder);
        ASSERT_EQ(first.claim(), Claim::First);
        EXPECT_TRUE(QFile::exists(Tarvo::SingleInstance::lockPath(folder)));
    }
    EXPECT_FALSE(QFile::exists(Tarvo::SingleInstance::lockPath(folder)));
    Tarvo::SingleInstance next(folder);
    EXPECT_EQ(next.claim(0), Claim::First);
}

TEST_F(SingleInstanceTest, a_folder_that_cannot_hold_a_lock_starts_without_one) {
    QFile blocker(folder); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Tarvo::SingleInstance start(folder);
    EXPECT_EQ(start.claim(), Claim::Unlocked);
}

class RaisedWindow : public TarvoTest::ShellTest {};

TEST_F(RaisedWindow, a_later_start_brings_back_a_minimized_calculator) {
    Tarvo::runStartUp();
    QWidget* window = Tarvo::Panels::showMainWindow();
    window->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }, 5000));
    Tarvo::Panels::raiseMainWindow();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
}

} // namespace
