// Light and dark colour schemes with the Fusion style: every text and rule the windows and
// panels colour themselves stays readable against what is drawn behind it. Measured on the
// pictures the user sees: behind = the commonest colour in the control's rectangle, ink = the
// pixel there that stands out most from it.
#include "about/WAbout.h"
#include "app/WFileData.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "memoryview/MemoryContainer.h"
#include "settings/SettingsWindow.h"
#include "tape/TapeContainer.h"
#include "tests/gui/PanelTestSupport.h"
#include "tests/gui/ResourceFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

double luminance(QColor c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// 1 (the same) to 21 (black on white), as the accessibility guides define it.
double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Reading {
    QColor ink, ground;
    double ratio() const { return contrast(ink, ground); }
};

// The commonest colour of the area is what lies behind; the ink is the pixel that stands
// out most from it.
Reading readArea(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y)];
    Reading r;
    int most = 0;
    for (const auto& [rgb, n] : counts)
        if (n > most) most = n, r.ground = QColor(rgb);
    r.ink = r.ground;
    for (const auto& [rgb, n] : counts)
        if (contrast(QColor(rgb), r.ground) > contrast(r.ink, r.ground)) r.ink = QColor(rgb);
    return r;
}

// Texts need 4.5; large texts (24 pixels, or 18 bold) and rules or boxes need 3.
constexpr double kText = 4.5;
constexpr double kLarge = 3.0;

enum class Look {
    Area, // a text: the control's own rectangle
    Rule, // a one-pixel line: with two rows of what lies above and below it
    Box,  // an unticked check box's square against what lies just left of it
    Tick, // a ticked check box's mark against the square's fill
};

QRect onSurface(QWidget& surface, QWidget* w, const QRect& local) {
    return {w->mapTo(&surface, local.topLeft()), local.size()};
}

QRect indicatorOf(QCheckBox* box) {
    QStyleOptionButton opt;
    opt.initFrom(box);
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
}

QRect textOf(QCheckBox* box) {
    QStyleOptionButton opt;
    opt.initFrom(box);
    opt.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
}

Reading read(const QImage& image, QWidget& surface, const char* name, Look look) {
    auto* w = surface.findChild<QWidget*>(QString::fromUtf8(name));
    if (w == nullptr) return {};
    auto* box = qobject_cast<QCheckBox*>(w);
    switch (look) {
    case Look::Area: return readArea(image, onSurface(surface, w, box ? textOf(box) : w->rect()));
    case Look::Rule: return readArea(image, onSurface(surface, w, w->rect()).adjusted(0, -2, 0, 2));
    case Look::Box: {
        const QRect square = onSurface(surface, w, indicatorOf(box));
        return {image.pixelColor(square.center()), image.pixelColor(square.left() - 3, square.center().y())};
    }
    case Look::Tick: return readArea(image, onSurface(surface, w, indicatorOf(box)).adjusted(2, 2, -2, -2));
    }
    return {};
}

struct Row {
    const char* surface;
    const char* control;
    Look look;
    double minimum;
};

// The texts and marks that set a colour of their own, and beside them a few that take the
// palette's, which must stay readable too.
const Row kRows[] = {
    {"about", "lbTitle", Look::Area, kLarge},     {"about", "urlHome2", Look::Area, kLarge},
    {"about", "MailSupport", Look::Area, kLarge}, {"about", "buClose", Look::Area, kText},
    {"save", "lblTitle", Look::Area, kText},      {"save", "Line1", Look::Rule, kLarge},
    {"save", "Line4", Look::Rule, kLarge},        {"save", "cbStk", Look::Area, kText},
    {"save", "buOk", Look::Area, kText},          {"settings", "lblNdecs", Look::Area, kText},
    {"settings", "ppNdecs", Look::Area, kText},   {"settings", "efT20", Look::Area, kText},
    {"settings", "ClrClear", Look::Area, kText},  {"settings", "buOk", Look::Area, kText},
    {"memory", "stxStack", Look::Area, kText},    {"memory", "cbFlag3", Look::Area, kText},
    {"memory", "cbFlag3", Look::Box, kLarge},     {"memory", "cbFlag7", Look::Tick, kLarge},
    {"tape", "lblKeystroke", Look::Area, kText},  {"tape", "buCopy", Look::Area, kText},
};

QPalette darkPalette() {
    QPalette p(QColor(0x3a, 0x3a, 0x3a), QColor(0x2d, 0x2d, 0x2d));
    const QColor text(0xe8, 0xe8, 0xe8);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, text);
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return p;
}

// The Fusion style with a colour scheme for the life of the object, then the old ones back.
class Scheme {
public:
    explicit Scheme(bool dark)
        : savedStyle_(QApplication::style()->name()), savedPalette_(QApplication::palette()) {
        if (savedStyle_.compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    }
    ~Scheme() {
        if (savedStyle_.compare(QApplication::style()->name(), Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(savedStyle_));
        QApplication::setPalette(savedPalette_);
    }
    Scheme(const Scheme&) = delete;
    Scheme& operator=(const Scheme&) = delete;

private:
    QString savedStyle_;
    QPalette savedPalette_;
};

class WindowPalettes : public TarvoTest::PanelTest {
protected:
    void TearDown() override {
        closeAll();
        PanelTest::TearDown();
    }
    // Each scheme builds its windows afresh.
    void closeAll() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<SettingsWindow*>(w) != nullptr || qobject_cast<WAbout*>(w) != nullptr)
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete WFileData::current();
        memory.reset();
        Global_Variables::objMem = nullptr;
        // Back on its own, taking the palette in force now.
        TapeContainer* tape = TapeContainer::getInstance();
        if (host != nullptr && tape->parentWidget() == host.get()) tape->setParent(nullptr);
        tape->hide();
        host.reset();
    }

    // Each surface as the user meets it, with its picture taken and saved.
    QWidget* open(const std::string& surface) {
        if (surface == "about") {
            QCoreApplication::setApplicationVersion(QStringLiteral("4.0.0"));
            return WAbout::showInstance();
        }
        if (surface == "save") return WFileData::instance();
        if (surface == "settings") return SettingsWindow::showInstance();
        if (surface == "memory") {
            Calculator::bFlag[7] = true;
            memory = std::make_unique<MemoryContainer>();
            Global_Variables::objMem = memory.get();
            Global_Variables::bWinMem = true;
            memory->Event_Open();
            memory->resize(850, 300);
            memory->UpdLayout();
            return memory.get();
        }
        // Without a running event loop a new application palette reaches no widget made
        // before it: the one tape takes the scheme from a new holder, as from the main window.
        TapeContainer* tape = TapeContainer::getInstance();
        host = std::make_unique<QWidget>();
        tape->setParent(host.get());
        tape->resize(250, 500);
        tape->Event_Open();
        tape->PrintKey("2 ENTER", " 2.00");
        return tape;
    }

    std::unique_ptr<MemoryContainer> memory;
    std::unique_ptr<QWidget> host;
};

} // namespace

TEST_F(WindowPalettes, self_coloured_texts_and_marks_read_under_light_and_dark_schemes) {
    TarvoTest::ResourceFolderScope scope(TarvoTest::generatedResources());
    for (const bool dark : {false, true}) {
        {
            const Scheme scheme(dark);
            for (const char* surface : {"about", "save", "settings", "memory", "tape"}) {
                QWidget* shown = open(surface);
                const std::string shot = std::string(dark ? "dark-" : "light-") + surface;
                const QImage image = TarvoTest::SaveScreenshot(*shown, shot.c_str());
                for (const Row& row : kRows) {
                    if (std::string(row.surface) != surface) continue;
                    const Reading r = read(image, *shown, row.control, row.look);
                    SCOPED_TRACE(shot + " " + row.control + " " + r.ink.name().toStdString() + " on " +
                                 r.ground.name().toStdString());
                    ASSERT_TRUE(r.ink.isValid());
                    EXPECT_GE(r.ratio(), row.minimum);
                }
            }
        }
        // With the old scheme back, so the tape leaves in it.
        closeAll();
    }
}
