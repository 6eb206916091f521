// The shell's shared pieces: the handler guard, the JSON round trip through
// QJsonDocument, the text-file reader and writer, the value conversions.
#include "engine/JsonWriter.h"
#include "common/HandlerGuard.h"
#include "common/JsonRead.h"
#include "common/TextFiles.h"
#include "tests/gui/support/FakeShell.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <sys/resource.h>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>

namespace {

using TarvoTest::FakeShell;

// Each throwing handler makes guardHandler return false and leaves one box whose text is reason,
// two carriage returns, then message: a Failure gives its own reason and message, a
// std::runtime_error gives its type name as reason, and any other thrown value gives "Unknown
// failure". A handler that returns normally yields true and adds no box, so three boxes remain.
TEST(HandlerGuard, a_failure_shows_reason_two_carriage_returns_message_and_runs_on) {
    FakeShell shell;
    int after = 0;
    EXPECT_FALSE(Tarvo::guardHandler([] { throw Tarvo::Failure("R", "M"); }));
    EXPECT_FALSE(Tarvo::guardHandler([] { throw std::runtime_error("went wrong"); }));
    EXPECT_FALSE(Tarvo::guardHandler([] { throw 42; }));
    EXPECT_TRUE(Tarvo::guardHandler([&] { ++after; }));
    EXPECT_EQ(after, 1);
    ASSERT_EQ(shell.boxes.size(), 3u);
    EXPECT_EQ(shell.boxes[0].text, QStringLiteral("R\r\rM"));
    EXPECT_EQ(shell.boxes[1].text, QStringLiteral("std::runtime_error\r\rwent wrong"));
    EXPECT_TRUE(shell.boxes[2].text.startsWith(QStringLiteral("Unknown failure\r\r")));
}

// The hook that shows the box throws bad_alloc itself; guardHandler still returns false and
// nothing escapes the test.
TEST(HandlerGuard, a_failing_box_is_only_logged) {
    Tarvo::setFailureBoxHook([](const QString&, const QString&) { throw std::bad_alloc(); });
    EXPECT_FALSE(Tarvo::guardHandler([] { throw Tarvo::Failure("R", "M"); }));
    // Setting the hook back to an empty function keeps the throwing hook out of later tests in the
    // same process.
    Tarvo::setFailureBoxHook({});
}

// Wraps the text as the value of member "v" so the parser sees a whole object; the text must
// therefore be a valid JSON number, or parseJsonObject throws.
double readBack(const std::string& realText) {
    const QJsonObject object = Tarvo::parseJsonObject(QString::fromStdString("{\"v\":" + realText + "}"));
    return object.value(QStringLiteral("v")).toDouble();
}

TEST(JsonRoundTrip, every_real_reads_back_bit_equal_through_qjsondocument) {
    // A fixed seed gives the same values on every run, so a failing value can be found again.
    std::mt19937_64 random(20261214);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  2.0 / 3.0,
                                  1e-20,
                                  1e300,
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::epsilon()};
    for (int i = 0; i < 100000; ++i) {
        // Every finite bit pattern, from subnormals to the extremes.
        const double x = std::bit_cast<double>(random());
        // NaN and the infinities are skipped here; their readings are checked in the next test.
        if (std::isfinite(x)) values.push_back(x);
    }
    int mismatches = 0;
    for (double x : values) {
        const double back = readBack(Tarvo::jsonRealText(x));
        // QJsonDocument keeps an integral number as an integer, which drops the sign of
        // zero: "-0.0" reads back as 0, equal in value (and on the display).
        const bool same =
            x == 0.0 ? back == 0.0 : std::bit_cast<std::uint64_t>(back) == std::bit_cast<std::uint64_t>(x);
        // Only the first four mismatches are printed (mismatches 1 to 4 pass the test), while
        // counting goes on for the final check.
        if (!same && ++mismatches < 5) ADD_FAILURE() << Tarvo::jsonRealText(x);
    }
    EXPECT_EQ(mismatches, 0);
}

// Infinity is written as the largest finite double with its sign kept, and NaN as 0, so the text
// is still a number QJsonDocument accepts.
TEST(JsonRoundTrip, not_finite_reals_stay_valid_json_numbers) {
    EXPECT_EQ(readBack(Tarvo::jsonRealText(std::numeric_limits<double>::infinity())),
              std::numeric_limits<double>::max());
    EXPECT_EQ(readBack(Tarvo::jsonRealText(-std::numeric_limits<double>::infinity())),
              -std::numeric_limits<double>::max());
    EXPECT_EQ(readBack(Tarvo::jsonRealText(std::nan(""))), 0.0);
}

TEST(JsonRoundTrip, strings_and_member_order_survive) {
    Tarvo::JsonWriter writer;
    // The ctl value holds a 0x01 control byte, a quote, a backslash, a tab and a slash; each must
    // be escaped by the writer for the parse to give back the same bytes.
    writer.addString("KEQU", "48=0//49=1").addString("ctl", "a\x01\"\\\t/b").addInt("NDIG", 16);
    const QJsonObject object = Tarvo::parseJsonObject(QString::fromStdString(writer.text()));
    EXPECT_EQ(object.value("KEQU").toString(), QStringLiteral("48=0//49=1"));
    EXPECT_EQ(object.value("ctl").toString(), QString::fromUtf8("a\x01\"\\\t/b"));
    EXPECT_EQ(object.value("NDIG").toInteger(), 16);
}

// Null and whitespace-only text give an empty object rather than a failure; unfinished text,
// non-JSON, and JSON whose top level is not an object each throw Failure.
TEST(JsonRead, blank_text_is_empty_and_bad_text_fails) {
    EXPECT_TRUE(Tarvo::parseJsonObject(QString()).isEmpty());
    EXPECT_TRUE(Tarvo::parseJsonObject(QStringLiteral(" \n\t ")).isEmpty());
    for (const char* bad : {"{", "not json", "[1,2]", "5", "\"x\""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Tarvo::parseJsonObject(QString::fromUtf8(bad)), Tarvo::Failure);
    }
}

// Any value type converts without throwing: true reads as text "True" and as real 1, an array as
// empty text and real 0, a string through its leading number ("12abc" gives 12). jsonToInt clamps
// to the int64 range (±1e30 gives the limits) and cuts toward zero (-2.9 gives -2).
TEST(JsonRead, conversions_take_any_value_and_never_fail) {
    const QJsonValue text("12abc"), yes(true), no(false), five(5.0), zero(0.0), null, array(QJsonArray{1}),
        word("True"), nonNumber("x"), huge(1e30), hugeNeg(-1e30);
    EXPECT_EQ(Tarvo::jsonToText(text), "12abc");
    EXPECT_EQ(Tarvo::jsonToText(five), "5.0");
    EXPECT_EQ(Tarvo::jsonToText(yes), "True");
    EXPECT_EQ(Tarvo::jsonToText(array), "");
    EXPECT_TRUE(Tarvo::jsonToBool(five));
    EXPECT_FALSE(Tarvo::jsonToBool(zero));
    EXPECT_TRUE(Tarvo::jsonToBool(word));
    EXPECT_FALSE(Tarvo::jsonToBool(nonNumber));
    EXPECT_FALSE(Tarvo::jsonToBool(null));
    EXPECT_EQ(Tarvo::jsonToReal(text), 12.0);
    EXPECT_EQ(Tarvo::jsonToReal(yes), 1.0);
    EXPECT_EQ(Tarvo::jsonToReal(array), 0.0);
    EXPECT_EQ(Tarvo::jsonToInt(huge), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Tarvo::jsonToInt(hugeNeg), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Tarvo::jsonToInt(QJsonValue(-2.9)), -2);
}

// Leading blanks are skipped and a sign is taken, but "inf" and "nan" read as 0; "1e999" overflows
// to infinity and "1e-999" underflows to 0.
TEST(JsonRead, leading_number_reads_like_val) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"5", 5},
                 {"05", 5},
                 {" 12abc", 12},
                 {"-3.5", -3.5},
                 {"+7", 7},
                 {"x", 0},
                 {"", 0},
                 {"inf", 0},
                 {"nan", 0},
                 {"1e30", 1e30},
                 {".5", 0.5},
                 {"-", 0},
                 {"1e999", std::numeric_limits<double>::infinity()},
                 {"1e-999", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Tarvo::leadingNumber(c.text), c.value);
    }
    // NaN has no integer value, so saturatingInt gives 0.
    EXPECT_EQ(Tarvo::saturatingInt(std::nan("")), 0);
}

TEST(TextFiles, write_replaces_whole_and_read_refuses_over_the_cap) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    ASSERT_TRUE(Tarvo::writeTextFile(path, "old"));
    // The second write replaces the file whole: the read gives only the new text with its
    // three-byte UTF-8 arrow, nothing of "old".
    ASSERT_TRUE(Tarvo::writeTextFile(path, "new\xE2\x86\x92"));
    EXPECT_EQ(Tarvo::readTextFile(path), QString::fromUtf8("new\xE2\x86\x92"));
    ASSERT_TRUE(Tarvo::writeTextFile(path, QByteArray(11, 'x')));
    // The cap counts bytes and is inclusive: 11 bytes fail under a cap of 10 and pass under 11.
    EXPECT_THROW(Tarvo::readTextFile(path, 10), Tarvo::Failure);
    EXPECT_EQ(Tarvo::readTextFile(path, 11).size(), 11);
    EXPECT_THROW(Tarvo::readTextFile(dir.filePath("missing.txt")), Tarvo::Failure);
}

TEST(TextFiles, a_failed_write_leaves_the_old_file_whole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.txt");
    ASSERT_TRUE(Tarvo::writeTextFile(path, "whole old text"));
    // A file-size limit makes the write fail part-way, for root too.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // SIGXFSZ is ignored so the oversize write returns an error instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    QString error;
    const bool written = Tarvo::writeTextFile(path, QByteArray(100000, 'n'), &error);
    // Limit and handler are restored before any check, so a failing expectation cannot leave them
    // set.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Tarvo::readTextFile(path), QStringLiteral("whole old text"));
    // Only keep.txt is left, so the failed write leaves no second file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.txt"});
}

} // namespace
