#pragma once
// One of the face's 39 keys: it knows its design rectangle and key code, holds its normal
// and highlighted pictures (cut by the face), paints the one that suits the pending prefix,
// is shaded while held, and tells the face of mouse presses and releases.

#include "face/DeferredPicture.h"
#include "face/DesignGeometry.h"
#include "face/ScaledPicture.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace Tarvo {
struct KeyRow;
}

class KbdKeyMaster : public QWidget, public Tarvo::DesignGeometry {
    Q_OBJECT
public:
    KbdKeyMaster(QWidget* parent, const Tarvo::KeyRow& row);

    static constexpr std::int64_t kFCode = 42; // the f key's Code

    std::int64_t Code = 0;         // KeyCode
    bool down = false;             // held: painted shaded
    Tarvo::DeferredPicture picSel; // highlighted picture, design size
    QImage picNor;                 // normal picture, design size

    // Replaces both pictures and marks the key for the next paint cycle; the highlighted
    // one is made when it is first looked at.
    void setPictures(QImage normal, std::function<QImage()> highlighted);

signals:
    // Any button, anywhere on the key; a quick second press (double click) is a press too.
    void mouseDown();
    void mouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Tarvo::ScaledPicture scaledNor_;
    Tarvo::ScaledPicture scaledSel_;
};
