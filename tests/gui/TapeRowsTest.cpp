/*
 * Tests the tape's row store and how much of a long text a table cell is given to draw. The
 * helpers turn a TapeRows store into a plain vector of TapeLine, or build a store from file bytes,
 * so table-driven cases can compare loading, saving, copying, removing and trimming against
 * literal rows. TapeShownText is checked on its own for where it cuts and where it places the
 * ellipsis. The TapeLongRow fixture then drives the real TapeContainer window. It shows that a row
 * of about two million characters draws exactly like a short one, yet stays whole in the clipboard
 * and in the saved file.
 */
#include "engine/Global_Variables.h"
#include "tape/TapeContainer.h"
#include "tape/TapeListModel.h"
#include "tape/TapeRows.h"
#include "tape/buToolMaster.h"
#include "tests/gui/PanelTestSupport.h"

#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<Tarvo::TapeLine>;

// Copies each row by index through size and at, so a store compares with EXPECT_EQ against a
// literal vector of rows.
Rows rowsOf(const Tarvo::TapeRows& store) {
    Rows out;
    for (qsizetype r = 0; r < store.size(); ++r) out.push_back(store.at(r));
    return out;
}

// Decodes the bytes as UTF-8 before load, so the multi-byte rows in the tables reach the store as
// the characters they encode.
Tarvo::TapeRows loaded(const QByteArray& fileText) {
    Tarvo::TapeRows store;
    store.load(QString::fromUtf8(fileText));
    return store;
}

TEST(TapeRows, a_file_loads_line_by_line_and_saves_as_it_loaded) {
    struct Row {
        const char* name;
        QByteArray file;
        Rows rows;
        QByteArray saved;
    };
    // Each case gives the file bytes, the rows they load to and the bytes a save writes. Traced on
    // the second case: "a\tb\r\n" loses its CR; the blank line becomes two empty cells; "c\td\te"
    // drops what follows the second tab; "last" without a newline is still a row with an empty
    // display. Save writes each row as key, tab, display, newline, so those rows come back as
    // "\t\n" and "last\t\n". An empty file gives no rows and no bytes.
    const Row table[] = {
        {"empty", "", {}, ""},
        {"lines_of_every_form",
         "a\tb\r\n\nc\td\te\nlast",
         {{"a", "b"}, {"", ""}, {"c", "d"}, {"last", ""}},
         "a\tb\n\t\nc\td\nlast\t\n"},
        {"empty_lines_only", "\n\n", {{"", ""}, {"", ""}}, "\t\n\t\n"},
        {"beyond_the_basic_plane",
         "\xE2\x86\x92STOP\t\xF0\x9F\x98\x80 2\n",
         {{"\xE2\x86\x92STOP", "\xF0\x9F\x98\x80 2"}},
         "\xE2\x86\x92STOP\t\xF0\x9F\x98\x80 2\n"},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        const Tarvo::TapeRows store = loaded(r.file);
        EXPECT_EQ(rowsOf(store), r.rows);
        // The store and ParseTapeText must agree on the same text, so loading and reading a file
        // never parse differently.
        EXPECT_EQ(rowsOf(store), Tarvo::ParseTapeText(QString::fromUtf8(r.file)));
        EXPECT_EQ(store.fileBytes(), r.saved);
        // Reloading the saved bytes must give the same rows, so one save and load changes nothing
        // more.
        EXPECT_EQ(rowsOf(loaded(store.fileBytes())), r.rows);
    }
}

TEST(TapeRows, removing_rows_leaves_the_others_whole_and_appends_go_on) {
    struct Row {
        const char* name;
        qsizetype first, count;
        const char* left;
    };
    // Each case starts from rows k0 to k3, removes count rows from first, then appends one row.
    // copyText joins cells with a tab and rows with a lone CR. The range is clipped to the rows
    // that exist: first 3 with count 5 removes only k3, first -1 with count 2 removes only k0, and
    // first 4 removes nothing. The append always lands after whatever is left.
    const Row table[] = {
        {"oldest_two", 0, 2, "k2\td2\rk3\td3\rnew\trow"},
        {"middle_two", 1, 2, "k0\td0\rk3\td3\rnew\trow"},
        {"past_the_end", 3, 5, "k0\td0\rk1\td1\rk2\td2\rnew\trow"},
        {"before_the_start", -1, 2, "k1\td1\rk2\td2\rk3\td3\rnew\trow"},
        {"none", 4, 1, "k0\td0\rk1\td1\rk2\td2\rk3\td3\rnew\trow"},
        {"all", 0, 4, "new\trow"},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        Tarvo::TapeRows store = loaded("k0\td0\nk1\td1\nk2\td2\nk3\td3\n");
        store.remove(r.first, r.count);
        store.append(u"new", u"row");
        EXPECT_EQ(store.copyText(), QString::fromUtf8(r.left));
    }
}

// One row below kTapeKeptRows, excessBeforeAppend is 0 because one more row still fits. Once that
// row fills the tape, it reports kTapeDroppedRows: a whole block to drop before the next append,
// not a single row.
TEST(TapeRows, a_full_tape_drops_a_block_of_its_oldest_rows_before_the_next) {
    Tarvo::TapeRows store;
    for (int i = 0; i < Tarvo::kTapeKeptRows - 1; ++i) store.append(u"2 ENTER", u" 2.00");
    EXPECT_EQ(store.excessBeforeAppend(), 0);
    store.append(u"2 ENTER", u" 2.00");
    EXPECT_EQ(store.excessBeforeAppend(), Tarvo::kTapeDroppedRows);
}

TEST(TapeShownText, a_cell_draws_at_most_the_start_of_a_long_text) {
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString ellipsis(QChar(0x2026));
    struct Row {
        const char* name;
        QString text;
        QString shown;
    };
    // Texts up to kTapeShownChars UTF-16 units are shown whole; longer ones are cut to that many
    // units plus the ellipsis. In the last case, the two-unit character in pair would straddle the
    // limit. The cut therefore moves back before it, giving kTapeShownChars - 1 units and the
    // ellipsis.
    const Row table[] = {
        {"short", "2 ENTER", "2 ENTER"},
        {"just_fits", QString(Tarvo::kTapeShownChars, 'x'), QString(Tarvo::kTapeShownChars, 'x')},
        {"one_more", QString(Tarvo::kTapeShownChars + 1, 'x'),
         QString(Tarvo::kTapeShownChars, 'x') + ellipsis},
        {"pair_not_split", QString(Tarvo::kTapeShownChars - 1, 'x') + pair + "yz",
         QString(Tarvo::kTapeShownChars - 1, 'x') + ellipsis},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Tarvo::TapeShownText(r.text), r.shown);
    }
}

// Hides the singleton window before the base teardown, so its shown state does not carry into the
// next test.
class TapeLongRow : public TarvoTest::PanelTest {
protected:
    void TearDown() override {
        TapeContainer::getInstance()->hide();
        PanelTest::TearDown();
    }
};

// A row of megabytes used to be laid out whole at every repaint: seconds per key.
TEST_F(TapeLongRow, draws_like_a_short_row_and_stays_whole_in_copy_and_file) {
    // The window is opened, shown and waited on until exposed, so grab renders real pixels instead
    // of an unpainted widget.
    TapeContainer* tape = TapeContainer::getInstance();
    tape->resize(250, 720);
    tape->Event_Open();
    tape->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tape));
    std::string text;
    while (text.size() < 2'000'000) text += "12 ENTER 3 + ";
    const std::string start = text.substr(0, 300);

    // The first 300 characters are printed alone and grabbed. The full row, printed after
    // clearRows, must grab to the identical image, so drawing depends only on the clipped start.
    tape->PrintKey(start, start);
    const QImage shortRow = tape->lbList()->grab().toImage();
    tape->clearRows();
    tape->PrintKey(text, text);
    EXPECT_EQ(tape->lbList()->grab().toImage(), shortRow);
    // In both columns the model's text is at most kTapeShownChars units plus the ellipsis. Without
    // its last unit it is a prefix of the start.
    for (int column : {0, 1}) {
        const QString shown = tape->lbList()->model()->index(0, column).data().toString();
        EXPECT_LE(shown.size(), Tarvo::kTapeShownChars + 1);
        EXPECT_TRUE(QString::fromStdString(start).startsWith(shown.chopped(1)));
    }

    // Copy and the save in Event_Close both use the full row: the clipboard holds key, tab,
    // display, and the file adds a newline.
    QTest::mouseClick(tape->buCopy(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(text + "\t" + text));
    tape->Event_Close();
    QFile saved(file("PaperData.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray::fromStdString(text + "\t" + text + "\n"));
}

// The start a cell is given must be wider than the cell, or it would show less than the whole text.
TEST_F(TapeLongRow, the_shown_start_overfills_a_column_even_in_the_narrowest_characters) {
    TapeContainer* tape = TapeContainer::getInstance();
    tape->resize(250, 720);
    tape->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tape));
    // The widest of the two columns is the bar. For each narrow text repeated 1000 times, the
    // clipped start without its ellipsis must measure wider in the list's font than that column.
    const int widest = std::max(tape->lbList()->columnWidth(0), tape->lbList()->columnWidth(1));
    const QFontMetrics metrics(tape->lbList()->font());
    for (const QString& narrow :
         {QString("i"), QString("."), QString(" "), QString("i.,:;'|"), QString(QChar(0x02B2))}) {
        SCOPED_TRACE(narrow.toStdString());
        const QString shown = Tarvo::TapeShownText(narrow.repeated(1000));
        EXPECT_GT(metrics.horizontalAdvance(shown.chopped(1)), widest);
    }
}

} // namespace
