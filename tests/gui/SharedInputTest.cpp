/*
 * Tests two input helpers against tables of cases. readPastedNumber turns pasted text into a
 * number, trying plain C notation first and then the default locale, and yields no value for text,
 * infinities, NaN or overflow. keyEventCode gives the character code for a key press, with ASCII
 * codes for named keys even when the event has no text, and -1 for keys that type nothing and for
 * auto-repeats. LocaleGuard sets the default locale for each paste row.
 */
#include "common/KeyEventCode.h"
#include "common/PasteReader.h"

#include <QKeyEvent>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Restores the C locale, not the locale in force before, so any test after it runs with C.
struct LocaleGuard {
    explicit LocaleGuard(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
};

struct PasteRow {
    const char* locale;
    const char* text;
    // std::nullopt marks text the reader must refuse.
    std::optional<double> value;
};

} // namespace

TEST(PasteReader, reads_plain_text_then_the_locale_and_refuses_the_rest) {
    // clang-format off
    const PasteRow rows[] = {
        {"C", "2.5", 2.5},          {"C", "  -1e-20 \n", -1e-20}, {"C", "0.6666666666666666", 2.0 / 3.0},
        {"C", "abc", std::nullopt}, {"C", "", std::nullopt},      {"C", "inf", std::nullopt},
        {"C", "nan", std::nullopt}, {"C", "1e400", std::nullopt}, {"C", "1,234.5", 1234.5},
        {"de_DE", "1.5", 1.5},      {"de_DE", "1,5", 1.5},        {"de_DE", "1.234,5", 1234.5},
        {"de_DE", "hello", std::nullopt}, {"en_US", "1,234.5", 1234.5},
    };
    // clang-format on
    for (const PasteRow& r : rows) {
        SCOPED_TRACE(std::string(r.locale) + " '" + r.text + "'");
        // Each row sets its own locale, so de_DE reads "1,5" as 1.5 and "1.234,5" as 1234.5, while
        // "1.5" is already read in C notation.
        LocaleGuard guard{QLocale(QString::fromLatin1(r.locale))};
        EXPECT_EQ(Tarvo::readPastedNumber(QString::fromUtf8(r.text)), r.value);
    }
}

TEST(KeyEventCode, named_keys_have_codes_even_without_text_and_silent_keys_have_none) {
    struct Row {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        bool repeat;
        int code;
    };
    // clang-format off
    const Row rows[] = {
        {Qt::Key_Backspace, Qt::NoModifier, {}, false, 8},   {Qt::Key_Tab, Qt::NoModifier, {}, false, 9},
        {Qt::Key_Return, Qt::NoModifier, {}, false, 13},     {Qt::Key_Enter, Qt::KeypadModifier, {}, false, 13},
        {Qt::Key_Escape, Qt::NoModifier, {}, false, 27},     {Qt::Key_Delete, Qt::NoModifier, {}, false, 127},
        {Qt::Key_A, Qt::NoModifier, "a", false, 97},         {Qt::Key_A, Qt::ShiftModifier, "A", false, 65},
        {Qt::Key_Shift, Qt::ShiftModifier, {}, false, -1},   {Qt::Key_Left, Qt::NoModifier, {}, false, -1},
        {Qt::Key_F5, Qt::NoModifier, {}, false, -1},         {Qt::Key_7, Qt::NoModifier, "7", true, -1},
        {Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\u00e9"), false, 233},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        // The event is built with the row's auto-repeat flag, so the repeated "7" gives -1 even
        // though it carries text.
        QKeyEvent e(QEvent::KeyPress, r.key, r.mods, r.text, r.repeat);
        EXPECT_EQ(Tarvo::keyEventCode(e), r.code);
    }
}
