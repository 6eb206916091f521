#pragma once
// The About window: the application's name and version, a link to the home page, a
// link to the support mailbox and a Close button. One window at a time; its frame has
// no close box and it handles no keys, so Close is the way out.

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <string>

// A label that works as a link: the press plays Click, the release (wherever the pointer
// is then) plays ClickUp and opens the address; a hand cursor while over it.
class AboutLink : public QLabel {
    Q_OBJECT
public:
    AboutLink(const QString& text, std::string address, QWidget* parent);
    const std::string& address() const { return address_; }
    // A click made without a mouse (a screen reader's press): the press's sound, then the
    // release's sound and the address opened.
    void click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void pressDown();
    void releaseUp();

    std::string address_;
    bool pressed_ = false;
};

class WAbout : public QWidget {
    Q_OBJECT
public:
    // The open window, or a new hidden one with its title set. Callers show it
    // (showInstance does that and raises it).
    static WAbout* getInstance();
    static WAbout* showInstance();

    static const char* const kHomeHost;
    static const char* const kSupportMail;

private:
    WAbout();
    void Event_Open();
    void buClose_Action();

    QLabel* lbTitle_ = nullptr;

    static inline QPointer<WAbout> instance_;
};
