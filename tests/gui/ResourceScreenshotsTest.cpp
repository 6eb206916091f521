// Pictures to look at: every generated picture on one sheet, and the display band
// and keyboard put together from them at full size and at the default scale.
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "common/Colors.h"
#include "face/DisplayPanel.h"
#include "common/ResourceTable.h"
#include "tests/gui/ResourceFolders.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Truncates toward zero rather than rounding, and the size check below uses the same helper, so
// the expected size matches what the widgets were given at any scale.
int scaled(int v, double s) { return static_cast<int>(std::trunc(v * s)); }

// Four display bands showing typical lines, then the plain keyboard, at a scale.
QImage faceFromResources(double s) {
    // The face is never shown; children created with new take it as parent and are deleted with it
    // when the function returns.
    QWidget face;
    const char* lines[] = {"+0.00", "-1.234567890", "  RUNNIN9  ", " Error"};
    int top = 0;
    for (const char* line : lines) {
        auto* frame = new Tarvo::BackFrame(&face);
        // Each band sits directly under the one before, because top grows by one scaled band
        // height per line, so four bands use 4 * scaled(440, s) before the keyboard.
        frame->setGeometry(0, top, scaled(2400, s), scaled(440, s));
        auto* display = new Tarvo::DisplayCanvas(frame);
        // The canvas geometry comes from the current digit count and the scale, so the glass lands
        // where the frame picture expects it.
        display->setGeometry(Tarvo::displayGeometry(Settings_Vars::nDigitsInRange(), s));
        display->showLine(line);
        top += scaled(440, s);
    }
    auto* keyboard = new QLabel(&face);
    keyboard->setScaledContents(true);
    // setScaledContents stretches the keyboard picture into the full-width slot of scaled(960, s)
    // rows.
    keyboard->setPixmap(QPixmap::fromImage(*Tarvo::Resources::KxNxN()));
    keyboard->setGeometry(0, top, scaled(2400, s), scaled(960, s));
    // The height is four bands plus the keyboard; the test below checks this exact size.
    face.resize(scaled(2400, s), top + scaled(960, s));
    // grab() renders the widget tree into a pixmap without the face being shown.
    return face.grab().toImage();
}

} // namespace

TEST(ResourceScreenshots, sheet_of_every_picture_and_the_face_built_from_them) {
    // The scope points the accessors at the build's generated pictures for this test only, and
    // puts the previous folder back at the end.
    TarvoTest::ResourceFolderScope scope{TarvoTest::generatedResources()};
    Global_Variables::colorDsp = {210, 230, 180};
    // With an empty file name the path ends in '/', so this creates the screenshot folder itself.
    QDir().mkpath(TarvoTest::screenshotPath(""));

    QImage sheet(2440, 2240, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x80, 0x80, 0x80));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    int x = 20, boards = 0;
    for (const auto& row : Tarvo::kResourceTable) {
        if (row.kind != Tarvo::ResourceKind::Picture) continue;
        const QImage* pic = Tarvo::Resources::picture(row.name);
        ASSERT_NE(pic, nullptr) << std::string(row.name);
        // Pictures at most 120 high are laid out in one row, each on a display-colour patch 8 px
        // wider and 128 px high, and x advances by the width plus 14.
        if (row.height <= 120) { // display characters over the display colour, buttons beside them
            p.fillRect(QRect(x - 4, 16, pic->width() + 8, 128), Tarvo::toQColor(Global_Variables::colorDsp));
            p.drawImage(x, 20, *pic);
            x += pic->width() + 14;
        } else if (row.name == "DspFrm") {
            p.fillRect(QRect(20, 170, 2400, 440), Tarvo::toQColor(Global_Variables::colorDsp));
            p.drawImage(20, 170, *pic);
        } else {
            // Other pictures are scaled into 1200 by 480 cells, two per row: boards % 2 picks the
            // column and boards / 2 the row, so the third (boards 2) goes to x 20, y 1170.
            p.drawImage(QRect(20 + (boards % 2) * 1210, 640 + (boards / 2) * 530, 1200, 480), *pic);
            ++boards;
        }
    }
    // Painting must end before the image is saved.
    p.end();
    EXPECT_TRUE(sheet.save(TarvoTest::screenshotPath("resources-sheet.png")));
    for (const double s : {1.0, 0.3}) {
        SCOPED_TRACE(s);
        const QImage built = faceFromResources(s);
        EXPECT_TRUE(built.save(
            TarvoTest::screenshotPath(s == 1.0 ? "face-from-resources.png" : "face-from-resources-0.3.png")));
        // For example, at scale 1.0 the image must be 2400 by 4 * 440 + 960 = 2720.
        EXPECT_EQ(built.size(), QSize(scaled(2400, s), 4 * scaled(440, s) + scaled(960, s)));
        // Each band's glass shows the display colour below the digits.
        for (int band = 0; band < 4; ++band)
            EXPECT_EQ(built.pixelColor(scaled(1100, s), band * scaled(440, s) + scaled(300, s)),
                      QColor(210, 230, 180))
                << band;
    }
    Global_Variables::colorDsp = {};
}
