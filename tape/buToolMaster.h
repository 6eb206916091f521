#pragma once
// A small self-drawn push button of the paper tape: a picture stretched in
// three slices, a centred title and a dark overlay while held. The owner
// answers MouseDown (sets `down`, refreshes, acts); the button handles the
// release and the pointer leaving it.

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>

class buToolMaster : public QWidget {
    Q_OBJECT
public:
    explicit buToolMaster(QWidget* parent = nullptr);

    bool bSelect = false;
    std::int64_t oFontSize = 0; // kept as designed; the title is always drawn at 12 pixels
    QString TitleNormal;
    // A picture accessor of face/Resources.h, asked at every paint: 60 x 60 in
    // bands of 20 (left cap, middle, right cap); nullptr while missing.
    using Picture = const QImage* (*)();
    Picture pNormal = nullptr;
    Picture pSelected = nullptr;
    QString Speak; // kept as designed; nothing speaks it
    QColor TitleColorNormal{Qt::black};
    QColor TitleColorSelected{Qt::black};
    bool down = false;
    QString TitleSelected;
    QColor frameColor{Qt::black};

    void buCanvas_Paint(QPainter& g) const;
    // A click made without a mouse (a screen reader's press): the press and the release of
    // a left-button click on the button.
    void click();

signals:
    void MouseDown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Event_MouseExit();
    void Event_MouseUp();
};
