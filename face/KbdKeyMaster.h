#pragma once
// One of the face's 39 keys: it knows its design rectangle and key code, is told by the
// face which keyboards its normal and highlighted pictures are cut from, paints the one that
// suits the pending prefix at its own size, is shaded while held, and tells the face of
// mouse presses and releases.

#include "face/DesignGeometry.h"
#include "face/DrawnPictures.h"

#include <QWidget>

#include <cstdint>
#include <string_view>

namespace Tarvo {
struct KeyRow;
}

class KbdKeyMaster : public QWidget, public Tarvo::DesignGeometry {
    Q_OBJECT
public:
    KbdKeyMaster(QWidget* parent, const Tarvo::KeyRow& row);

    static constexpr std::int64_t kFCode = 42; // the f key's Code

    std::int64_t Code = 0; // KeyCode
    bool down = false;     // held: painted shaded

    // The keyboard pictures the key's pictures are cut from (names of the resource table);
    // marks the key for the next paint cycle. The key paints its cuts at its drawn size.
    void setBoards(std::string_view normal, std::string_view highlighted);

    int index() const { return index_; }
    // The picture its next paint draws first; an empty source before the face names the boards.
    Tarvo::PictureId shownPicture() const;
    // The kept copy of that picture.
    const Tarvo::DrawnPicture& drawn() const;
    // A click made without a mouse (a screen reader's press): the press and the release, in
    // the order and through the signals a mouse click takes.
    void click();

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
    // While g is pending every key but f shows its highlighted picture.
    bool showsHighlighted() const;

    int index_ = 0; // KeyIndex
    std::string_view normalBoard_, highlightedBoard_;
    Tarvo::DrawnPicture drawnNor_;
    Tarvo::DrawnPicture drawnSel_;
};
