// The face as a screen reader finds it through Qt's accessibility interfaces: keys as push
// buttons named in words and pressed through their action, the display as the text it shows,
// the annunciators as their shown text, and the events that tell a reader of a change.

#include "common/Accessibility.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyTable.h"
#include "engine/Settings_Vars.h"
#include "tests/gui/support/FaceFixture.h"
#include "tests/support/FakeServices.h"
#include "tests/support/KeyIndex.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

namespace C = Calculator;
namespace G = Global_Variables;
using TarvoTest::keyIndex;

// Returns the interface that Qt's accessibility gives the object. EXPECT is used rather than
// ASSERT because gtest's ASSERT cannot be used in a function returning a value, so a missing
// interface is recorded and the test goes on.
QAccessibleInterface* reader(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr);
    return iface;
}

QString nameOf(QObject* object) { return reader(object)->text(QAccessible::Name); }

// What one press left behind: everything it was heard, seen or printed by, and the stack.
struct Outcome {
    // Compared with the defaulted ==, so a mouse click and a reader's press must agree on every
    // event, the display line, the pending function, X and Y, the power flag and the key downs and
    // ups.
    std::vector<TarvoTest::Event> events;
    std::string line, lastFn;
    // x holds Stk[1] and y holds Stk[2], which fresh() sets to 3 and 4.
    double x = 0, y = 0;
    bool off = false;
    std::vector<int> downs, ups;
    bool operator==(const Outcome&) const = default;
};

class FaceAccessibility : public FaceTest::FaceFixture {
protected:
    void SetUp() override {
        FaceFixture::SetUp();
        fresh();
    }
    void TearDown() override {
        // Cleared so that no watcher holding a finished test's locals is called later, and any
        // running program is stopped before the fixture goes.
        Tarvo::setAccessibleWatcher(nullptr);
        stopRuns();
        FaceFixture::TearDown();
    }
    // Factory settings and memory, printing and speech on, 4 in Y and 3 in X.
    void fresh() {
        Settings_Vars::InitSettings();
        C::InitMemory();
        C::LastFn.clear();
        C::bUser = false;
        G::bOFF = false;
        G::bError = false;
        rec.Install();
        G::objCalc = face.get();
        Settings_Vars::bSpeak = true;
        G::bPrint = true;
        C::Stk[2] = 4;
        C::Stk[1] = 3;
        // Shows X, 3, so every press starts from the same display line.
        C::DisplayX();
        face->UpdKeyImgs();
        face->UpdateDisplay();
        face->downs.clear();
        face->ups.clear();
        rec.Clear();
    }
    void stopRuns() {
        face->RSTimer()->stop();
        face->PSETimer()->stop();
        C::bPrgRun = false;
    }
    // A full mouse click: a press followed by a release on the key widget.
    void click(int index) {
        QTest::mousePress(face->Key(index), Qt::LeftButton);
        QTest::mouseRelease(face->Key(index), Qt::LeftButton);
    }
    // The reader's press comes back through the event loop.
    void press(int index) {
        // The action is only queued, so events are processed before returning; without that,
        // nothing would have been pressed yet.
        QAccessibleActionInterface* action = reader(face->Key(index))->actionInterface();
        ASSERT_NE(action, nullptr);
        action->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
    }
    Outcome outcome() const {
        return {rec.events, C::dspLine, C::LastFn, C::Stk[1], C::Stk[2], G::bOFF, face->downs, face->ups};
    }

    TarvoTest::Recorder rec;
};

// Each name is checked against kKeyWords at the key's own index.
TEST_F(FaceAccessibility, every_key_is_a_push_button_named_by_its_function_in_words) {
    std::set<QString> names;
    for (const Tarvo::KeyRow& k : Tarvo::kKeyTable) {
        SCOPED_TRACE(k.index);
        QAccessibleInterface* key = reader(face->Key(k.index));
        EXPECT_EQ(key->role(), QAccessible::Button);
        const QString name = key->text(QAccessible::Name);
        EXPECT_EQ(name, QString::fromUtf8(Tarvo::kKeyWords[static_cast<std::size_t>(k.index)].name));
        names.insert(name);
        ASSERT_NE(key->actionInterface(), nullptr);
        // Pressing is its one action: focus stays with the typed keys' field.
        EXPECT_EQ(key->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()});
        // Neither the accessible state nor the widget takes focus.
        EXPECT_FALSE(key->state().focusable);
        EXPECT_EQ(face->Key(k.index)->focusPolicy(), Qt::NoFocus);
    }
    // 39 distinct names, so no two keys are read alike.
    EXPECT_EQ(names.size(), 39u);

    struct Row {
        int key;
        const char* name;
        const char* description;
    };
    // Descriptions list the f and g functions, and the f key itself has none.
    const Row rows[] = {
        {keyIndex("SIN"), "Sine", "f: Swap Indirect Index register; g: Arc Sine"},
        {keyIndex("ENTER"), "Enter", "f: Random Number; g: Last X"},
        {keyIndex("x⇄y"), "Swap X by Y", "f: Clear Registers; g: Round"},
        {keyIndex("←"), "Delete", "f: PREFIX; g: Clear Display"},
        {keyIndex("•"), "Point", "f: Y Estimation; g: Standard deviation"},
        {keyIndex("7"), "Seven", "f: Set Fix format; g: Set Degrees mode"},
        {keyIndex("6"), "Six", "f: Increment and Skip if greater; g: Is Flag Set?"},
        {keyIndex("ON"), "On", "f: Show Help view; g: Show The Calculator's settings"},
        {keyIndex("f"), "F functions", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QAccessibleInterface* key = reader(face->Key(r.key));
        EXPECT_EQ(key->text(QAccessible::Name), QString::fromUtf8(r.name));
        EXPECT_EQ(key->text(QAccessible::Description), QString::fromUtf8(r.description));
    }
}

TEST_F(FaceAccessibility, a_pending_shift_and_user_mode_name_each_key_by_what_it_does_now) {
    struct Row {
        const char* pending;
        bool user;
        int key;
        const char* name;
    };
    // '42' is a pending f and '43' a pending g, as the checked states below show. In user mode a
    // key's plain and f functions change places, so √x runs label A unshifted and is the square
    // root under f.
    const Row rows[] = {
        {"42", false, keyIndex("SIN"), "Swap Indirect Index register"},
        {"43", false, keyIndex("SIN"), "Arc Sine"},
        {"44", false, keyIndex("SIN"), "Sine"}, // STO waits for a register: the key is itself
        {"42", false, keyIndex("f"), "F functions"},
        {"42", false, keyIndex("√x"), "Run Label A"},
        {"", true, keyIndex("√x"), "Run Label A"},
        {"42", true, keyIndex("√x"), "Square Root"},
        {"43", true, keyIndex("√x"), "Square"},
        {"", true, keyIndex("CHS"), "Change sign"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "'" << r.pending << "' user " << r.user << " " << r.name);
        C::LastFn = r.pending;
        C::bUser = r.user;
        EXPECT_EQ(nameOf(face->Key(r.key)), QString::fromUtf8(r.name));
    }
    // The description follows user mode too.
    C::bUser = true;
    C::LastFn.clear();
    EXPECT_EQ(reader(face->Key(keyIndex("√x")))->text(QAccessible::Description),
              QStringLiteral("f: Square Root; g: Square"));

    // f and g read as checked while their shift waits.
    for (const char* pending : {"", "42", "43"}) {
        C::LastFn = pending;
        // f and g are always checkable and are checked only while their own shift waits; SIN is
        // never checkable.
        EXPECT_TRUE(reader(face->Key(keyIndex("f")))->state().checkable);
        EXPECT_EQ(reader(face->Key(keyIndex("f")))->state().checked, C::LastFn == "42") << pending;
        EXPECT_EQ(reader(face->Key(keyIndex("g")))->state().checked, C::LastFn == "43") << pending;
        EXPECT_FALSE(reader(face->Key(keyIndex("SIN")))->state().checkable);
    }
}

TEST_F(FaceAccessibility, each_keys_press_action_acts_as_a_mouse_click) {
    for (const Tarvo::KeyRow& k : Tarvo::kKeyTable) {
        SCOPED_TRACE(::testing::Message() << k.index << " " << k.label);
        // Each press starts from the same state, and programs started by a key are stopped first,
        // so the click and the reader's press meet the same calculator.
        fresh();
        click(k.index);
        const Outcome byMouse = outcome();
        stopRuns();
        fresh();
        press(k.index);
        const Outcome byReader = outcome();
        stopRuns();
        // The reader's press gives exactly one down and one up for that key, as a click does.
        EXPECT_EQ(byReader.downs, std::vector<int>{k.index});
        EXPECT_EQ(byReader.ups, std::vector<int>{k.index});
        EXPECT_TRUE(byReader == byMouse)
            << "reader: " << byReader.line << " " << byReader.events.size()
            << " events; mouse: " << byMouse.line << " " << byMouse.events.size();
        // No key is left drawn as held down.
        EXPECT_FALSE(face->Key(k.index)->down);
    }
    // The press is heard and printed as a click is.
    fresh();
    // With Y at 4 and X at 3, + leaves 7 in X, and the press is heard, spoken and printed.
    press(keyIndex("+"));
    EXPECT_EQ(rec.Sounds(), std::vector<std::string>{"Click.wav"});
    EXPECT_EQ(rec.Spoken(), std::vector<std::string>{"Plus"});
    EXPECT_FALSE(rec.TapeRows().empty());
    EXPECT_EQ(C::Stk[1], 7);
}

TEST_F(FaceAccessibility, a_press_waits_for_the_event_loop_so_the_reader_is_answered_first) {
    QAccessibleInterface* key = reader(face->Key(keyIndex("ENTER")));
    // doAction only queues the press, so nothing is down until events are processed.
    key->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(face->downs.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(face->downs, std::vector<int>{keyIndex("ENTER")});
}

TEST_F(FaceAccessibility, the_display_is_a_static_text_of_what_it_shows) {
    QAccessibleInterface* display = reader(face->Display());
    EXPECT_EQ(display->role(), QAccessible::StaticText);
    // 5 ENTER 7 + leaves 12 shown as 12.00.
    for (int key : {keyIndex("5"), keyIndex("ENTER"), keyIndex("7"), keyIndex("+")}) press(key);
    EXPECT_EQ(display->text(QAccessible::Name), QStringLiteral("12.00"));
    QAccessibleTextInterface* text = display->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 5);
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("12.00"));
    // Characters 3 and 4 of '12.00'.
    EXPECT_EQ(text->text(3, 5), QStringLiteral("00"));

    // An error the key leaves: the box is shown and the display reads what it shows then.
    for (int key : {keyIndex("0"), keyIndex("1/x")}) press(key);
    // 1/x of 0 is an error, so one box is shown and the display then reads 0.00.
    EXPECT_EQ(rec.Boxes().size(), 1u);
    EXPECT_EQ(display->text(QAccessible::Name), QStringLiteral("0.00"));

    struct Line {
        const char* line;
        const char* read;
    };
    // Characters without a picture are blank cells; blanks are read as one.
    const Line lines[] = {
        {"+12.00      ", "12.00"},
        {"-1.234567   -05", "-1.234567 -05"},
        {" Error", "Error"},
        {" 001-      42 11", "001- 42 11"},
        {"  RUNNIN9  ", "RUNNIN9"},
        {"+1,234,567.00", "1,234,567.00"},
        {" P-  64 r-20", "P- 64 r-20"},
        {"+ab√1", "1"},
    };
    // Read text drops a leading + or blank and any trailing blanks, reads a run of blanks as one,
    // and treats characters without a picture (a, b and √ in the last line) as blank cells, so
    // they vanish.
    for (const Line& l : lines) {
        face->DspNumber(l.line);
        EXPECT_EQ(display->text(QAccessible::Name), QString::fromUtf8(l.read)) << l.line;
    }
}

TEST_F(FaceAccessibility, each_redraw_tells_a_listening_reader_the_display_text_and_shift_changes) {
    std::vector<std::pair<QAccessible::Event, QObject*>> seen;
    QStringList inserted;
    // Records every event's type and object, and the inserted text of each text update.
    Tarvo::setAccessibleWatcher([&](QAccessibleEvent& e) {
        seen.emplace_back(e.type(), e.object());
        if (e.type() == QAccessible::TextUpdated)
            inserted << static_cast<QAccessibleTextUpdateEvent&>(e).textInserted();
    });
    const auto count = [&](QAccessible::Event type, QObject* object) {
        return std::count(seen.begin(), seen.end(), std::pair{type, object});
    };
    press(keyIndex("5"));
    EXPECT_EQ(count(QAccessible::TextUpdated, face->Display()), 1);
    // One text update carrying the new text '5.', and one name change.
    EXPECT_EQ(inserted, QStringList{"5."});
    EXPECT_EQ(count(QAccessible::NameChanged, face->Display()), 1);

    // The same text again is announced again, as a new result; its name stays.
    seen.clear();
    inserted.clear();
    // Redrawing the same text announces it again as a text update, but the unchanged name is not
    // sent again.
    face->UpdateDisplay();
    EXPECT_EQ(inserted, QStringList{"5."});
    EXPECT_EQ(count(QAccessible::NameChanged, face->Display()), 0);

    // f renames every key, and f and g change state; the next key puts the names back.
    seen.clear();
    press(keyIndex("f"));
    // Under f, each of the 39 keys changes its name and description once, and f and g change their
    // checked state.
    for (int i = 0; i < 39; ++i) {
        EXPECT_EQ(count(QAccessible::NameChanged, face->Key(i)), 1) << i;
        EXPECT_EQ(count(QAccessible::DescriptionChanged, face->Key(i)), 1) << i;
    }
    EXPECT_EQ(count(QAccessible::StateChanged, face->Key(keyIndex("f"))), 1);
    EXPECT_EQ(count(QAccessible::StateChanged, face->Key(keyIndex("g"))), 1);
    seen.clear();
    // ENTER under f is RAN#; it ends the shift, so SIN's name changes back.
    press(keyIndex("ENTER")); // RAN#
    EXPECT_EQ(count(QAccessible::NameChanged, face->Key(keyIndex("SIN"))), 1);
    seen.clear();
    // With no shift pending the names stay the same, so no name change is sent.
    press(keyIndex("ENTER"));
    EXPECT_EQ(count(QAccessible::NameChanged, face->Key(keyIndex("SIN"))), 0);

    // Nobody listening, nothing made.
    Tarvo::setAccessibleWatcher(nullptr);
    seen.clear();
    press(keyIndex("f"));
    // With no watcher set, nothing is recorded.
    EXPECT_TRUE(seen.empty());
}

TEST_F(FaceAccessibility, annunciators_read_as_their_shown_text_and_nothing_while_hidden) {
    // Each annunciator reads as static text with a description, and its name is the text it shows,
    // empty while hidden.
    const auto name = [](QWidget* label) { return nameOf(label); };
    for (QWidget* label :
         std::initializer_list<QWidget*>{face->lblUser(), face->lblF(), face->lblG(), face->lblAngle(),
                                         face->lblSequence(), face->lblPrgm()}) {
        EXPECT_EQ(reader(label)->role(), QAccessible::StaticText);
        EXPECT_FALSE(reader(label)->text(QAccessible::Description).isEmpty());
    }
    EXPECT_EQ(name(face->lblF()), QString());
    EXPECT_EQ(name(face->lblAngle()), QStringLiteral("DEG"));
    EXPECT_EQ(name(face->lblSequence()), QString());
    press(keyIndex("f"));
    EXPECT_EQ(name(face->lblF()), QStringLiteral("F"));
    EXPECT_EQ(name(face->lblG()), QString());
    // RCL under f is USER, so the USER label shows and F goes.
    press(keyIndex("RCL")); // USER
    EXPECT_EQ(name(face->lblUser()), QStringLiteral("USER"));
    EXPECT_EQ(name(face->lblF()), QString());
    press(keyIndex("g"));
    // g then 8 sets radians.
    press(keyIndex("8")); // RAD
    EXPECT_EQ(name(face->lblAngle()), QStringLiteral("RAD"));
    press(keyIndex("STO"));
    // STO waits for a register, which shows as 'STO _'.
    EXPECT_EQ(name(face->lblSequence()), QStringLiteral("STO _"));
    press(keyIndex("g"));
    // g then R/S is P/R, which enters program mode.
    press(keyIndex("R/S")); // P/R
    EXPECT_EQ(name(face->lblPrgm()), QStringLiteral("PRGM"));
}

} // namespace
