#include "tape/TapeContainer.h"
#include "tape/TapeFile.h"
#include "tape/TapeListModel.h"
#include "tape/buToolMaster.h"
#include "tests/gui/PanelTestSupport.h"
#include "tests/gui/support/FakeShell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include <sys/stat.h>

namespace {

// Rows first to last of a run, as "PaperData.txt" holds them.
QByteArray tapeLines(const char* tag, int first, int last) {
    QByteArray out;
    for (int i = first; i < last; ++i)
        out += tag + QByteArray::number(i) + "\t " + QByteArray::number(i) + ".00\n";
    return out;
}

// "" when both hold the same lines, else the first line where they part.
std::string firstDifference(const QByteArray& found, const QByteArray& expected) {
    if (found == expected) return "";
    const QList<QByteArray> a = found.split('\n');
    const QList<QByteArray> b = expected.split('\n');
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "line " + std::to_string(i) + ": found '" + (i < a.size() ? a[i] : "<end>").toStdString() +
           "', expected '" + (i < b.size() ? b[i] : "<end>").toStdString() + "'";
}

class TapeArchive : public TarvoTest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        tape = TapeContainer::getInstance();
    }
    void TearDown() override {
        tape->clearRows();
        PanelTest::TearDown();
    }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray read(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Prints rows first to last and gives their lines.
    QByteArray print(const char* tag, int first, int last) {
        for (int i = first; i < last; ++i)
            tape->PrintKey(tag + std::to_string(i), " " + std::to_string(i) + ".00");
        return tapeLines(tag, first, last);
    }
    QByteArray archive() const { return read("PaperData.archive.txt"); }
    // What a user has printed and not cleared: the archive, then the tape's file.
    QByteArray everything() const { return archive() + read("PaperData.txt"); }
    std::vector<std::string> shownBoxes() {
        QCoreApplication::processEvents();
        return boxes();
    }

    TapeContainer* tape = nullptr;
};

// The tape used to drop its oldest rows without a word: 10,001 at the first
// print past 100,000 rows, 210,000 of a start with 300,000.
TEST_F(TapeArchive, every_row_printed_is_in_the_archive_or_the_tape_file_in_order) {
    for (const int start : {Tarvo::kTapeKeptRows / 2, Tarvo::kTapeKeptRows, 3 * Tarvo::kTapeKeptRows}) {
        SCOPED_TRACE(start);
        QFile::remove(file("PaperData.archive.txt"));
        QByteArray expected = tapeLines("k", 0, start);
        write("PaperData.txt", expected);

        // A run that prints, a press of Print, then a second run over what the first saved.
        tape->Event_Open();
        expected += print("a", 0, 60'000);
        QTest::mouseClick(tape->buPrintDsp(), Qt::LeftButton);
        expected += tape->rows().fileBytes(tape->rows().size() - 1, 1);
        EXPECT_LE(tape->rows().size(), Tarvo::kTapeKeptRows);
        tape->Event_Close();
        tape->Event_Open();
        expected += print("b", 0, 60'000);
        tape->Event_Close();

        EXPECT_EQ(firstDifference(everything(), expected), "");
        EXPECT_FALSE(archive().isEmpty());
        EXPECT_LE(tape->rows().size(), Tarvo::kTapeKeptRows);
        EXPECT_EQ(shownBoxes(), std::vector<std::string>{});
    }
}

TEST_F(TapeArchive, keeps_its_newest_64_mib_cut_at_a_row_end) {
    EXPECT_EQ(Tarvo::kTapeArchiveCap, 64 * 1024 * 1024);
    // Sixteen bytes a line, the archive ten lines short of its cap.
    QByteArray old;
    old.reserve(Tarvo::kTapeArchiveCap);
    for (int i = 0; old.size() < Tarvo::kTapeArchiveCap - 160; ++i)
        old += "o" + QByteArray::number(i).rightJustified(9, '0') + "\t 0.0\n";
    write("PaperData.archive.txt", old);

    tape->Event_Open();
    const QByteArray printed = print("p", 0, Tarvo::kTapeKeptRows + 1);
    tape->Event_Close();

    const QByteArray kept = archive();
    EXPECT_LE(kept.size(), Tarvo::kTapeArchiveCap);
    EXPECT_GE(kept.size(), Tarvo::kTapeArchiveCap / 2);
    const qsizetype oldKept = kept.indexOf("p0\t");
    ASSERT_GT(oldKept, 0);
    EXPECT_TRUE(old.endsWith(kept.first(oldKept))) << "the oldest rows go";
    EXPECT_EQ(kept.indexOf('\n'), 15) << "whole rows, never a part";
    EXPECT_EQ(firstDifference(kept.sliced(oldKept) + read("PaperData.txt"), printed), "");
}

// A link at the archive's name is taken as the state files take one: the rows go to the file
// it names, and the cut at the cap cuts that file, the link staying where it was.
TEST_F(TapeArchive, behind_a_link_its_rows_go_to_the_file_the_link_names_cut_and_all) {
    QByteArray old;
    old.reserve(Tarvo::kTapeArchiveCap);
    for (int i = 0; old.size() < Tarvo::kTapeArchiveCap - 160; ++i)
        old += "o" + QByteArray::number(i).rightJustified(9, '0') + "\t 0.0\n";
    const QString named = file("elsewhere/archive.txt");
    ASSERT_TRUE(QDir().mkpath(file("elsewhere")));
    write("elsewhere/archive.txt", old);
    ASSERT_TRUE(QFile::link(named, file("PaperData.archive.txt")));

    tape->Event_Open();
    const QByteArray printed = print("p", 0, Tarvo::kTapeKeptRows + 1);
    tape->Event_Close();

    EXPECT_TRUE(QFileInfo(file("PaperData.archive.txt")).isSymLink());
    const QByteArray kept = read("elsewhere/archive.txt");
    EXPECT_LE(kept.size(), Tarvo::kTapeArchiveCap);
    const qsizetype oldKept = kept.indexOf("p0\t");
    ASSERT_GT(oldKept, 0);
    EXPECT_TRUE(old.endsWith(kept.first(oldKept)));
    EXPECT_EQ(firstDifference(kept.sliced(oldKept) + read("PaperData.txt"), printed), "");
    EXPECT_EQ(shownBoxes(), std::vector<std::string>{});
}

TEST_F(TapeArchive, clear_empties_the_tape_and_leaves_the_archive_alone) {
    write("PaperData.archive.txt", "old\t archived\n");
    tape->Event_Open();
    const QByteArray printed = print("p", 0, Tarvo::kTapeKeptRows + 1);
    const QByteArray archived = "old\t archived\n" + printed.first(printed.indexOf("p10000\t"));
    EXPECT_EQ(firstDifference(archive(), archived), "");

    QTest::mouseClick(tape->buClear(), Qt::LeftButton);
    EXPECT_EQ(tape->rows().size(), 0);
    tape->Event_Close();
    EXPECT_EQ(read("PaperData.txt"), QByteArray());
    EXPECT_EQ(firstDifference(archive(), archived), "");
}

// The archive refusing rows (a full disk, a folder or FIFO at its name) keeps
// them on the tape, says so once, and hands them all over once it takes rows again.
TEST_F(TapeArchive, rows_the_archive_refuses_stay_on_the_tape_until_it_takes_them) {
    struct Row {
        const char* name;
        std::function<void(const QString&)> block;
    };
    const Row table[] = {
        {"folder", [](const QString& p) { QDir().mkdir(p); }},
        {"fifo", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); }},
        {"link_to_a_device", [](const QString& p) { QFile::link("/dev/null", p); }},
    };
    const QString name = file("PaperData.archive.txt");
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        QFile::remove(file("PaperData.txt"));
        r.block(name);
        fake.log.clear();
        tape->Event_Open();
        const int printed = Tarvo::kTapeKeptRows + 2 * Tarvo::kTapeDroppedRows + 5;
        QByteArray expected = print("p", 0, printed);
        EXPECT_EQ(tape->rows().size(), printed);
        EXPECT_EQ(shownBoxes(), std::vector<std::string>{"box Error Saving Paper Tape archive"});
        tape->Event_Close();
        EXPECT_EQ(firstDifference(read("PaperData.txt"), expected), "");
        EXPECT_FALSE(QFileInfo(name).isFile());

        // Freed: the next start's first block hands over every row held.
        QFile::remove(name);
        QDir().rmdir(name);
        tape->Event_Open();
        expected += print("q", 0, 1);
        EXPECT_EQ(tape->rows().size(), Tarvo::kTapeKeptRows - Tarvo::kTapeDroppedRows + 1);
        tape->Event_Close();
        EXPECT_EQ(firstDifference(everything(), expected), "");
        EXPECT_EQ(shownBoxes().size(), 1u);
        QFile::remove(name);
    }
}

// Boxes as modal ones behave: events go on while one is open (a running
// program keeps printing), and whileOpen runs under the first.
struct ModalShell : TarvoTest::FakeShell {
    void plainBox(const QString& text) override {
        FakeShell::plainBox(text);
        deepest = std::max(deepest, ++open);
        if (whileOpen) std::exchange(whileOpen, {})();
        QCoreApplication::processEvents();
        --open;
    }
    std::function<void()> whileOpen;
    int open = 0;
    int deepest = 0;
};

TEST_F(TapeArchive, its_boxes_open_one_at_a_time) {
    ASSERT_TRUE(QDir().mkdir(file("PaperData.archive.txt")));
    tape->Event_Open();
    {
        ModalShell shell;
        shell.whileOpen = [this] { print("q", 0, Tarvo::kTapeHeldRows); };
        print("p", 0, Tarvo::kTapeKeptRows + 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(shell.deepest, 1);
        const std::vector<TarvoTest::FakeShell::Box> expected = {
            {TarvoTest::FakeShell::Box::Kind::Plain, "Error Saving Paper Tape archive"},
            {TarvoTest::FakeShell::Box::Kind::Plain, "Error Saving Paper Tape archive: oldest rows dropped"},
        };
        EXPECT_TRUE(shell.boxes == expected);
    }
    Tarvo::setShell(&fake);
}

// A refusing archive keeps the rows on the tape up to kTapeHeldRows; past it
// memory must still stay bounded, so the oldest block goes all the same, and
// that is said too. The archive is tried again after twice as many rows each
// time, so a fast run does not encode the held rows at every block.
TEST(TapeArchiveModel, a_refusing_archive_is_tried_less_and_less_often_and_rows_are_held_up_to_a_bound) {
    Tarvo::TapeListModel model;
    bool refuse = true;
    int tries = 0;
    QByteArray archived;
    model.setArchive([&](const QByteArray& lines) {
        ++tries;
        if (!refuse) archived += lines;
        return !refuse;
    });
    QSignalSpy told(&model, &Tarvo::TapeListModel::archiveFailed);
    int appended = 0;
    const auto print = [&] { model.append(QString::number(appended++), u""); };

    while (appended < Tarvo::kTapeHeldRows) print();
    EXPECT_EQ(tries, 5) << "at 100,000, 110,000, 130,000, 170,000 and 250,000 rows";
    EXPECT_EQ(model.rows().size(), Tarvo::kTapeHeldRows);
    EXPECT_EQ(model.rows().at(0).key, "0");
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0][0].toBool(), false);

    print();
    EXPECT_EQ(model.rows().size(), Tarvo::kTapeHeldRows - Tarvo::kTapeDroppedRows + 1);
    EXPECT_EQ(model.rows().at(0).key, QString::number(Tarvo::kTapeDroppedRows));
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[1][0].toBool(), true);

    // Taking rows again: within kTapeRetryRows rows every row held goes over, in order.
    refuse = false;
    const int freedAt = appended;
    while (archived.isEmpty() && appended < freedAt + Tarvo::kTapeRetryRows) print();
    ASSERT_FALSE(archived.isEmpty());
    const QList<QByteArray> lines = archived.chopped(1).split('\n');
    const int first = lines.front().chopped(1).toInt();
    for (qsizetype i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], QByteArray::number(first + i) + "\t");
    EXPECT_EQ(model.rows().at(0).key, QString::number(first + lines.size()));
    EXPECT_EQ(model.rows().at(model.rows().size() - 1).key, QString::number(appended - 1));
    EXPECT_EQ(model.rows().size(), Tarvo::kTapeKeptRows - Tarvo::kTapeDroppedRows + 1);
    EXPECT_EQ(told.size(), 2);
}

} // namespace
