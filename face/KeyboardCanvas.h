#pragma once
// A whole-keyboard canvas of the face: kbdNormal shows the plain keyboard, kbdFon the
// keyboard with the f functions lit. Each draws its picture for the current USER mode,
// stretched to its size; only that stretched copy is kept, so a paint is one blit.

#include "face/DrawnPictures.h"
#include "face/DesignGeometry.h"

#include <QWidget>

#include <string_view>

namespace Tarvo {

enum class KeyboardLayer { Normal, FLit };

class KeyboardCanvas : public QWidget, public DesignGeometry {
public:
    KeyboardCanvas(QWidget* parent, const QString& name, KeyboardLayer layer);

    // The keyboard picture the canvas draws now, by name.
    std::string_view currentBoard() const;
    // What its next paint draws.
    PictureId shownPicture() const { return {currentBoard(), PictureKind::Board}; }
    const DrawnPicture& drawn() const { return drawn_; }
    // That picture at full size (none while it cannot be loaded); for tests.
    const QImage* currentPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeyboardLayer layer_;
    DrawnPicture drawn_;
};

} // namespace Tarvo
