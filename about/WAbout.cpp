#include "about/WAbout.h"

#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "about/LinkAccessible.h"
#include "common/HandlerGuard.h"
#include "common/PanelLook.h"
#include "common/ShellServices.h"
#include "common/SingleWindow.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QVersionNumber>

const char* const WAbout::kHomeHost = "tarvo-software.example";
const char* const WAbout::kSupportMail = "support@tarvo-software.example";

using Global_Methods::Sound;

namespace {

// "4.0" from the application's version "4.0.0".
QString shortVersionText() {
    const QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    return QStringLiteral("%1.%2").arg(version.majorVersion()).arg(version.minorVersion());
}

} // namespace

AboutLink::AboutLink(const QString& text, std::string address, QWidget* parent)
    : QLabel(parent), address_(std::move(address)) {
    // Set here, not by QLabel's constructor: setting the text makes Qt look up the label's
    // accessibility interface, which must find an AboutLink, not a QLabel half made.
    setText(text);
    QFont f = Tarvo::pixelFont(18, true);
    f.setUnderline(true);
    setFont(f);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0x00, 0x7F, 0xFF));
    setPalette(colours);
    setAlignment(Qt::AlignCenter);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setOpenExternalLinks(false);
}

// Accepting the press makes the release come here wherever the pointer is then.
void AboutLink::mousePressEvent(QMouseEvent* event) {
    event->accept();
    pressDown();
}

void AboutLink::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    releaseUp();
}

void AboutLink::click() {
    pressDown();
    releaseUp();
}

void AboutLink::pressDown() {
    pressed_ = true;
    Tarvo::guardHandler([] { Global_Methods::PlaySound(Sound::Click); });
}

void AboutLink::releaseUp() {
    if (!pressed_) return;
    pressed_ = false;
    Tarvo::guardHandler([this] {
        Global_Methods::PlaySound(Sound::ClickUp);
        Tarvo::openAddress(QString::fromStdString(address_));
    });
}

void AboutLink::enterEvent(QEnterEvent* event) {
    setCursor(Qt::PointingHandCursor);
    QLabel::enterEvent(event);
}

void AboutLink::leaveEvent(QEvent* event) {
    setCursor(Qt::ArrowCursor);
    QLabel::leaveEvent(event);
}

WAbout* WAbout::getInstance() {
    return Tarvo::singleWindow(instance_, [] {
        auto* window = new WAbout;
        window->Event_Open();
        return window;
    });
}

WAbout* WAbout::showInstance() { return Tarvo::showAndRaise(getInstance()); }

// A plain widget with a dialog frame rather than a QDialog, whose Escape would close it.
WAbout::WAbout() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // First: the window's own title, and a label's text as it is made, already reach a
    // listening reader, which keeps the interface it was given then.
    Tarvo::installAboutAccessibility();
    setObjectName(QStringLiteral("WAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setFixedSize(450, 310);

    auto* buClose = new QPushButton(QStringLiteral("Close"), this);
    buClose->setObjectName(QStringLiteral("buClose"));
    buClose->setGeometry(350, 275, 80, 25);
    buClose->setFont(Tarvo::pixelFont(14));
    buClose->setFocusPolicy(Qt::NoFocus);
    connect(buClose, &QPushButton::clicked, this,
            [this] { Tarvo::guardHandler([this] { buClose_Action(); }); });

    auto* urlHome2 = new AboutLink(QString::fromUtf8(kHomeHost), Global_Variables::appWebPage, this);
    urlHome2->setObjectName(QStringLiteral("urlHome2"));
    urlHome2->setGeometry(30, 176, 390, 25);

    auto* mailSupport =
        new AboutLink(QString::fromUtf8(kSupportMail), std::string("mailto:") + kSupportMail, this);
    mailSupport->setObjectName(QStringLiteral("MailSupport"));
    mailSupport->setGeometry(30, 210, 390, 25);

    lbTitle_ = new QLabel(this);
    lbTitle_->setObjectName(QStringLiteral("lbTitle"));
    lbTitle_->setGeometry(20, 10, 410, 43);
    // In the palette's text colour, like the window behind it: black on a light scheme, light on
    // a dark one.
    lbTitle_->setFont(Tarvo::pixelFont(24, true));
    lbTitle_->setAlignment(Qt::AlignCenter);
}

void WAbout::Event_Open() {
    lbTitle_->setText(QString::fromStdString(Global_Variables::appName) + QStringLiteral(" v") +
                      shortVersionText());
    // The frame's title stays empty: a reader names the window by the title it shows.
    setAccessibleName(lbTitle_->text());
}

void WAbout::buClose_Action() { close(); }
