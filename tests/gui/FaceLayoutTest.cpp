/*
 * Checks how the face lays out its controls. Each rectangle is scaled by the scale passed to
 * layout, with each value cut toward zero, and annunciator text is sized by the unrounded product.
 * Repeat layouts must leave geometry and state alone and paint nothing, and the controls must have
 * a fixed creation order and fixed settings. Geometry is looked up by objectName through
 * geometryOf, and paints are counted by an event filter. getInstance is checked in a child
 * process, because the face it returns is made only once per process.
 */
#include "tests/gui/support/FaceFixture.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "face/KbdKeyMaster.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <map>

using FaceTest::FaceFixture;

namespace {

// One expected rectangle for the control with this objectName at one scale.
struct GeometryRow {
    const char* name;
    double scale;
    const char* control; // objectName
    QRect rect;
};

// Paints of each watched widget.
struct PaintCount : QObject {
    // Seeding each widget with 0 makes one that never paints show up as 0 rather than be absent
    // from counts.
    explicit PaintCount(std::initializer_list<QWidget*> widgets) {
        for (QWidget* w : widgets) {
            w->installEventFilter(this);
            counts[w] = 0;
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++counts[watched];
        // Returning false lets the paint go through; the filter only counts.
        return false;
    }
    std::map<QObject*, int> counts;
};

QRect geometryOf(CalcContainer& face, const char* name) {
    auto* w = face.findChild<QWidget*>(QString::fromLatin1(name));
    // A name with no matching descendant gives an empty QRect, so the compare fails instead of
    // dereferencing null.
    return w != nullptr ? w->geometry() : QRect();
}

} // namespace

TEST_F(FaceFixture, layout_scales_each_edge_on_its_own_and_cuts_toward_zero) {
    // At 0.3 Key0's design rect {1460,1200,185,140} becomes 438, 360, 55.5→55, 42; at 0.35 the
    // double product 1460×0.35 falls just below 511 and cuts to 510, and 185×0.35 = 64.75 cuts to
    // 64.
    const GeometryRow rows[] = {
        {"design_size_at_one", 1.0, "Key0", {1460, 1200, 185, 140}},
        {"enter_at_one", 1.0, "Key30", {1225, 970, 185, 370}},
        {"frame_at_one", 1.0, "backFrame", {0, 0, 2400, 440}},
        {"user_label_at_one", 1.0, "lblUser", {90, 295, 160, 50}},
        {"keyboard_at_one", 1.0, "kbdNormal", {0, 440, 2400, 960}},
        {"key0_at_default", 0.3, "Key0", {438, 360, 55, 42}},
        {"enter_at_default", 0.3, "Key30", {367, 291, 55, 111}},
        {"frame_at_default", 0.3, "backFrame", {0, 0, 720, 132}},
        {"display_at_default", 0.3, "Display", {27, 36, 348, 48}},
        {"keyboards_at_default", 0.3, "kbdFon", {0, 132, 720, 288}},
        {"quarter_key_46_wide", 0.25, "Key0", {365, 300, 46, 35}},
        {"quarter_enter", 0.25, "Key30", {306, 242, 46, 92}},
        {"left_and_width_cut_apart", 0.25, "Key14", {188, 127, 46, 35}},
        {"double_product_just_below", 0.35, "Key0", {510, 420, 64, 49}},
        {"keyboards_at_035", 0.35, "kbdNormal", {0, 154, 840, 336}},
    };
    for (const GeometryRow& r : rows) {
        SCOPED_TRACE(r.name);
        layout(r.scale);
        EXPECT_EQ(geometryOf(*face, r.control), r.rect);
    }
    // Key14's right edge plus one must equal the cut left plus the cut width, 188 + 46 = 234.
    layout(0.25);
    EXPECT_EQ(face->Key(14)->geometry().right() + 1, 234);
}

TEST_F(FaceFixture, annunciator_text_size_is_the_unrounded_product) {
    // Each row is 40 × scale with no rounding, so 0.27 gives 10.8.
    const std::pair<double, double> rows[] = {{1.0, 40.0}, {0.3, 12.0}, {0.25, 10.0}, {0.27, 10.8}};
    for (const auto& [scale, px] : rows) {
        SCOPED_TRACE(scale);
        layout(scale);
        for (Tarvo::CustLabel* l : {face->lblUser(), face->lblF(), face->lblG(), face->lblAngle(),
                                    face->lblSequence(), face->lblPrgm()})
            EXPECT_DOUBLE_EQ(l->textPixelSize(), px) << l->objectName().toStdString();
        // The font stores points, so converting at the label's logical DPI must give back the same
        // pixel size.
        EXPECT_NEAR(face->lblUser()->font().pointSizeF() * face->lblUser()->logicalDpiY() / 72.0, px, 1e-9);
    }
}

TEST_F(FaceFixture, layout_changes_only_geometry_and_repeats_exactly) {
    face->lblSequence()->setText("GTO");
    face->lblG()->hide();
    std::vector<QRect> first;
    // Taken at the fixture's own layout, so equality after two 0.3 layouts needs that layout to
    // match the starting one and to repeat exactly.
    for (QWidget* w : face->findChildren<QWidget*>()) first.push_back(w->geometry());
    layout(0.3);
    layout(0.3);
    std::vector<QRect> again;
    for (QWidget* w : face->findChildren<QWidget*>()) again.push_back(w->geometry());
    EXPECT_EQ(first, again);
    // Layout must leave visibility, text and timers exactly as other code set them.
    EXPECT_FALSE(face->kbdFon()->isVisibleTo(face.get()));
    EXPECT_FALSE(face->lblG()->isVisibleTo(face.get()));
    EXPECT_EQ(face->lblSequence()->text(), "GTO");
    EXPECT_FALSE(face->RSTimer()->isActive());
    EXPECT_FALSE(face->PSETimer()->isActive());
}

// A new size is drawn whole before the layout returns, each control once, not once per control
// laid out; a layout that moves nothing draws nothing, so the end of a resize adds no frame.
TEST_F(FaceFixture, a_layout_draws_a_new_size_at_once_and_a_repeated_one_not_at_all) {
    face->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(face.get()));
    QCoreApplication::processEvents();
    // Counting starts only after the exposure paints have been processed.
    PaintCount paints{face->backFrame(), face->Display(), face->kbdNormal(), face->Key(0), face->Key(30)};
    layout(0.4);
    // No processEvents ran, so each watched widget must have painted exactly once inside layout
    // itself.
    for (const auto& [widget, count] : paints.counts)
        EXPECT_EQ(count, 1) << widget->objectName().toStdString();
    QCoreApplication::processEvents();
    for (auto& [widget, count] : paints.counts) count = 0;
    // Nothing moves at the same scale, so not even a queued paint may follow.
    layout(0.4);
    QCoreApplication::processEvents();
    for (const auto& [widget, count] : paints.counts)
        EXPECT_EQ(count, 0) << widget->objectName().toStdString();
}

TEST_F(FaceFixture, controls_are_created_in_stacking_order_with_their_design_settings) {
    QStringList order;
    // children() lists direct children in creation order, so backFrame is created first and
    // lblUser last.
    for (QObject* o : face->children()) order << o->objectName();
    QStringList expected{"backFrame", "kbdNormal", "kbdFon"};
    for (int i = 0; i < 39; ++i) expected << QStringLiteral("Key%1").arg(i);
    expected << "PSETimer"
             << "RSTimer"
             << "lblUser";
    EXPECT_EQ(order, expected);

    QStringList inFrame;
    for (QObject* o : face->backFrame()->children()) inFrame << o->objectName();
    // The display and every annunciator except lblUser are children of backFrame.
    EXPECT_EQ(inFrame, (QStringList{"lblSequence", "lblPrgm", "lblG", "lblF", "lblAngle", "Display"}));

    // findChildren is recursive, so every descendant, not only direct children, must refuse focus.
    for (QWidget* w : face->findChildren<QWidget*>()) EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(face->kbdFon()->isEnabled());
    // Disabled and transparent for mouse events, kbdFon passes clicks through to whatever is
    // beneath it.
    EXPECT_TRUE(face->kbdFon()->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(face->kbdFon()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(face->PSETimer()->interval(), 2000);
    EXPECT_TRUE(face->PSETimer()->isSingleShot());
    EXPECT_EQ(face->RSTimer()->interval(), 100);
    // Key accepts 0 to 38 and returns null outside that range.
    EXPECT_EQ(face->Key(-1), nullptr);
    EXPECT_EQ(face->Key(39), nullptr);
    EXPECT_EQ(face->Key(30)->Code, 36);
    EXPECT_EQ(face->Key(33)->accessibleName(), "f");
    EXPECT_EQ(face->Key(5)->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(FaceFixture, annunciators_are_bold_sans_near_black_and_centred) {
    const QStringList texts{"USER", "F", "G", "DEG", "STO+_", "PRGM"};
    QStringList seen;
    for (Tarvo::CustLabel* l : {face->lblUser(), face->lblF(), face->lblG(), face->lblAngle(),
                                face->lblSequence(), face->lblPrgm()}) {
        seen << l->text();
        EXPECT_TRUE(l->font().bold());
        EXPECT_EQ(l->font().families().value(0), "Helvetica");
        EXPECT_TRUE(l->font().families().contains("DejaVu Sans"));
        EXPECT_FALSE(QFontInfo(l->font()).family().contains("Serif"))
            << QFontInfo(l->font()).family().toStdString();
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(1, 1, 1));
        EXPECT_EQ(l->alignment(), Qt::AlignCenter);
        EXPECT_FALSE(l->wordWrap());
        EXPECT_EQ(l->textInteractionFlags(), Qt::NoTextInteraction);
        EXPECT_FALSE(l->autoFillBackground());
    }
    EXPECT_EQ(seen, texts);
}

// The face is made by the first call of the process, which an earlier test in this one may have
// made: the calls are checked in a process of their own, started afresh.
TEST(FaceInstance, get_instance_makes_one_face_and_installs_it_for_the_engine) {
    // The threadsafe style re-runs the test binary for the child, so the child starts with no face
    // even if this process already made one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum Outcome { Made = 0, NotOne, NotInstalled };
    // Each failed check exits with its own code, which the message below names.
    EXPECT_EXIT(
        {
            CalcContainer* face = CalcContainer::getInstance();
            if (CalcContainer::getInstance() != face) std::_Exit(NotOne);
            if (Global_Variables::objCalc != static_cast<Tarvo::FaceServices*>(face))
                std::_Exit(NotInstalled);
            std::_Exit(Made);
        },
        ::testing::ExitedWithCode(Made), "")
        << "exit code " << NotOne << ": another face on the second call; " << NotInstalled
        << ": the face is not the engine's";
}

TEST_F(FaceFixture, opening_draws_the_display_line_and_cuts_every_key) {
    // Whether the key paints anything, with no prefix pending or with g pending.
    const auto paints = [](KbdKeyMaster* key, const char* last) {
        Calculator::LastFn = last;
        // A transparent fill plus render with no flags leaves out both background and children, so
        // any non-zero alpha comes from the key's own painting.
        QImage shot(key->size(), QImage::Format_ARGB32);
        shot.fill(Qt::transparent);
        key->render(&shot, QPoint(), QRegion(), {}); // the key's own paint, no background
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qAlpha(shot.pixel(x, y)) != 0) return true;
        return false;
    };
    CalcContainer fresh;
    // A face that is not yet opened has no display picture and paints nothing for ENTER.
    EXPECT_TRUE(fresh.dspPic().isNull());
    EXPECT_FALSE(paints(fresh.Key(30), ""));
    fresh.Event_Open();
    EXPECT_EQ(fresh.dspPic().size(), QSize(1080, 138)); // 10 digits
    // Opening must cut every key in both the no-prefix and "43" states.
    for (int i = 0; i < 39; ++i) {
        EXPECT_TRUE(paints(fresh.Key(i), "")) << i;
        EXPECT_TRUE(paints(fresh.Key(i), "43")) << i;
    }
    // LastFn is static, so it is cleared for later tests.
    Calculator::LastFn = "";
}
