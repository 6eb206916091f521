#include "tests/gui/support/FaceFixture.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyTable.h"
#include "face/Resources.h"
#include "tests/gui/ResourceFolders.h"

#include <QDir>
#include <QFileInfo>

using namespace FaceTest;

namespace {

const QRect kDisplayBand(0, 0, Tarvo::kFaceWidth, Tarvo::kKeyboardTop);
const QRect kKeyboardBand(0, Tarvo::kKeyboardTop, Tarvo::kFaceWidth,
                          Tarvo::kFaceHeight - Tarvo::kKeyboardTop);

QRect keyRect(int index) {
    const Tarvo::KeyRow& k = *Tarvo::keyByIndex(index);
    return {k.oX, k.oY, k.oW, k.oH};
}

// Whether two pictures of the face at scale s show the same pixels in a design rectangle.
bool sameIn(const QImage& a, const QImage& b, const QRect& design, double s) {
    const QRect r(static_cast<int>(design.x() * s), static_cast<int>(design.y() * s),
                  static_cast<int>(design.width() * s), static_cast<int>(design.height() * s));
    return a.copy(r) == b.copy(r);
}

} // namespace

// The face in the states a user sees most, for a look by eye: with the built pictures when
// the build made them, else with the test keyboards. Each picture has the face's size at
// its scale and differs from the factory picture where the state shows, and only there.
TEST_F(FaceFixture, screenshots_of_the_main_states_show_each_state) {
    const QString folder = screenshotFolder();
    const QString built = TarvoTest::generatedResources();
    if (QFileInfo::exists(built + "/KxNxN.png")) Tarvo::Resources::setFolder(built);
    struct Shot {
        const char* name;
        void (*set)(CalcContainer&);
        std::vector<QRect> changed;   // design rectangles that differ from the factory picture
        std::vector<QRect> unchanged; // and ones that do not
    };
    const int held = 7;
    const Shot shots[] = {
        {"factory", [](CalcContainer&) {}, {}, {}},
        {"f-pending", [](CalcContainer&) { Calculator::LastFn = "42"; }, {kDisplayBand, kKeyboardBand}, {}},
        {"g-pending", [](CalcContainer&) { Calculator::LastFn = "43"; }, {kDisplayBand, kKeyboardBand}, {}},
        {"user",
         [](CalcContainer& f) {
             Calculator::bUser = true;
             f.RepaintKeyboards();
             f.UpdKeyImgs();
         },
         {keyRect(11), keyRect(15)},
         {keyRect(16)}},
        {"key-held",
         [](CalcContainer& f) { f.Key(held)->down = true; },
         {keyRect(held)},
         {kDisplayBand, keyRect(held + 1)}},
        {"off", [](CalcContainer&) { Global_Variables::bOFF = true; }, {kDisplayBand}, {kKeyboardBand}},
    };
    for (double scale : {0.3, 1.0}) {
        QImage factory;
        for (const Shot& s : shots) {
            SCOPED_TRACE(s.name);
            Calculator::InitMemory();
            Calculator::LastFn.clear();
            Global_Variables::bOFF = false;
            for (int i = 0; i < 39; ++i) face->Key(i)->down = false;
            face->UpdKeyImgs();
            layout(scale);
            s.set(*face);
            face->UpdateDisplay();
            const QString file =
                QStringLiteral("%1/face-%2-%3.png").arg(folder, scale == 1.0 ? "1.0" : "0.3", s.name);
            const QImage picture = shot();
            EXPECT_TRUE(picture.save(file)) << file.toStdString();
            EXPECT_EQ(picture.size(), QSize(static_cast<int>(Tarvo::kFaceWidth * scale),
                                            static_cast<int>(Tarvo::kFaceHeight * scale)));
            if (factory.isNull()) factory = picture;
            for (const QRect& r : s.changed) EXPECT_FALSE(sameIn(picture, factory, r, scale)) << "changed";
            for (const QRect& r : s.unchanged) EXPECT_TRUE(sameIn(picture, factory, r, scale)) << "unchanged";
        }
    }
}
