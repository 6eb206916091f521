// What the started program tells the user when an action cannot be done, and that a
// cancel tells nothing; where the file choosers start.
#include "about/WAbout.h"
#include "app/App.h"
#include "app/FileActions.h"
#include "app/MainMenuBar.h"
#include "app/MainWindow.h"
#include "app/WFileData.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "memoryview/MemoryContainer.h"
#include "settings/KeyEquivContainer.h"
#include "settings/SettingsWindow.h"
#include "tests/gui/ResourceFolders.h"
#include "tests/gui/support/ShellTest.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class StartedProgram : public TarvoTest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A fresh account: an empty home with no documents folder and no user-dirs file.
        ASSERT_TRUE(home.isValid());
        saved = {qgetenv("HOME"), qgetenv("XDG_CONFIG_HOME")};
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        File_Actions::ForgetChooserFolder();
        Tarvo::runStartUp();
        window = MainWindow::instance();
    }
    void TearDown() override {
        closeWindows();
        qputenv("HOME", saved.first);
        if (saved.second.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", saved.second);
        ShellTest::TearDown();
    }
    static void closeWindows() {
        if (WFileData* dialog = WFileData::current()) dialog->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<SettingsWindow*>(w) || qobject_cast<WAbout*>(w)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void type(const char* keys) {
        for (const char* c = keys; *c; ++c) QTest::keyClick(window->efKeyInput(), *c);
    }
    static void clickLink(const char* name) {
        auto* link = WAbout::showInstance()->findChild<QLabel*>(QString::fromUtf8(name));
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(10, 10));
    }
    static void saveFromTheMenu() {
        MainMenuBar::instance()->item("mFileSave")->trigger();
        WFileData::current()->buOk->click();
    }
    // Every box of either road, in a form the table spells: "failure <text>", "plain
    // <text>" (the shell's boxes) and "stop <title>|<message>" (the engine's).
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& box : shell.boxes)
            out.push_back((box.kind == TarvoTest::FakeShell::Box::Kind::Failure ? "failure " : "plain ") +
                          box.text.toStdString());
        for (const auto& [title, message] : rec.Boxes())
            out.push_back("stop " + QString::fromStdString(message).replace(u'\n', u'|').toStdString());
        return out;
    }

    TarvoTest::ResourceFolderScope pictures{TarvoTest::generatedResources()};
    QTemporaryDir home;
    std::pair<QByteArray, QByteArray> saved;
    MainWindow* window = nullptr;
};

// Each action as the user takes it; in the expected texts <tmp> is the temporary folder
// the chosen files lie in and <support> the program's own folder.
TEST_F(StartedProgram, actions_that_cannot_be_done_say_so_and_a_cancel_says_nothing) {
    struct Row {
        const char* name;
        std::function<void()> act;
        QStringList boxes;
    };
    const QString help = QString::fromStdString(Global_Variables::appWebHelp);
    const QString page = QString::fromStdString(Global_Variables::appWebPage);
    // clang-format off
    const Row rows[] = {
        {"help without a browser", [this] { shell.urlsOpen = false; type("fq"); },
         {"failure Page not opened\r\rNo web browser could open '" + help + "'."}},
        {"help with a browser", [this] { type("fq"); }, {}},
        {"home link without a browser",
         [this] { shell.urlsOpen = false; clickLink("urlHome2"); },
         {"failure Page not opened\r\rNo web browser could open '" + page + "'."}},
        {"mail link without a mail program",
         [this] { shell.urlsOpen = false; clickLink("MailSupport"); },
         {"failure Message not started\r\rNo mail program could open 'mailto:support@tarvo-software.example'."}},
        {"save chooser cancelled", [] { saveFromTheMenu(); }, {}},
        {"save into a folder that is not there",
         [this] { shell.saveAnswers = {tempFile("gone/mine.q9x")}; saveFromTheMenu(); },
         {"failure File not written\r\rCan't write '<tmp>/gone/mine.q9x': No such file or directory"}},
        {"open chooser cancelled",
         [] { MainMenuBar::instance()->item("mFileLoad")->trigger(); }, {}},
        {"calculator file that is not JSON",
         [this] {
             writeFile(tempFile("broken.q9x"), R"({"STK":{"X":"5)");
             shell.openAnswers = {tempFile("broken.q9x")};
             MainMenuBar::instance()->item("mFileLoad")->trigger();
         },
         {"failure JSON parse error\r\r'<tmp>/broken.q9x' could not be read: unterminated string at offset 15."}},
        {"paper tape that is a folder",
         [this] {
             ASSERT_TRUE(QDir().mkpath(supportFile("PaperData.txt")));
             Tarvo::runStartUp(); // the hidden tape's file is read as it is first shown
             MainMenuBar::instance()->item("mViewTape")->trigger();
             QCoreApplication::processEvents(); // the box comes from the event loop
         },
         {"plain Error Loading Paper Tape content\r\r'PaperData.txt' could not be read: "
          "'<support>/PaperData.txt' is not a regular file.\rIt is set aside at quit; the tape starts empty."}},
        {"function key in a key field",
         [] {
             KeyEquivField* field = SettingsWindow::showInstance()->kbdEquiv()->efT(4);
             QTest::mouseClick(field, Qt::LeftButton);
             QTest::keyClick(field, Qt::Key_F5);
         },
         {"plain Key not allowed "}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        shell.boxes.clear();
        shell.urlsOpen = true;
        rec.Clear();
        row.act();
        QStringList expected = row.boxes;
        expected.replaceInStrings(QStringLiteral("<tmp>"), dataHome.path());
        expected.replaceInStrings(QStringLiteral("<support>"), supportFolder());
        std::vector<std::string> texts;
        for (const QString& text : expected) texts.push_back(text.toStdString());
        EXPECT_EQ(shown(), texts);
        closeWindows();
    }
    EXPECT_EQ(shell.urls,
              (QStringList{help, help, page, QStringLiteral("mailto:support@tarvo-software.example")}));
}

// Both choosers, from the menus and from the memory view, start in the documents folder
// (home while there is none), then where the user last chose a file.
TEST_F(StartedProgram, choosers_start_in_the_documents_folder_then_in_the_last_one_used) {
    MemoryContainer* memory = MemoryContainer::getInstance();
    const auto open = [] { MainMenuBar::instance()->item("mFileLoad")->trigger(); };
    const auto openFromView = [memory] { emit memory->loadFileRequested(); };
    const auto saveFromView = [memory] {
        emit memory->saveFileRequested({false, false, true, false});
        WFileData::current()->buOk->click();
    };
    const QString documents = home.filePath(QStringLiteral("Documents"));
    writeFile(tempFile("a/first.q9x"), "{}");
    struct Step {
        const char* name;
        std::function<void()> before;
        std::function<void()> act;
        QString folder; // where the chooser was asked to start
    };
    // clang-format off
    const Step steps[] = {
        {"open on a fresh account", [] {}, open, home.path()},
        {"save on a fresh account", [] {}, saveFromTheMenu, home.path()},
        {"open once there are documents", [&] { ASSERT_TRUE(QDir().mkpath(documents)); }, open, documents},
        {"save from the view", [] {}, saveFromView, documents},
        {"a file opened elsewhere", [&] { shell.openAnswers = {tempFile("a/first.q9x")}; }, openFromView, documents},
        {"save after it", [&] { shell.saveAnswers = {tempFile("b/second")}; ASSERT_TRUE(QDir().mkpath(tempFile("b"))); },
         saveFromTheMenu, tempFile("a")},
        {"open after the save", [&] { EXPECT_TRUE(QFileInfo::exists(tempFile("b/second.q9x"))); }, openFromView,
         tempFile("b")},
        {"the last folder removed", [&] { ASSERT_TRUE(QDir(tempFile("b")).removeRecursively()); }, open, documents},
    };
    // clang-format on
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        shell.chooserFolders.clear();
        step.before();
        step.act();
        closeWindows();
        EXPECT_EQ(shell.chooserFolders, QStringList{step.folder});
    }
    EXPECT_TRUE(shell.boxes.empty());
    EXPECT_TRUE(rec.Boxes().empty());
}

// The real choosers on a fresh account, made for the folders File > Open... and File >
// Save... ask for: both in the home folder, Open with its name field empty (a typed
// name would disable its button until cleared), Save with the offered name.
TEST_F(StartedProgram, the_real_choosers_on_a_fresh_account_start_at_home_with_the_right_name) {
    MainMenuBar::instance()->item("mFileLoad")->trigger();
    saveFromTheMenu();
    closeWindows();
    ASSERT_EQ(shell.chooserFolders.size(), 2);
    const auto open = Tarvo::makeOpenChooser(QStringLiteral("Memory (*.q9x)"), shell.chooserFolders[0]);
    const auto save =
        Tarvo::makeSaveChooser(QStringLiteral("Memory (*.q9x)"), shell.chooserFolders[1], "Memory.q9x");
    const struct {
        QFileDialog* chooser;
        QFileDialog::AcceptMode mode;
        const char* name;
    } rows[] = {{open.get(), QFileDialog::AcceptOpen, ""},
                {save.get(), QFileDialog::AcceptSave, "Memory.q9x"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.chooser->setOption(QFileDialog::DontUseNativeDialog);
        row.chooser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(row.chooser));
        EXPECT_EQ(row.chooser->acceptMode(), row.mode);
        EXPECT_EQ(QDir(row.chooser->directory()).canonicalPath(), QDir(home.path()).canonicalPath());
        auto* name = row.chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text().toStdString(), row.name);
        row.chooser->hide();
    }
}

} // namespace
