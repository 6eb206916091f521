/*
 * Drives the settings window's key-equivalent editor with Qt test events and checks three things
 * after each step: its 39 fields, the shared table Settings_Vars::keyAsciiEquiv, and the help-tag
 * lines in the fake's log. EditorTest opens the one settings window through showInstance and
 * reaches each field by index through efT. A field only takes keys after it has been clicked, so
 * the tests click before they type. An accepted key rewrites the table at once and writes one "tag
 * <index> <name>" line per key, which the tests pick out with fake.With. factoryWith derives
 * expected tables from the factory defaults without disturbing the live table.
 */
#include "settings/KeyEquivContainer.h"

#include "common/FaceAccess.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "settings/SettingsWindow.h"
#include "tests/gui/ResourceFolders.h"
#include "tests/gui/support/FaceFixture.h"
#include "tests/gui/support/FakeShell.h"
#include "tests/gui/support/WindowFakes.h"
#include "tests/support/KeyIndex.h"

#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using FaceTest::FaceFixture;

namespace {

using Entries = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The factory characters by KeyIndex, as the fields name them.
const char* const kFactoryNames[39] = {"0",      "1", "2", "3", "4", "5", "6", "7", "8",   "9",
                                       "/",      "a", "b", "c", "d", "v", "_", "*", "t",   "G",
                                       "S",      "C", "T", "E", "-", "R", "B", "D", "TAB", "\u2190",
                                       "\u2B90", "+", "q", "f", "g", "s", "r", ".", "z"};

// The window member is set by open, and every helper reads through it, so open must run before
// text, click, type, press or fieldTexts.
class EditorTest : public TarvoTest::WindowTest {
protected:
    // Shows the settings window and keeps a pointer to it. The helpers go back through
    // window->kbdEquiv() on each call instead of holding on to the editor.
    KeyEquivContainer* open() {
        window = SettingsWindow::showInstance();
        return window->kbdEquiv();
    }
    // Returns the field's text as a std::string so it compares directly with string literals and
    // with kFactoryNames.
    std::string text(int i) const { return window->kbdEquiv()->efT(i)->text().toStdString(); }
    // A left click is what selects a field for capture. The test only_a_clicked_field shows that
    // typing before any click changes nothing.
    void click(int i) { QTest::mouseClick(window->kbdEquiv()->efT(i), Qt::LeftButton); }
    // keyClick sends a press and a release with the given modifiers. ShiftModifier with 'A' is how
    // the capital-letter test produces an upper-case code.
    void type(int i, char c, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(window->kbdEquiv()->efT(i), c, mods);
    }
    // sendKeyEvent takes the key and its text separately. This lets a test send, for example,
    // Key_Space with " ", Key_Eacute with "é", or Key_F5 with no text at all.
    void press(int i, Qt::Key key, const QString& text = {}) {
        QTest::sendKeyEvent(QTest::KeyAction::Click, window->kbdEquiv()->efT(i), key, text, Qt::NoModifier);
    }
    // Reads all 39 fields in KeyIndex order, the same order as kFactoryNames, so one comparison
    // covers every field.
    std::vector<std::string> fieldTexts() const {
        std::vector<std::string> out;
        for (int i = 0; i < 39; ++i) out.push_back(text(i));
        return out;
    }
    // The factory table with some keys changed: KeyIndex -> code, -1 for none.
    static Entries factoryWith(const std::map<int, std::int64_t>& changes) {
        // InitSettings overwrites the live table with the factory defaults. The current table is
        // saved first and restored at the end, so whatever the test has captured stays in place.
        Settings_Vars::KeyEquivTable saved = Settings_Vars::keyAsciiEquiv;
        Settings_Vars::InitSettings();
        Entries out;
        // Each entry is a (code, index) pair. A change replaces the code for its index, and a
        // negative code drops the entry. For example, {{5,'x'},{13,-1}} turns '5'→5 into 'x'→5 and
        // removes 'c'→13.
        for (const auto& [code, index] : Settings_Vars::keyAsciiEquiv.Entries()) {
            const auto change = changes.find(static_cast<int>(index));
            const std::int64_t c = change == changes.end() ? code : change->second;
            if (c >= 0) out.emplace_back(c, index);
        }
        Settings_Vars::keyAsciiEquiv = saved;
        return out;
    }
    SettingsWindow* window = nullptr;
};

} // namespace

TEST_F(EditorTest, fields_sit_over_their_keys_and_show_the_factory_names) {
    KeyEquivContainer* editor = open();
    struct Place {
        int key;
        QRect rect;
    };
    // The six sample fields are compared against fixed rectangles in the editor's own coordinates.
    const Place places[] = {{0, {365, 210, 46, 20}},  {11, {12, 37, 46, 20}},  {8, {423, 37, 46, 20}},
                            {30, {306, 210, 46, 20}}, {10, {541, 37, 46, 20}}, {38, {482, 210, 46, 20}}};
    for (const Place& p : places) {
        SCOPED_TRACE(p.key);
        EXPECT_EQ(editor->efT(p.key)->geometry(), p.rect);
    }
    // Indices outside 0..38 give a null field, with no wrapping.
    EXPECT_EQ(editor->efT(39), nullptr);
    EXPECT_EQ(editor->efT(-1), nullptr);
    EXPECT_EQ(fieldTexts(), std::vector<std::string>(std::begin(kFactoryNames), std::end(kFactoryNames)));
    // A selected key of -1 means no field is selected, and the keySelect frame stays hidden until
    // the first click.
    EXPECT_EQ(editor->selectedKey(), -1);
    EXPECT_TRUE(editor->keySelect()->isHidden());
    // Field 5 stands for all fields here: it is read-only and shows no context menu.
    EXPECT_TRUE(editor->efT(5)->isReadOnly());
    EXPECT_EQ(editor->efT(5)->contextMenuPolicy(), Qt::NoContextMenu);
    // Nobody's field has the focus: the group around the editor holds it.
    EXPECT_EQ(window->focusWidget(), window->findChild<QGroupBox*>("gKeyboard"));
    // Opening the editor writes no tag and shows no box.
    EXPECT_TRUE(fake.log.empty());
}

TEST_F(EditorTest, tab_order_starts_at_enter_then_clear_key_then_the_tab_key) {
    KeyEquivContainer* editor = open();
    // The expected focus chain is ENTER's field, then ClrClear, then the field of the Tab key,
    // then every other field in index order.
    const int enter = TarvoTest::keyIndex("ENTER");
    const int tab = TarvoTest::keyIndex("x⇄y"); // Tab types x<>y
    std::vector<QWidget*> expected = {editor->efT(enter), editor->ClrClear(), editor->efT(tab)};
    for (int i = 0; i < Tarvo::kKeyCount; ++i)
        if (i != tab && i != enter) expected.push_back(editor->efT(i));
    std::vector<QWidget*> chain = {editor->efT(enter)};
    while (chain.size() < expected.size()) chain.push_back(chain.back()->nextInFocusChain());
    EXPECT_EQ(chain, expected);
}

TEST_F(EditorTest, entries_without_a_name_or_a_key_are_skipped_and_dropped_at_the_next_capture) {
    // The table is filled by hand. Codes 3 and 200 have no name, index 39 and index -1 name no
    // key, and key 7 receives two codes.
    Settings_Vars::keyAsciiEquiv.clear();
    Settings_Vars::keyAsciiEquiv.Set(3, 5);    // no name
    Settings_Vars::keyAsciiEquiv.Set(200, 6);  // no name
    Settings_Vars::keyAsciiEquiv.Set('A', 39); // no such key
    Settings_Vars::keyAsciiEquiv.Set('B', -1);
    Settings_Vars::keyAsciiEquiv.Set('m', 7); // two codes on one key: the later is shown
    Settings_Vars::keyAsciiEquiv.Set('n', 7);
    Settings_Vars::keyAsciiEquiv.Set(32, 8);
    open();
    // Only keys 7 and 8 show anything: 'n' wins over the earlier 'm', and code 32 is shown as
    // SPACE. Every other field stays empty.
    std::vector<std::string> expected(39);
    expected[7] = "n";
    expected[8] = "SPACE";
    EXPECT_EQ(fieldTexts(), expected);

    click(2);
    type(2, 'k');
    // After one capture, only the shown entries and the new 'k' remain. The nameless codes, the
    // out-of-range indices and the hidden 'm' are all gone.
    EXPECT_EQ(Settings_Vars::keyAsciiEquiv.Entries(), (Entries{{'k', 2}, {'n', 7}, {32, 8}}));
    // A capture writes a tag for every one of the 39 keys, including the empty ones, as "tag 5 "
    // shows.
    EXPECT_EQ(fake.With("tag ").size(), 39u);
    EXPECT_EQ(fake.With("tag 2 "), (std::vector<std::string>{"tag 2 k"}));
    EXPECT_EQ(fake.With("tag 5 "), (std::vector<std::string>{"tag 5 "}));
}

TEST_F(EditorTest, a_typed_code_moves_to_the_field_and_the_table_follows_at_once) {
    open();
    click(13);
    // Key 13 now holds 'x'. Typing 'x' again on key 5 below moves the code rather than duplicating
    // it.
    type(13, 'x');
    EXPECT_EQ(text(13), "x");
    click(5);
    // The log is cleared so that With only sees the tags from the second capture.
    fake.log.clear();
    type(5, 'x');
    EXPECT_EQ(text(5), "x");
    EXPECT_EQ(text(13), "");
    // The expected table is the factory table with key 5 given 'x' and key 13's 'c' removed. The
    // factory '5' is also gone, as the next check confirms.
    EXPECT_EQ(Settings_Vars::keyAsciiEquiv.Entries(), factoryWith({{5, 'x'}, {13, -1}}));
    EXPECT_EQ(*Settings_Vars::keyAsciiEquiv.Find('x'), 5); // the main window's lookup
    EXPECT_EQ(Settings_Vars::keyAsciiEquiv.Find('5'), nullptr);
    EXPECT_EQ(fake.With("tag 13 "), (std::vector<std::string>{"tag 13 "}));
    EXPECT_EQ(fake.With("tag 5 "), (std::vector<std::string>{"tag 5 x"}));
    // Keys that did not change are tagged again too, for example key 28 with TAB.
    EXPECT_EQ(fake.With("tag 28 "), (std::vector<std::string>{"tag 28 TAB"}));

    // The same code again: nothing moves, the tags are written all the same.
    const auto before = fieldTexts();
    fake.log.clear();
    type(5, 'x');
    EXPECT_EQ(fieldTexts(), before);
    // Capturing the same code a second time changes no field, yet it still writes all 39 tags.
    EXPECT_EQ(fake.With("tag ").size(), 39u);
}

TEST_F(EditorTest, shift_gives_capitals_and_shift_or_arrows_change_nothing) {
    KeyEquivContainer* editor = open();
    click(11);
    // Shift pressed and released on its own, and then the Left arrow, leave key 11's 'a' untouched
    // and write nothing to the log.
    QTest::keyPress(editor->efT(11), Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyRelease(editor->efT(11), Qt::Key_Shift, Qt::NoModifier);
    press(11, Qt::Key_Left);
    EXPECT_EQ(text(11), "a");
    EXPECT_TRUE(fake.log.empty());
    // With Shift held the code is the capital 'A', which replaces 'a' on key 11.
    type(11, 'A', Qt::ShiftModifier);
    EXPECT_EQ(text(11), "A");
    EXPECT_EQ(*Settings_Vars::keyAsciiEquiv.Find('A'), 11);
    EXPECT_EQ(Settings_Vars::keyAsciiEquiv.Find('a'), nullptr);
}

TEST_F(EditorTest, space_and_unnamed_characters_are_refused_with_their_boxes) {
    open();
    click(4);
    const Entries table = Settings_Vars::keyAsciiEquiv.Entries();
    // Space gets its own stop box with an explanation. bError stays false, so the refusal is not
    // treated as a calculator error.
    press(4, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(
        fake.log,
        (std::vector<std::string>{
            "stopbox |The Space Key is not allowed.\nIt is used for spoken feedback, if it is enabled."}));
    EXPECT_FALSE(Global_Variables::bError);
    fake.log.clear();
    // é, the text "\x03" and F5 each produce one "Key not allowed" box. The auto-repeated F5 event
    // produces none, so four key events give three boxes.
    press(4, Qt::Key_Eacute, QStringLiteral("\u00e9"));
    press(4, Qt::Key_unknown, QStringLiteral("\x03"));
    press(4, Qt::Key_F5);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, QString(), true); // held: said once
    QApplication::sendEvent(window->kbdEquiv()->efT(4), &repeat);
    EXPECT_EQ(fake.log, (std::vector<std::string>{"box Key not allowed ", "box Key not allowed ",
                                                  "box Key not allowed "}));
    // After all the refusals the field still shows "4" and the table is exactly as it was before.
    EXPECT_EQ(text(4), "4");
    EXPECT_EQ(Settings_Vars::keyAsciiEquiv.Entries(), table);
}

TEST_F(EditorTest, backspace_return_escape_and_delete_are_captured_not_acted_on) {
    open();
    const std::pair<Qt::Key, const char*> keys[] = {{Qt::Key_Backspace, "\u2190"},
                                                    {Qt::Key_Return, "\u2B90"},
                                                    {Qt::Key_Escape, "ESC"},
                                                    {Qt::Key_Delete, "DEL"}};
    // Each key is captured into its own field, 0 through 3, and must show the name listed beside
    // it.
    int field = 0;
    for (const auto& [key, name] : keys) {
        SCOPED_TRACE(name);
        click(field);
        QTest::keyClick(window->kbdEquiv()->efT(field), key);
        EXPECT_EQ(text(field), name);
        EXPECT_TRUE(window->isVisible()); // Return and Escape in a field do not close the window
        ++field;
    }
    // Backspace and Return were the factory codes of keys 29 and 30, so capturing them elsewhere
    // empties those two fields.
    EXPECT_EQ(text(29), ""); // Backspace left the back-arrow key
    EXPECT_EQ(text(30), ""); // Return left ENTER
}

TEST_F(EditorTest, only_a_clicked_field_takes_keys_and_tab_moves_on) {
    KeyEquivContainer* editor = open();
    const Entries table = Settings_Vars::keyAsciiEquiv.Entries();
    // Before any click, focus sits on the group box, so '7' reaches no field.
    QTest::keyClick(window->focusWidget(), '7');
    EXPECT_EQ(Settings_Vars::keyAsciiEquiv.Entries(), table);
    EXPECT_EQ(fieldTexts(), std::vector<std::string>(std::begin(kFactoryNames), std::end(kFactoryNames)));

    // Entering a field shows a pointing-hand cursor, and leaving it restores the arrow.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(editor->efT(30), &enter);
    EXPECT_EQ(editor->efT(30)->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(editor->efT(30), &leave);
    EXPECT_EQ(editor->efT(30)->cursor().shape(), Qt::ArrowCursor);

    click(30);
    EXPECT_EQ(editor->selectedKey(), 30);
    EXPECT_FALSE(editor->keySelect()->isHidden());
    // The frame is field 30's rectangle (306,210,46,20) grown by 2 pixels on each side, which
    // gives (304,208,50,24).
    EXPECT_EQ(editor->keySelect()->geometry(), QRect(304, 208, 50, 24));
    // Beneath every field: created before them among the editor's children.
    const QObjectList& children = editor->children();
    EXPECT_LT(children.indexOf(editor->keySelect()), children.indexOf(editor->efT(30)));
    // The keyboard canvas comes before the frame among the children, so the stacking order is
    // canvas, then frame, then fields.
    EXPECT_LT(children.indexOf(editor->keyboard()), children.indexOf(editor->keySelect()));

    // Tab is not captured here. It moves focus to ClrClear, and field 30 keeps both its text and
    // its selection.
    QTest::keyClick(editor->efT(30), Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget(), editor->ClrClear());
    EXPECT_EQ(text(30), "\u2B90");
    EXPECT_EQ(editor->selectedKey(), 30);
}

TEST_F(EditorTest, clear_key_removes_only_the_selected_code_and_leaves_the_help_tag) {
    KeyEquivContainer* editor = open();
    // With nothing selected, ClrClear removes nothing, and the factory table keeps its 39 entries.
    QTest::mouseClick(editor->ClrClear(), Qt::LeftButton); // nothing selected yet
    EXPECT_EQ(Settings_Vars::keyAsciiEquiv.size(), 39u);
    EXPECT_EQ(fieldTexts(), std::vector<std::string>(std::begin(kFactoryNames), std::end(kFactoryNames)));

    // Adding 'Q' makes 40 entries. Clearing key 12 removes only its shown code 'b', bringing the
    // count back to 39, and 'Q' stays.
    Settings_Vars::keyAsciiEquiv.Set('Q', 12); // a second code on key 12, not shown
    click(12);
    QTest::mouseClick(editor->ClrClear(), Qt::LeftButton);
    EXPECT_EQ(text(12), "");
    EXPECT_EQ(Settings_Vars::keyAsciiEquiv.Find('b'), nullptr);
    EXPECT_EQ(*Settings_Vars::keyAsciiEquiv.Find('Q'), 12);
    // A second clear finds no shown code on key 12. The hidden 'Q' keeps the count at 39, while
    // assignedCodes marks key 12 with -1.
    QTest::mouseClick(editor->ClrClear(), Qt::LeftButton);
    EXPECT_EQ(text(12), "");
    EXPECT_EQ(Settings_Vars::keyAsciiEquiv.size(), 39u);
    EXPECT_EQ(editor->assignedCodes()[12], -1);
    EXPECT_TRUE(fake.log.empty()); // help tags untouched until the next accepted key
}

TEST_F(EditorTest, an_empty_table_captures_into_a_table_of_one) {
    Settings_Vars::keyAsciiEquiv.clear();
    open();
    // An empty table shows 39 empty fields.
    EXPECT_EQ(fieldTexts(), std::vector<std::string>(39));
    click(20);
    type(20, 's');
    // The single capture leaves exactly one entry, and key 0 is still tagged, with an empty name.
    EXPECT_EQ(Settings_Vars::keyAsciiEquiv.Entries(), (Entries{{'s', 20}}));
    EXPECT_EQ(fake.With("tag 20 "), (std::vector<std::string>{"tag 20 s"}));
    EXPECT_EQ(fake.With("tag 0 "), (std::vector<std::string>{"tag 0 "}));
}

TEST_F(EditorTest, defaults_refill_the_fields_and_keep_the_selection) {
    KeyEquivContainer* editor = open();
    click(3);
    type(3, 'w');
    fake.log.clear();
    // Defaults refills every field with the factory names. The selection on key 3 and its frame
    // stay, and no tags are written.
    QTest::mouseClick(window->findChild<QPushButton*>("buDefault"), Qt::LeftButton);
    EXPECT_EQ(fieldTexts(), std::vector<std::string>(std::begin(kFactoryNames), std::end(kFactoryNames)));
    EXPECT_EQ(editor->selectedKey(), 3);
    EXPECT_FALSE(editor->keySelect()->isHidden());
    EXPECT_TRUE(fake.log.empty());
}

// A missing picture leaves the canvas cleared, and a picture of any size fills it exactly.
TEST_F(EditorTest, the_canvas_shows_the_keyboard_picture_stretched_or_stays_cleared) {
    QTemporaryDir folder;
    // The resource folder points at an empty temporary directory, so the picture KxNxN cannot be
    // found. Missing names are collected in reported, and FakeShell records any boxes.
    TarvoTest::ResourceFolderScope scope(folder.path());
    QStringList reported;
    Tarvo::Resources::setMissingReport([&reported](const QStringList& names) { reported << names; });
    TarvoTest::FakeShell shell;
    KeyEquivContainer* editor = open();
    // Grabs the canvas and samples three pixels: its top-left corner, the middle of its top edge,
    // and its bottom-right corner (599,239).
    const auto pixels = [editor] {
        const QImage canvas = editor->keyboard()->grab().toImage();
        EXPECT_EQ(canvas.size(), QSize(600, 240));
        std::vector<QColor> out;
        for (const QPoint& p : {QPoint(0, 0), QPoint(300, 5), QPoint(599, 239)})
            out.push_back(canvas.pixelColor(p));
        return out;
    };
    // The canvas is painted twice, and both times shows the uniform 0x46 grey.
    EXPECT_EQ(pixels(), std::vector<QColor>(3, QColor(0x46, 0x46, 0x46)));
    EXPECT_EQ(pixels(), std::vector<QColor>(3, QColor(0x46, 0x46, 0x46)));
    EXPECT_TRUE(shell.boxes.empty()); // no failure box at any repaint
    QCoreApplication::processEvents();
    // After pending events run, KxNxN is reported missing at most once, however many repaints
    // happened.
    EXPECT_LE(reported.count(QStringLiteral("KxNxN")), 1);

    // A 100×30 green picture is saved under the expected name. After update, all three samples are
    // green, so the picture is stretched to 600×240.
    QImage small(100, 30, QImage::Format_ARGB32);
    small.fill(QColor(20, 160, 60));
    ASSERT_TRUE(small.save(folder.path() + QStringLiteral("/KxNxN.png")));
    editor->keyboard()->update();
    EXPECT_EQ(pixels(), std::vector<QColor>(3, QColor(20, 160, 60)));
}

// With the real face installed as start-up installs it: the editor shows the face's keyboard
// picture and a capture sets the face keys' help tags.
TEST_F(FaceFixture, settings_window_draws_on_the_face_and_names_its_keys) {
    // The face is installed both as objCalc and as the face access before the window opens.
    Global_Variables::objCalc = face.get();
    Tarvo::setFaceAccess(face.get());
    QPointer<SettingsWindow> window = SettingsWindow::showInstance();
    KeyEquivContainer* editor = window->kbdEquiv();
    const QImage canvas = editor->keyboard()->grab().toImage();
    // Key 5's centre (1787, 810) on the face is (446, 92) on the quarter-size picture.
    EXPECT_EQ(canvas.pixelColor(446, 92), FaceTest::keyColour(FaceTest::KxNxN, 5));

    // The tooltip "old" is set first so the check below proves the capture overwrote it.
    face->Key(5)->setToolTip(QStringLiteral("old"));
    QTest::mouseClick(editor->efT(5), Qt::LeftButton);
    QTest::keyClick(editor->efT(5), 'x');
    EXPECT_EQ(face->Key(5)->toolTip(), QStringLiteral("x"));
    // Keys the capture did not touch, such as 13 and 28, receive their factory names as tooltips.
    EXPECT_EQ(face->Key(13)->toolTip(), QStringLiteral("c"));
    EXPECT_EQ(face->Key(28)->toolTip(), QStringLiteral("TAB"));

    window->close();
    // Closing the window followed by the deferred deletions must destroy it, which the QPointer
    // observes by becoming null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// The refusal is the shell's plain box, not its failure box.
TEST_F(EditorTest, a_refused_key_shows_in_the_shells_plain_box) {
    // The FakeShell records each box along with its kind. A single refused é must give exactly one
    // Plain box.
    TarvoTest::FakeShell shell;
    open();
    click(4);
    press(4, Qt::Key_Eacute, QStringLiteral("\u00e9"));
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0],
              (TarvoTest::FakeShell::Box{TarvoTest::FakeShell::Box::Kind::Plain, "Key not allowed "}));
}
