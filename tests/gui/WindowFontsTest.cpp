// The small windows at the desktop font sizes people use: every text shows whole, and
// the key editor's fields leave the printed "CLEAR" word under them readable.
#include "about/WAbout.h"
#include "app/WFileData.h"
#include "engine/KeyTable.h"
#include "settings/KeyEquivContainer.h"
#include "settings/SettingsWindow.h"
#include "tests/gui/ResourceFolders.h"
#include "tests/gui/support/WindowFakes.h"
#include "tools/resgen/Palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

const int kPointSizes[] = {9, 10, 11, 12, 14};

std::string str(const QString& s) { return s.toStdString(); }

std::string sizes(QSize needed, QRect room) {
    return " needs " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + ", has " +
           std::to_string(room.width()) + "x" + std::to_string(room.height());
}

// Room the style leaves a control's text, and the texts the control shows there.
struct TextRoom {
    QRect room;
    QStringList texts;
};

TextRoom roomOf(QWidget& w) {
    QStyle* style = w.style();
    if (auto* combo = qobject_cast<QComboBox*>(&w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.frame = combo->hasFrame();
        opt.editable = combo->isEditable();
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        // The label is drawn one pixel inside the edit field.
        return {style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo)
                    .adjusted(1, 0, -1, 0),
                items};
    }
    if (auto* check = qobject_cast<QCheckBox*>(&w)) {
        QStyleOptionButton opt;
        opt.initFrom(check);
        opt.text = check->text();
        return {style->subElementRect(QStyle::SE_CheckBoxContents, &opt, check), {check->text()}};
    }
    if (auto* button = qobject_cast<QPushButton*>(&w)) {
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        if (button->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
        return {style->subElementRect(QStyle::SE_PushButtonContents, &opt, button), {button->text()}};
    }
    if (auto* label = qobject_cast<QLabel*>(&w)) {
        const int m = label->margin();
        return {label->contentsRect().adjusted(m, m, -m, -m), {label->text()}};
    }
    if (auto* field = qobject_cast<QLineEdit*>(&w)) {
        // A frameless line edit keeps two pixels each side and one above and below.
        return {field->contentsRect().adjusted(2, 1, -2, -1), {field->text()}};
    }
    return {};
}

// "<window> <control> '<text>' needs WxH, has WxH" for every text that does not fit, and
// for every group title that runs into a control of its group.
std::vector<std::string> clippedTexts(QWidget& window) {
    std::vector<std::string> out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window)) continue;
        const QFontMetrics fm = w->fontMetrics();
        const std::string where = str(window.objectName()) + " " + str(w->objectName());
        if (auto* group = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox opt;
            opt.initFrom(group);
            opt.text = group->title();
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            opt.textAlignment = group->alignment();
            opt.lineWidth = 1;
            const QRect title =
                group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
            for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child->isVisibleTo(group) && child->geometry().intersects(title))
                    out.push_back(where + " title over " + str(child->objectName()));
            continue;
        }
        const TextRoom room = roomOf(*w);
        for (const QString& text : room.texts) {
            if (text.isEmpty()) continue;
            const QSize needed(fm.horizontalAdvance(text), fm.height());
            if (needed.width() > room.room.width() || needed.height() > room.room.height())
                out.push_back(where + " '" + str(text) + "'" + sizes(needed, room.room));
        }
    }
    return out;
}

// The desktop's font at a size, as the platform theme sets it; put back afterwards.
class DesktopFont {
public:
    explicit DesktopFont(int points) : saved_(QApplication::font()) {
        QFont f = saved_;
        f.setPointSize(points);
        QApplication::setFont(f);
    }
    ~DesktopFont() { QApplication::setFont(saved_); }
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

private:
    QFont saved_;
};

class WindowFonts : public TarvoTest::WindowTest {
protected:
    void TearDown() override {
        if (WFileData::current() != nullptr) delete WFileData::current();
        WindowTest::TearDown();
    }
};

struct WindowRow {
    const char* name;
    std::function<QWidget*()> open;
};

const WindowRow kWindows[] = {
    {"settings", [] { return static_cast<QWidget*>(SettingsWindow::showInstance()); }},
    {"about", [] { return static_cast<QWidget*>(WAbout::showInstance()); }},
    {"save options", [] { return static_cast<QWidget*>(WFileData::instance()); }},
};

} // namespace

// The settings window holds the key editor, so its labels, popups, buttons, group titles and
// key fields are all measured in the settings row.
TEST_F(WindowFonts, every_text_shows_whole_at_each_desktop_font_size) {
    for (const int points : kPointSizes) {
        const DesktopFont font(points);
        for (const WindowRow& row : kWindows) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(points) + " pt");
            QWidget* window = row.open();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            EXPECT_EQ(clippedTexts(*window), std::vector<std::string>{});
            if (points == 11) TarvoTest::SaveScreenshot(*window, (std::string(row.name) + "-11pt").c_str());
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The word's pixels are the gold ones on the editor's picture between the row of GTO, SIN
// and COS and the f labels of the row below: the field of SIN ("S" by default) lies over
// that gap and must end above them.
TEST_F(WindowFonts, the_S_field_leaves_the_CLEAR_word_uncovered) {
    TarvoTest::ResourceFolderScope scope(TarvoTest::generatedResources());
    constexpr int kSin = 20;
    for (const int points : kPointSizes) {
        SCOPED_TRACE(std::to_string(points) + " pt");
        const DesktopFont font(points);
        SettingsWindow* window = SettingsWindow::showInstance();
        KeyEquivContainer* editor = window->kbdEquiv();
        const QImage canvas = editor->keyboard()->grab().toImage();
        QRect word;
        const auto gold = [](QColor c) {
            const QColor g = Tarvo::Palette::kGold;
            return qAbs(c.red() - g.red()) < 40 && qAbs(c.green() - g.green()) < 40 &&
                   qAbs(c.blue() - g.blue()) < 40;
        };
        // From SIN's lower edge (design 740 + 140, so 110 here) to the top of the f labels below.
        for (int y = 110; y < 121; ++y)
            for (int x = 100; x < 210; ++x)
                if (gold(canvas.pixelColor(x, y))) word |= QRect(x, y, 1, 1);
        ASSERT_FALSE(word.isEmpty());
        EXPECT_EQ(editor->efT(kSin)->text(), QStringLiteral("S"));
        const QRect field = editor->efT(kSin)->geometry();
        EXPECT_FALSE(field.intersects(word)) << "field " << field.top() << ".." << field.bottom() << ", word "
                                             << word.top() << ".." << word.bottom();
        // The rest of SIN's row (design top 740) stays in line with it.
        for (int i = 0; i < KeyEquivContainer::kKeys; ++i) {
            if (Tarvo::kKeyTable[static_cast<std::size_t>(i)].oY == 740) {
                EXPECT_EQ(editor->efT(i)->y(), field.y()) << "KeyIndex " << i;
            }
        }
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
