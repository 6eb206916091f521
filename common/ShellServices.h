#pragma once
// What the shell asks of the desktop: modal boxes, file choosers and the
// screen. The Qt implementation is installed unless a test installs its
// scripted fake, so no test ever blocks on a real dialog. The stop box of an
// error report is the engine's PlatformServices::ShowStopBox, not this.

#include <QRect>
#include <QString>

#include <memory>

class QFileDialog;
class QMessageBox;

namespace Tarvo {

class ShellServices {
public:
    virtual ~ShellServices() = default;
    // Modal box with one button for a failure nothing else handled: the text
    // is reason, two carriage returns, message.
    virtual void failureBox(const QString& text) = 0;
    // Modal plain message box with one button ("At least One data type ...").
    virtual void plainBox(const QString& text) = 0;
    // The chosen path, or empty when the user cancelled. filter: "Memory (*.q9x)";
    // the chooser starts in folder with its name field empty.
    virtual QString openFileName(const QString& filter, const QString& folder) = 0;
    // Starts in folder with defaultName in the name field; the chooser confirms
    // overwriting an existing file itself.
    virtual QString saveFileName(const QString& filter, const QString& folder,
                                 const QString& defaultName) = 0;
    // The primary screen's area for windows (without task bars).
    virtual QRect availableScreenArea() = 0;
    // Hands a web or "mailto:" address to the desktop; false when no browser or
    // mail program took it.
    virtual bool openUrl(const QString& address) = 0;
};

// The installed services; the Qt implementation unless a test set another.
ShellServices& shell();
// nullptr puts the Qt implementation back.
void setShell(ShellServices* services);

// The Qt box the real services show, not yet shown (tests grab it).
enum class ShellBox { Failure, Plain };
std::unique_ptr<QMessageBox> makeShellBox(const QString& text, ShellBox kind);

// The Qt choosers the real services show, not yet shown (tests drive them).
std::unique_ptr<QFileDialog> makeOpenChooser(const QString& filter, const QString& folder);
std::unique_ptr<QFileDialog> makeSaveChooser(const QString& filter, const QString& folder,
                                             const QString& defaultName);

// Opens address through shell().openUrl; when nothing takes it, a failure box
// names the address, so the user can open it by hand.
void openAddress(const QString& address);

// On: the display has gone, and every box is a line on stderr instead, whatever a test installed.
void sendBoxesToStderr(bool on);

// Routes the handler guard's failure box to shell().failureBox.
void installFailureBox();

} // namespace Tarvo
