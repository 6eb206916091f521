// The tape, the settings window and the About window as a screen reader finds them: push
// buttons and links it can press, a table of the tape's two columns, popups and key fields
// named by what they set.

#include "about/WAbout.h"
#include "engine/Global_Variables.h"
#include "engine/KeyTable.h"
#include "engine/Settings_Vars.h"
#include "settings/KeyEquivContainer.h"
#include "settings/SettingsWindow.h"
#include "tape/TapeContainer.h"
#include "tape/buToolMaster.h"
#include "tests/gui/PanelTestSupport.h"
#include "tests/gui/support/UrlCatcher.h"

#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <set>

namespace {

// A missing interface fails the test without stopping it, and the null is still handed back to the
// caller.
QAccessibleInterface* reader(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr);
    return iface;
}

// The press must be the only action offered. processEvents lets the work the press queued run
// before the caller looks at sounds, rows or settings.
void pressByReader(QObject* object) {
    QAccessibleActionInterface* action = reader(object)->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    action->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
}

class TapeAccessibility : public TarvoTest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        tape = TapeContainer::getInstance();
        tape->Event_Open();
        // Whatever opening the tape logged is dropped, so each test sees only its own sounds.
        fake.log.clear();
    }
    TapeContainer* tape = nullptr;
};

TEST_F(TapeAccessibility, the_four_buttons_are_push_buttons_pressed_as_by_the_mouse) {
    struct Row {
        // A getter on TapeContainer, called on the open tape in the loop, so one table checks all
        // four buttons.
        buToolMaster* (TapeContainer::*button)() const;
        const char* name;
        const char* description;
    };
    const Row rows[] = {
        {&TapeContainer::buClear, "Clear", "Clear Tape"},
        {&TapeContainer::buCopy, "Copy", "Copy Paper Tape to Clipboard"},
        {&TapeContainer::buPrintDsp, "Print", "Print Display"},
        {&TapeContainer::buTrace, "Trace", "Set Trace Mode"},
    };
    for (const Row& r : rows) {
        buToolMaster* b = (tape->*r.button)();
        SCOPED_TRACE(r.name);
        QAccessibleInterface* button = reader(b);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name), QString::fromUtf8(r.name));
        EXPECT_EQ(button->text(QAccessible::Description), QString::fromUtf8(r.description));
        // The same sounds and the same rows as a click, and the button left up.
        tape->PrintKey("[ + ]", "12.00");
        // Cleared after the print, so the click's sounds leave out the print's.
        fake.log.clear();
        QTest::mousePress(b, Qt::LeftButton);
        QTest::mouseRelease(b, Qt::LeftButton);
        const std::vector<std::string> clickSounds = sounds();
        const QString clickRows = tape->CopyText();
        // The tape is put back to the same single row, so the reader's press starts from the tape
        // the click started from; Copy and Clear act on those rows.
        tape->clearRows();
        tape->PrintKey("[ + ]", "12.00");
        fake.log.clear();
        pressByReader(b);
        EXPECT_EQ(sounds(), clickSounds);
        EXPECT_EQ(tape->CopyText(), clickRows);
        EXPECT_FALSE(b->down);
        tape->clearRows();
    }
    // Trace reads as a toggle that follows the setting; the others are plain buttons.
    const bool trace = Settings_Vars::bTrace;
    EXPECT_TRUE(reader(tape->buTrace())->state().checkable);
    EXPECT_EQ(reader(tape->buTrace())->state().checked, trace);
    pressByReader(tape->buTrace());
    EXPECT_EQ(Settings_Vars::bTrace, !trace);
    EXPECT_EQ(reader(tape->buTrace())->state().checked, !trace);
    // A second press flips the setting back for the tests that follow.
    pressByReader(tape->buTrace());
    // Clear stands for the plain buttons: no toggle state.
    EXPECT_FALSE(reader(tape->buClear())->state().checkable);
}

TEST_F(TapeAccessibility, the_rows_read_as_a_table_of_keystroke_and_display) {
    // Two rows in the order printed, so row 1 below is the ENTER row and column 1 its display.
    tape->PrintKey("[ + ]", "12.00");
    tape->PrintKey("[ ENTER ]", "3.00");
    QAccessibleInterface* list = reader(tape->lbList());
    EXPECT_EQ(list->role(), QAccessible::Table);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Paper Tape rows"));
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->columnDescription(0), QStringLiteral("Keystroke"));
    EXPECT_EQ(table->columnDescription(1), QStringLiteral("Display"));
    EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("[ ENTER ]"));
    EXPECT_EQ(table->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("3.00"));
}

class SettingsAccessibility : public TarvoTest::WindowTest {};

TEST_F(SettingsAccessibility, popups_are_named_by_their_labels_and_key_fields_by_their_keys) {
    SettingsWindow* window = SettingsWindow::getInstance();
    const QList<QComboBox*> boxes = window->findChildren<QComboBox*>();
    // The count takes in every popup of the window; the loop checks only those that are a QLabel's
    // buddy.
    EXPECT_EQ(boxes.size(), 14);
    for (QLabel* label : window->findChildren<QLabel*>()) {
        auto* box = qobject_cast<QComboBox*>(label->buddy());
        if (box == nullptr) continue;
        SCOPED_TRACE(label->text().toStdString());
        QAccessibleInterface* popup = reader(box);
        EXPECT_EQ(popup->role(), QAccessible::ComboBox);
        // The label's text may carry spaces around it; the name is the trimmed text.
        EXPECT_EQ(popup->text(QAccessible::Name), label->text().trimmed());
        EXPECT_EQ(popup->text(QAccessible::Value), box->currentText());
        EXPECT_EQ(popup->text(QAccessible::Description), box->toolTip());
    }
    // Found by object name. It shows FIX at first, and after SCI is chosen the name holds while
    // the value follows the new choice.
    QComboBox* format = window->findChild<QComboBox*>(QStringLiteral("ppNumFormat"));
    EXPECT_EQ(reader(format)->text(QAccessible::Name), QStringLiteral("Number Format"));
    EXPECT_EQ(reader(format)->text(QAccessible::Value), QStringLiteral("FIX"));
    format->setCurrentIndex(format->findText(QStringLiteral("SCI")));
    EXPECT_EQ(reader(format)->text(QAccessible::Name), QStringLiteral("Number Format"));
    EXPECT_EQ(reader(format)->text(QAccessible::Value), QStringLiteral("SCI"));

    // A popup of another window keeps Qt's own interface.
    QWidget other;
    // Another window's popup: the test expects the current item, One, as the name, not the
    // accessible name set on it.
    auto* elsewhere = new QComboBox(&other);
    elsewhere->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    elsewhere->setAccessibleName(QStringLiteral("Elsewhere"));
    EXPECT_EQ(reader(elsewhere)->text(QAccessible::Name), QStringLiteral("One"));

    std::set<QString> names;
    // One name per key field; two fields with the same name would leave the set short of 39.
    for (int i = 0; i < Tarvo::kKeyCount; ++i)
        names.insert(reader(window->kbdEquiv()->efT(i))->text(QAccessible::Name));
    EXPECT_EQ(names.size(), 39u);
    // Field 20 is SIN and field 10 is ÷: the name carries the key's label, the description its
    // meaning.
    QAccessibleInterface* sin = reader(window->kbdEquiv()->efT(20));
    EXPECT_EQ(sin->text(QAccessible::Name), QStringLiteral("Key equivalent for SIN"));
    EXPECT_EQ(sin->text(QAccessible::Description), QStringLiteral("Sine"));
    EXPECT_EQ(reader(window->kbdEquiv()->efT(10))->text(QAccessible::Name),
              QStringLiteral("Key equivalent for ÷"));
}

class AboutAccessibility : public TarvoTest::WindowTest {
protected:
    // Its opened list is what the link test compares with each link's address.
    TarvoTest::UrlCatcher urls;
};

// A reader announces a window that opens by its role and name; Qt's plain widget is a nameless
// "filler". The About frame's title stays empty: the window goes by the title it shows.
TEST_F(AboutAccessibility, the_about_and_settings_windows_are_named_windows) {
    // The version the About name is checked against: with 4.0.0 set, the expected name reads v4.0.
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0.0"));
    struct Row {
        QWidget* window;
        QAccessible::Role role;
        QString name, title;
    };
    const Row rows[] = {
        {WAbout::getInstance(), QAccessible::Dialog, QStringLiteral("Tarvo-Q9X v4.0"), QString()},
        {SettingsWindow::getInstance(), QAccessible::Window, QStringLiteral("Calculator Settings"),
         QStringLiteral("Calculator Settings")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        QAccessibleInterface* iface = reader(r.window);
        EXPECT_EQ(iface->role(), r.role);
        EXPECT_EQ(iface->text(QAccessible::Name), r.name);
        EXPECT_EQ(r.window->windowTitle(), r.title);
        // Closed after its check, so it is not left open for the rest of the run.
        r.window->close();
    }
}

TEST_F(AboutAccessibility, the_links_are_links_followed_as_by_the_mouse) {
    WAbout* about = WAbout::getInstance();
    // The two links are found by object name.
    for (const char* name : {"urlHome2", "MailSupport"}) {
        SCOPED_TRACE(name);
        auto* link = about->findChild<AboutLink*>(QString::fromUtf8(name));
        ASSERT_NE(link, nullptr);
        QAccessibleInterface* iface = reader(link);
        EXPECT_EQ(iface->role(), QAccessible::Link);
        EXPECT_EQ(iface->text(QAccessible::Name), link->text());
        EXPECT_EQ(iface->text(QAccessible::Description), QString::fromStdString(link->address()));
        // Both records are cleared, so only this press is counted.
        fake.log.clear();
        urls.opened.clear();
        pressByReader(link);
        // One press through the reader gives the down and up clicks, each at 100, as a mouse press
        // and release would.
        EXPECT_EQ(fake.With("sound "),
                  (std::vector<std::string>{"sound Click.wav 100", "sound ClickUp.wav 100"}));
        // Exactly one address is opened, and it is the link's own.
        EXPECT_EQ(urls.opened, std::vector<std::string>{link->address()});
    }
}

} // namespace
