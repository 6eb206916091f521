#pragma once
// The face places both canvases; these widgets only paint and act.

#include "engine/Global_Variables.h"
#include "face/DrawnPictures.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Tarvo {

// Where the display canvas lies on the face: design (90, 120), (n x 100 + 160) x 160,
// each side scaled and cut on its own. n is brought into 10..16.
QRect displayGeometry(std::int64_t nDigits, double scale);

class BackFrame : public QWidget {
    Q_OBJECT
public:
    explicit BackFrame(QWidget* parent = nullptr);
    static PictureId shownPicture();
    const DrawnPicture& drawn() const { return drawn_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DrawnPicture drawn_;
};

enum class DisplayMenuItem { None, Copy, Paste, Clear };

// The default runs a QMenu; tests install a scripted chooser.
using DisplayMenuChooser = std::function<DisplayMenuItem(QWidget* parent, const QPoint& globalPos)>;
void setDisplayMenuChooser(DisplayMenuChooser chooser);

// Copy gives X as the shortest text that reads back exactly; Paste is Edit > Paste; Clear
// is the back-arrow. After a choice that acted, the entry ends and the face redraws.
void actOnDisplayMenu(DisplayMenuItem item);

class DisplayCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DisplayCanvas(QWidget* parent = nullptr);

    // Also while hidden, so the strip shows when the canvas is shown again. A listening
    // reader is told the text each time, so it can announce the result.
    void showLine(std::string_view text);
    // What the strip shows, in the words a reader says (displayedText); empty before the first.
    const QString& shownText() const { return shownText_; }
    // The last strip drawn (the face's dspPic); null before the first.
    const QImage& strip() const { return strip_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage strip_;
    // What strip_ shows: the text, the digit count and the resources folder it was drawn with.
    std::string stripText_;
    std::int64_t stripDigits_ = 0;
    int stripGeneration_ = -1;
    QString shownText_;
};

} // namespace Tarvo
