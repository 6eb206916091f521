/*
 * GUI tests of TapeContainer, the paper tape window, driven through its real buttons and list. The
 * TapeGui fixture takes the singleton, sizes it to 250 by 720 and spies on viewTickChanged. Its
 * open calls Event_Open and then clears the fake sound log, so each test sees only the sounds it
 * causes. Tests typically write PaperData.txt into the fixture's folder, open, print rows with
 * PrintKey, and close with Event_Close, which saves. They then read the file back alongside the
 * boxes and sounds the fakes recorded. Settings_Vars::bTrace, Global_Variables::bPrint and
 * bWinTape are shared globals that steer opening and closing; ParseTapeText and a read-only folder
 * helper are tested alongside.
 */
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "tape/TapeContainer.h"
#include "tape/TapeFile.h"
#include "tape/buToolMaster.h"
#include "face/Resources.h"
#include "tests/gui/PanelTestSupport.h"
#include "tests/gui/ResourceFolders.h"
#include "tests/support/Keys.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Rows = std::vector<Tarvo::TapeLine>;

class TapeGui : public TarvoTest::PanelTest {
protected:
    // The spy is made here and dropped in TearDown before the base teardown, so each test counts
    // only the ticks it caused.
    void SetUp() override {
        PanelTest::SetUp();
        tape = TapeContainer::getInstance();
        tape->resize(250, 720);
        ticks = std::make_unique<QSignalSpy>(tape, &TapeContainer::viewTickChanged);
    }
    // Resetting bWinTape after hiding means the next test's opening starts from a hidden window
    // unless it sets the flag itself.
    void TearDown() override {
        tape->hide();
        Global_Variables::bWinTape = false;
        QCoreApplication::processEvents(); // a box still queued is this test's
        ticks.reset();
        PanelTest::TearDown();
    }
    // Clearing the log after Event_Open keeps any sound made by opening out of each test's
    // expected sound lists.
    void open() {
        tape->Event_Open();
        fake.log.clear();
    }
    // Copies the tape's rows into a vector, so whole tapes compare against literal Rows.
    Rows rows() const {
        Rows out;
        for (qsizetype r = 0; r < tape->rows().size(); ++r) out.push_back(tape->rows().at(r));
        return out;
    }
    void writeFile(const QByteArray& bytes) { writeFile("PaperData.txt", bytes); }
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as "<missing>". A missing file therefore never compares
    // equal to an empty saved file.
    QByteArray readFile(const QString& name = "PaperData.txt") {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    TapeContainer* tape = nullptr;
    std::unique_ptr<QSignalSpy> ticks;
};

// Darkness of the button's middle, away from the title.
int shade(buToolMaster* b) { return b->grab().toImage().pixelColor(b->width() / 2, 3).value(); }

// Each case holds a pointer to one of the four button getters and the sounds a press must play.
// Print Display plays TypeReturn.wav twice on press, the others Click.wav once. For every button:
// press must set down and lower the middle's brightness by more than 30. Release must add
// ClickUp.wav, clear down and restore the exact brightness measured before the press.
TEST_F(TapeGui, each_button_sounds_on_press_and_release_and_darkens_only_while_held) {
    struct Row {
        buToolMaster* (TapeContainer::*button)() const;
        std::vector<std::string> pressSounds;
    };
    const Row table[] = {
        {&TapeContainer::buClear, {"Click.wav"}},
        {&TapeContainer::buCopy, {"Click.wav"}},
        {&TapeContainer::buPrintDsp, {"TypeReturn.wav", "TypeReturn.wav"}},
        {&TapeContainer::buTrace, {"Click.wav"}},
    };
    open();
    tape->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tape));
    for (const Row& r : table) {
        buToolMaster* b = (tape->*r.button)();
        SCOPED_TRACE(b->objectName().toStdString());
        fake.log.clear();
        const int up = shade(b);
        QTest::mousePress(b, Qt::LeftButton);
        EXPECT_EQ(sounds(), r.pressSounds);
        EXPECT_TRUE(b->down);
        EXPECT_LT(shade(b), up - 30);
        QTest::mouseRelease(b, Qt::LeftButton);
        std::vector<std::string> all = r.pressSounds;
        all.push_back("ClickUp.wav");
        EXPECT_EQ(sounds(), all);
        EXPECT_FALSE(b->down);
        EXPECT_EQ(shade(b), up);
    }
}

// Moving the held mouse 20 pixels past the button's right edge clears down with no release event.
TEST_F(TapeGui, dragging_off_a_held_button_lifts_it) {
    open();
    tape->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tape));
    buToolMaster* b = tape->buCopy();
    QTest::mousePress(b, Qt::LeftButton);
    ASSERT_TRUE(b->down);
    QTest::mouseMove(b, QPoint(b->width() + 20, 5));
    EXPECT_FALSE(b->down);
}

// Layout traced at h = 720: the background starts one pixel above the top and is h + 1 high; the
// list starts at 20, below the labels, and is 650 high. The four buttons are 50 by 30 at y = 680,
// spaced 60 apart from x = 10. At every height only the list's height and the buttons' y change.
TEST_F(TapeGui, controls_follow_the_height_the_window_gives) {
    tape->show(); // a hidden widget hears of its new size only when shown
    for (int h : {420, 720, 1000}) {
        SCOPED_TRACE(h);
        tape->resize(250, h);
        const std::pair<const char*, QRect> rects[] = {
            {"bckRect", {0, -1, 250, h + 1}},     {"lbList", {5, 20, 240, h - 70}},
            {"buPrintDsp", {10, h - 40, 50, 30}}, {"buTrace", {70, h - 40, 50, 30}},
            {"buCopy", {130, h - 40, 50, 30}},    {"buClear", {190, h - 40, 50, 30}},
            {"lblKeystroke", {5, 0, 120, 20}},    {"lblDisplay", {125, 0, 120, 20}},
        };
        for (const auto& [name, rect] : rects)
            EXPECT_EQ(tape->findChild<QWidget*>(name)->geometry(), rect) << name;
    }
    // Typed keys stay with the calculator's key field.
    for (QWidget* w : tape->findChildren<QWidget*>())
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();
}

// For both starting values, Event_Open copies bTrace into bPrint and into the Trace button's
// bSelect. Each click flips all three together, so a second click restores the start.
TEST_F(TapeGui, trace_twice_returns_setting_look_and_printing) {
    for (bool start : {false, true}) {
        SCOPED_TRACE(start);
        Settings_Vars::bTrace = start;
        open();
        EXPECT_EQ(Global_Variables::bPrint, start);
        EXPECT_EQ(tape->buTrace()->bSelect, start);
        QTest::mouseClick(tape->buTrace(), Qt::LeftButton);
        EXPECT_EQ(Settings_Vars::bTrace, !start);
        EXPECT_EQ(tape->buTrace()->bSelect, !start);
        EXPECT_EQ(Global_Variables::bPrint, !start);
        QTest::mouseClick(tape->buTrace(), Qt::LeftButton);
        EXPECT_EQ(Settings_Vars::bTrace, start);
        EXPECT_EQ(tape->buTrace()->bSelect, start);
        EXPECT_EQ(Global_Variables::bPrint, start);
    }
}

// Copy joins cells with a tab and rows with a lone CR, no LF. Empty cells still give their tab,
// and an empty tape replaces "before" with empty text. Copying never changes the rows.
TEST_F(TapeGui, copy_joins_rows_with_a_lone_carriage_return) {
    struct Row {
        Rows tapeRows;
        QByteArray clipboard;
    };
    const Row table[] = {
        {{}, ""},
        {{{"k1", "d1"}}, "k1\td1"},
        {{{"k1", "d1"}, {"k2", "d2"}}, "k1\td1\rk2\td2"},
        {{{"", ""}, {"2 \xC3\xB7", " 0.50"}}, "\t\r2 \xC3\xB7\t 0.50"},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.clipboard.toStdString());
        open();
        // PrintKey takes std::string, so the QString cells are converted back before printing.
        for (const auto& [k, d] : r.tapeRows) tape->PrintKey(k.toStdString(), d.toStdString());
        QGuiApplication::clipboard()->setText("before");
        QTest::mouseClick(tape->buCopy(), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), r.clipboard);
        EXPECT_EQ(rows(), r.tapeRows);
    }
}

// With bPrint false, PrintKey still appends and plays TypeReturn.wav, including for an empty row:
// 61 rows, 61 sounds. After the event loop runs, the scroll bar sits at its nonzero maximum, and
// the viewport's bottom pixel row belongs to row 60, the newest. Clear then leaves no rows.
TEST_F(TapeGui, print_key_appends_whatever_printing_says_and_shows_the_newest_row) {
    open();
    Global_Variables::bPrint = false;
    for (int i = 0; i < 60; ++i) tape->PrintKey("k" + std::to_string(i), "");
    tape->PrintKey("", "");
    QCoreApplication::processEvents(); // the list scrolls once the loop turns
    EXPECT_EQ(rows().back(), (Tarvo::TapeLine{"", ""}));
    EXPECT_EQ(tape->rows().size(), 61);
    EXPECT_EQ(sounds(), std::vector<std::string>(61, "TypeReturn.wav"));
    QTableView* list = tape->lbList();
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(list->rowAt(list->viewport()->height() - 1), 60);
    QTest::mouseClick(tape->buClear(), Qt::LeftButton);
    EXPECT_EQ(tape->rows().size(), 0);
}

// In run mode Print Display ends the typed entry, turning bEdit off and bLift on, and logs one
// row. In program mode the row's key cell is dspLine as set, with the same display cell.
TEST_F(TapeGui, print_ends_an_entry_in_run_mode_and_logs_the_line_in_program_mode) {
    open();
    TarvoTest::Type("12.5");
    ASSERT_TRUE(Calculator::bEdit);
    QTest::mouseClick(tape->buPrintDsp(), Qt::LeftButton);
    EXPECT_FALSE(Calculator::bEdit);
    EXPECT_TRUE(Calculator::bLift);
    EXPECT_EQ(rows(), (Rows{{"X = +12.50", "L"}}));

    Calculator::bPrgMode = true;
    Calculator::dspLine = " 001-    36";
    QTest::mouseClick(tape->buPrintDsp(), Qt::LeftButton);
    EXPECT_EQ(rows().back(), (Tarvo::TapeLine{" 001-    36", "L"}));
}

// The reader's rules, one case each: no tab puts everything in the key; a blank line gives two
// empty cells; text past a second tab is dropped; CRLF loses its CR; a last line without a newline
// still counts; a lone CR inside a line stays in the cell.
TEST(TapeFile, lines_read_as_the_writer_writes_them) {
    struct Row {
        const char* name;
        const char* text;
        Rows rows;
    };
    const Row table[] = {
        {"empty_file", "", {}},
        {"two_fields", "k\td\n", {{"k", "d"}}},
        {"no_tab_is_all_keystroke", "abc\n", {{"abc", ""}}},
        {"empty_line_is_two_empty_cells", "a\tb\n\nc\td\n", {{"a", "b"}, {"", ""}, {"c", "d"}}},
        {"past_a_second_tab_is_dropped", "a\tb\tc\n", {{"a", "b"}}},
        {"crlf_loses_the_cr", "a\tb\r\nc\r\n", {{"a", "b"}, {"c", ""}}},
        {"last_line_without_end", "a\tb\nc\td", {{"a", "b"}, {"c", "d"}}},
        {"lone_cr_inside_stays", "a\rb\tc\n", {{"a\rb", "c"}}},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Tarvo::ParseTapeText(QString::fromUtf8(r.text)), r.rows);
    }
}

// Opening reads the old file and emits tick true. Closing saves, turns bPrint off and emits tick
// false. The file holds one "key tab display newline" line per row, blank rows as "\t\n".
// Reopening gives the written rows back with no box.
TEST_F(TapeGui, file_round_trip_through_close_and_open) {
    writeFile("old\tfile\n");
    open();
    EXPECT_EQ(rows(), (Rows{{"old", "file"}}));
    EXPECT_EQ(ticks->takeFirst().at(0).toBool(), true);
    const Rows written = {{"2 ENTER", " 2.00"}, {"", ""}, {"\xE2\x86\x92STOP", ""}, {"x", "y z"}};
    tape->clearRows();
    for (const auto& [k, d] : written) tape->PrintKey(k.toStdString(), d.toStdString());
    Global_Variables::bPrint = true;
    tape->Event_Close();
    EXPECT_FALSE(Global_Variables::bPrint);
    EXPECT_EQ(ticks->takeFirst().at(0).toBool(), false);
    EXPECT_EQ(readFile(), QByteArray("2 ENTER\t 2.00\n\t\n\xE2\x86\x92STOP\t\nx\ty z\n"));
    open();
    EXPECT_EQ(rows(), written);
    EXPECT_TRUE(boxes().empty());
}

// A cleared tape saves a file of zero bytes rather than leaving the old content.
TEST_F(TapeGui, cleared_tape_saves_an_empty_file) {
    writeFile("a\tb\n");
    open();
    QTest::mouseClick(tape->buClear(), Qt::LeftButton);
    tape->Event_Close();
    EXPECT_EQ(readFile(), QByteArray());
}

// A folder at the file's name cannot be read. With bWinTape true the read happens inside
// Event_Open, so the box, naming the full path, comes at once. Opening still copies trace into
// bPrint and the Trace button, emits one tick and starts empty. At close the folder moves to
// PaperData.unreadable.txt, and the new row is saved under the old name without a second box.
TEST_F(TapeGui, unreadable_file_is_reported_once_opening_goes_on_and_it_is_kept_aside) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("PaperData.txt"));
    Settings_Vars::bTrace = true;
    Global_Variables::bWinTape = true; // shown from the start: read, and told, at opening
    tape->Event_Open();
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "box Error Loading Paper Tape content\r\r'PaperData.txt' could not be read: '" +
                           file("PaperData.txt").toStdString() +
                           "' is not a regular file.\rIt is set aside at quit; the tape starts empty."});
    EXPECT_TRUE(Global_Variables::bPrint);
    EXPECT_TRUE(tape->buTrace()->bSelect);
    ASSERT_EQ(ticks->size(), 1);
    EXPECT_TRUE(rows().empty());
    tape->PrintKey("new", "row");
    tape->Event_Close();
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(QFileInfo(file("PaperData.unreadable.txt")).isDir());
    EXPECT_EQ(readFile(), QByteArray("new\trow\n"));
}

// One million newlines would be one million empty rows, which the row limit refuses with the same
// kind of box. At close the whole file moves aside byte for byte, and the empty tape saves an
// empty file.
TEST_F(TapeGui, a_file_of_too_many_rows_is_refused_like_an_unreadable_one) {
    writeFile(QByteArray(1'000'000, '\n'));
    Global_Variables::bWinTape = true;
    tape->Event_Open();
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "box Error Loading Paper Tape content\r\r'PaperData.txt' could not be read: it "
                           "holds 1000000 rows or more.\rIt is set aside at quit; the tape starts empty."});
    EXPECT_EQ(tape->rows().size(), 0);
    tape->Event_Close();
    EXPECT_EQ(readFile("PaperData.unreadable.txt").size(), 1'000'000);
    EXPECT_EQ(readFile(), QByteArray());
}

// Printing kTapeKeptRows rows fills the tape. The next print drops the kTapeDroppedRows oldest
// first, then appends. With D dropped, the first row's key is the number D and the size is
// kTapeKeptRows - D + 1.
TEST_F(TapeGui, a_tape_printing_without_end_keeps_its_newest_rows_within_bounds) {
    for (int i = 0; i < Tarvo::kTapeKeptRows; ++i) tape->PrintKey(std::to_string(i), "");
    EXPECT_EQ(tape->rows().size(), Tarvo::kTapeKeptRows);
    tape->PrintKey("newest", "row");
    const int kept = Tarvo::kTapeKeptRows - Tarvo::kTapeDroppedRows + 1;
    ASSERT_EQ(tape->rows().size(), kept);
    EXPECT_EQ(tape->rows().at(0).key, QString::number(Tarvo::kTapeDroppedRows));
    EXPECT_EQ(tape->rows().at(kept - 1).key, "newest");
}

// The name is taken by whatever has it, a link that leads nowhere too.
TEST_F(TapeGui, a_copy_set_aside_earlier_is_never_deleted_by_the_next_one) {
    // Each pass first removes what the previous pass left. A regular file or a dangling link
    // already at PaperData.unreadable.txt must stay as it was; the newly unreadable folder is set
    // aside as PaperData.unreadable-2.txt instead.
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a link that leads nowhere at its name" : "a copy at its name");
        QFile::remove(file("PaperData.unreadable.txt"));
        QFile::remove(file("PaperData.txt"));
        QDir(file("PaperData.unreadable-2.txt")).removeRecursively();
        if (dangling) ASSERT_TRUE(QFile::link("nowhere", file("PaperData.unreadable.txt")));
        else writeFile("PaperData.unreadable.txt", "older\tkept\n");
        ASSERT_TRUE(QDir(folder.path()).mkdir("PaperData.txt"));
        Global_Variables::bWinTape = true;
        tape->Event_Open();
        tape->Event_Close();
        if (dangling) EXPECT_TRUE(QFileInfo(file("PaperData.unreadable.txt")).isSymLink());
        else EXPECT_EQ(readFile("PaperData.unreadable.txt"), QByteArray("older\tkept\n"));
        EXPECT_TRUE(QFileInfo(file("PaperData.unreadable-2.txt")).isDir());
        EXPECT_EQ(readFile(), QByteArray());
    }
}

// A tape hidden at opening reads its file only when it is first shown or its rows are first
// needed, and a quit before that leaves the file exactly as it was, however it is written.
TEST_F(TapeGui, a_hidden_tape_reads_its_file_when_first_needed_and_a_quit_before_leaves_it_untouched) {
    // The old file is read by nothing, since the tape opens hidden. The new file written after
    // opening is seen only by a later, deferred read. Never shown, close leaves its bytes
    // untouched, CRLF and third field included. Shown, or printed to while hidden, the deferred
    // read parses it and close rewrites it in saved form, so the bytes differ. Tick false comes at
    // every close.
    const QByteArray file = "a\tb\r\nc\td\te\n";
    const Rows parsed = {{"a", "b"}, {"c", "d"}};
    struct Row {
        const char* name;
        std::function<void(TapeContainer*)> use; // null: never shown nor asked
        bool rewritten;
    };
    const Row table[] = {
        {"never shown", nullptr, false},
        {"shown", [](TapeContainer* t) { t->show(); }, true},
        {"printed while hidden", [](TapeContainer* t) { t->PrintKey("p", "q"); }, true},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        writeFile("old\tfile\n");
        open();
        writeFile(file); // after the opening: only a deferred read sees it
        if (r.use) {
            r.use(tape);
            Rows expected = parsed;
            if (std::string(r.name) == "printed while hidden") expected.push_back({"p", "q"});
            EXPECT_EQ(rows(), expected);
        }
        tape->Event_Close();
        EXPECT_EQ(ticks->last().at(0).toBool(), false);
        if (r.rewritten) EXPECT_NE(readFile(), file);
        else EXPECT_EQ(readFile(), file);
        tape->hide();
    }
    EXPECT_TRUE(boxes().empty());
}

// A tape hidden at opening, as the main window hides it, makes its list and buttons only when
// shown; what it printed meanwhile is all there, the newest row in view.
TEST_F(TapeGui, a_tape_hidden_at_opening_makes_its_widgets_when_first_shown) {
    // A local subclass gives a new TapeContainer apart from the getInstance singleton. Its widgets
    // are checked before its first show and after it.
    struct FreshTape : TapeContainer {};
    FreshTape fresh;
    fresh.resize(250, 720);
    fresh.hide();
    fresh.Event_Open();
    for (int i = 0; i < 100; ++i) fresh.PrintKey("k", std::to_string(i));
    QCoreApplication::processEvents();
    EXPECT_EQ(fresh.findChild<QTableView*>(), nullptr);
    EXPECT_EQ(fresh.findChild<buToolMaster*>(), nullptr);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    QTableView* list = fresh.findChild<QTableView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(fresh.findChildren<buToolMaster*>().size(), 4);
    ASSERT_EQ(list->model()->rowCount(), 100);
    const QRect newest = list->visualRect(list->model()->index(99, 1));
    EXPECT_TRUE(list->viewport()->rect().contains(newest.center()));
    EXPECT_EQ(list->model()->index(99, 1).data().toString(), "99");
}

// The unreadable file's box comes when the tape is first shown, from the event loop; a tape
// never shown says nothing and leaves the file where it is.
TEST_F(TapeGui, an_unreadable_file_is_told_when_the_hidden_tape_is_first_shown) {
    // Hidden opening and close without showing: no box, the folder stays at its name and nothing
    // is set aside. Shown the second time, the box is not raised inside show; it appears only once
    // the event loop runs.
    ASSERT_TRUE(QDir(folder.path()).mkdir("PaperData.txt"));
    open();
    tape->Event_Close();
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(QFileInfo::exists(file("PaperData.unreadable.txt")));
    EXPECT_TRUE(QFileInfo(file("PaperData.txt")).isDir());

    open();
    tape->show();
    EXPECT_TRUE(boxes().empty()) << "not from inside the show";
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(
        boxes()[0].starts_with("box Error Loading Paper Tape content\r\r'PaperData.txt' could not be read"));
    EXPECT_TRUE(rows().empty());
    tape->PrintKey("new", "row");
    tape->Event_Close();
    EXPECT_TRUE(QFileInfo(file("PaperData.unreadable.txt")).isDir());
    EXPECT_EQ(readFile(), QByteArray("new\trow\n"));
}

// Read at opening or later, a long tape keeps the same rows, sheds the same rows to the archive
// at its first print and writes the same file at the quit.
TEST_F(TapeGui, a_long_tape_read_late_trims_and_saves_as_one_read_at_opening) {
    // The file holds kTapeKeptRows + 5 rows, more than a full tape keeps, yet all are loaded. The
    // first print trims into PaperData.archive.txt. The pass shown from the start and the pass
    // shown later must write identical tape and archive files, with the archive beginning at row
    // 0.
    QByteArray longFile;
    for (int i = 0; i < Tarvo::kTapeKeptRows + 5; ++i)
        longFile += QByteArray::number(i) + "\t" + QByteArray::number(i % 7) + "\n";
    std::vector<std::pair<QByteArray, QByteArray>> results; // tape file, archive
    for (const bool shownFromStart : {true, false}) {
        SCOPED_TRACE(shownFromStart);
        QFile::remove(file("PaperData.archive.txt"));
        writeFile(longFile);
        Global_Variables::bWinTape = shownFromStart;
        open();
        if (!shownFromStart) tape->show();
        EXPECT_EQ(tape->rows().size(), Tarvo::kTapeKeptRows + 5);
        EXPECT_EQ(tape->rows().at(0), (Tarvo::TapeLine{"0", "0"}));
        tape->PrintKey("last", "row");
        tape->Event_Close();
        results.emplace_back(readFile(), readFile("PaperData.archive.txt"));
        tape->hide();
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_TRUE(results[1].first.endsWith("last\trow\n"));
    EXPECT_TRUE(results[1].second.startsWith("0\t0\n"));
}

// Makes the folder refuse new files, for root too where the file system allows it.
struct ReadOnlyFolder {
    // Clears the owner's write permission. If a probe file can still be made, it tries chattr +i
    // and records success so the destructor can undo it.
    explicit ReadOnlyFolder(const QString& path) : path_(path) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!refuses() && QProcess::execute("chattr", {"+i", path}) == 0) immutable_ = true;
    }
    // Lifts the immutable flag first when it was set, then restores owner write, so the fixture's
    // folder can be cleaned up.
    ~ReadOnlyFolder() {
        if (immutable_) QProcess::execute("chattr", {"-i", path_});
        QFile::setPermissions(path_,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Tries to create a file named probe in the folder, removing it at once when creation
    // succeeds.
    bool refuses() const {
        QFile probe(QDir(path_).filePath("probe"));
        if (!probe.open(QIODevice::WriteOnly)) return true;
        probe.remove();
        return false;
    }
    QString path_;
    bool immutable_ = false;
};

// The save inside the read-only scope fails. Exactly one box appears, the old file keeps its
// bytes, bPrint stays true and no tick is emitted, unlike a successful close. The test skips when
// the file system still accepts writes.
TEST_F(TapeGui, failing_save_keeps_the_old_file_whole_and_reports_once) {
    writeFile("old\trow\n");
    open();
    tape->PrintKey("new", "row");
    Global_Variables::bPrint = true;
    ticks->clear();
    {
        ReadOnlyFolder readOnly(folder.path());
        if (!readOnly.refuses()) GTEST_SKIP() << "this file system lets every write through";
        tape->Event_Close();
    }
    EXPECT_EQ(boxes(), std::vector<std::string>{"box Error Saving Paper Tape content"});
    EXPECT_EQ(readFile(), QByteArray("old\trow\n"));
    EXPECT_TRUE(Global_Variables::bPrint);
    EXPECT_TRUE(ticks->isEmpty());
}

// With an empty resources folder the Copy button fills with the frame colour (150, 150, 150) and
// still draws. Three grabs with the event loop run between them give a single report, for buBlack.
// Selecting Trace needs buGreen, which comes as a second, separate report. No message box is
// shown.
TEST_F(TapeGui, missing_button_pictures_draw_fill_and_title_and_are_reported_once) {
    QTemporaryDir empty;
    TarvoTest::ResourceFolderScope scope(empty.path());
    std::vector<QStringList> reports;
    Tarvo::Resources::setMissingReport([&](const QStringList& names) { reports.push_back(names); });
    open();
    Settings_Vars::bTrace = false;
    for (int i = 0; i < 3; ++i) {
        const QImage image = tape->buCopy()->grab().toImage();
        EXPECT_EQ(image.pixelColor(2, 2), QColor(150, 150, 150)) << "the frame colour fill";
        QCoreApplication::processEvents();
    }
    tape->buTrace()->bSelect = true;
    tape->buTrace()->grab();
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], QStringList{"buBlack"});
    EXPECT_EQ(reports[1], QStringList{"buGreen"});
    EXPECT_TRUE(boxes().empty());
}

// At either height the paper reaches down to the buttons, which sit at the bottom with
// Trace lit while tracing.
TEST_F(TapeGui, screenshots_at_two_scales_show_the_paper_down_to_the_buttons) {
    // With generated pictures and trace on, a point 4 pixels inside the viewport's bottom-left
    // corner must lie within 60 pixels of the window's bottom and have the paper colour. The Trace
    // button's picture must be green-dominant by more than 60, and Print Display's dark, below
    // 100.
    TarvoTest::ResourceFolderScope scope(TarvoTest::generatedResources());
    Settings_Vars::bTrace = true;
    open();
    tape->PrintKey("2 ENTER", " 2.00");
    tape->PrintKey("3 \xC3\xB7", " 0.67");
    tape->PrintKey("\xE2\x86\x92STOP", "");
    for (int height : {720, 1000}) {
        SCOPED_TRACE(height);
        tape->resize(250, height);
        const QImage shot = TarvoTest::SaveScreenshot(*tape, height == 720 ? "tape-0.3" : "tape-0.5");
        EXPECT_EQ(shot.size(), QSize(250, height));
        const QWidget* paper = tape->lbList()->viewport();
        const QPoint paperFoot = paper->mapTo(tape, QPoint(4, paper->height() - 4));
        EXPECT_GT(paperFoot.y(), height - 60);
        EXPECT_EQ(shot.pixelColor(paperFoot), QColor(255, 255, 200));
        // Left of the title, above the middle of the button's picture.
        const auto onButton = [&](buToolMaster* b) {
            return b->mapTo(tape, QPoint(10, b->height() / 2 - 5));
        };
        EXPECT_GT(onButton(tape->buTrace()).y(), height - 40);
        const QColor trace = shot.pixelColor(onButton(tape->buTrace()));
        EXPECT_GT(trace.green(), trace.red() + 60) << trace.name().toStdString();
        const QColor print = shot.pixelColor(onButton(tape->buPrintDsp()));
        EXPECT_LT(print.value(), 100) << print.name().toStdString();
    }
    tape->resize(250, 720);
}

} // namespace
