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
    // The chosen path, or empty when the user cancelled. filter: "Memory (*.q9x)".
    virtual QString openFileName(const QString& filter) = 0;
    // The save chooser confirms overwriting an existing file itself.
    virtual QString saveFileName(const QString& filter, const QString& defaultName) = 0;
    // The primary screen's area for windows (without task bars).
    virtual QRect availableScreenArea() = 0;
};

// The installed services; the Qt implementation unless a test set another.
ShellServices& shell();
// nullptr puts the Qt implementation back.
void setShell(ShellServices* services);

// The Qt box the real services show, not yet shown (tests grab it).
enum class ShellBox { Failure, Plain };
std::unique_ptr<QMessageBox> makeShellBox(const QString& text, ShellBox kind);

// The Qt save chooser the real services show, not yet shown (tests drive it).
std::unique_ptr<QFileDialog> makeSaveChooser(const QString& filter, const QString& defaultName);

// Routes the handler guard's failure box to shell().failureBox.
void installFailureBox();

} // namespace Tarvo
