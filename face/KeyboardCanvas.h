#pragma once
// A whole-keyboard canvas of the face: kbdNormal shows the plain keyboard, kbdFon the
// keyboard with the f functions lit. Each draws its picture for the current USER mode,
// stretched to its size; the scaled copy is kept, so a paint is one blit.

#include "face/ImgCanvas.h"
#include "face/ScaledPicture.h"

namespace Tarvo {

enum class KeyboardLayer { Normal, FLit };

class KeyboardCanvas : public ImgCanvas {
public:
    KeyboardCanvas(QWidget* parent, const QString& name, KeyboardLayer layer);

    // The picture the canvas draws now (none while it cannot be loaded).
    const QImage* currentPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeyboardLayer layer_;
    ScaledPicture scaled_;
};

} // namespace Tarvo
