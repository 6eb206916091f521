#include "common/ShellServices.h"

#include "common/HandlerGuard.h"
#include "common/WindowPlacement.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include <cstdio>

namespace Tarvo {

namespace {

// A label shows "\r" as nothing; the box shows each carriage return as a line break.
QString shownText(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

bool noDisplay = false;

// Qt adds the default suffix only to a name without a dot: "rates 1.5" would get
// ".q9x" after the chooser had asked about replacing the name without it.
class SaveChooser final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override {
        const QString path = selectedFiles().value(0);
        const QString suffix = u'.' + defaultSuffix();
        if (!defaultSuffix().isEmpty() && !path.isEmpty() && !QFileInfo(path).isDir() &&
            !path.endsWith(suffix, Qt::CaseInsensitive)) {
            // selectFile leaves the name field as typed while it has the focus.
            if (QWidget* typing = focusWidget()) typing->clearFocus();
            selectFile(path + suffix);
        }
        QFileDialog::accept();
    }
};

class QtShellServices final : public ShellServices {
public:
    void failureBox(const QString& text) override { box(QMessageBox::Warning, text); }
    void plainBox(const QString& text) override { box(QMessageBox::NoIcon, text); }

    QString openFileName(const QString& filter, const QString& folder) override {
        return chosen(*makeOpenChooser(filter, folder));
    }

    QString saveFileName(const QString& filter, const QString& folder, const QString& defaultName) override {
        return chosen(*makeSaveChooser(filter, folder, defaultName));
    }

    QRect availableScreenArea() override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    }

    bool openUrl(const QString& address) override { return QDesktopServices::openUrl(QUrl(address)); }

private:
    static QString chosen(QFileDialog& chooser) {
        return chooser.exec() == QDialog::Accepted ? chooser.selectedFiles().value(0) : QString();
    }
    static void box(QMessageBox::Icon icon, const QString& text) {
        if (noDisplay)
            std::fprintf(stderr, "Tarvo-Q9X: %s\n", qUtf8Printable(QString(text).replace(u'\r', u' ')));
        else makeShellBox(text, icon == QMessageBox::Warning ? ShellBox::Failure : ShellBox::Plain)->exec();
    }
};

ShellServices* installed = nullptr;

} // namespace

std::unique_ptr<QMessageBox> makeShellBox(const QString& text, ShellBox kind) {
    auto box =
        std::make_unique<QMessageBox>(kind == ShellBox::Failure ? QMessageBox::Warning : QMessageBox::NoIcon,
                                      QString(), shownText(text), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("ShellBox"));
    box->setTextFormat(Qt::PlainText);
    openOverMainWindow(*box);
    return box;
}

// A folder alone leaves the name field empty; a path that does not exist would
// put its last part there and start in its parent, or in the working folder.
std::unique_ptr<QFileDialog> makeOpenChooser(const QString& filter, const QString& folder) {
    auto chooser = std::make_unique<QFileDialog>(nullptr, QString(), folder, filter);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setFileMode(QFileDialog::ExistingFile);
    return chooser;
}

std::unique_ptr<QFileDialog> makeSaveChooser(const QString& filter, const QString& folder,
                                             const QString& defaultName) {
    auto chooser =
        std::make_unique<SaveChooser>(nullptr, QString(), QDir(folder).filePath(defaultName), filter);
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    // The chooser adds the extension to a typed name itself, so the overwrite it
    // confirms is of the file that is then written.
    chooser->setDefaultSuffix(QFileInfo(defaultName).suffix());
    return chooser;
}

ShellServices& shell() {
    static QtShellServices qtServices;
    return installed && !noDisplay ? *installed : qtServices;
}

void sendBoxesToStderr(bool on) { noDisplay = on; }

void setShell(ShellServices* services) { installed = services; }

void openAddress(const QString& address) {
    if (shell().openUrl(address)) return;
    const bool mail = address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    shell().failureBox(failureText(
        mail ? QStringLiteral("Message not started") : QStringLiteral("Page not opened"),
        QStringLiteral("No %1 could open '%2'.")
            .arg(mail ? QStringLiteral("mail program") : QStringLiteral("web browser"), address)));
}

void installFailureBox() {
    setFailureBoxHook([](const QString& reason, const QString& message) {
        shell().failureBox(failureText(reason, message));
    });
}

} // namespace Tarvo
