#include "common/ShellServices.h"

#include "common/HandlerGuard.h"
#include "common/WindowPlacement.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>

namespace Tarvo {

namespace {

// A label shows "\r" as nothing; the box shows each carriage return as a line break.
QString shownText(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

QString startFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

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

    QString openFileName(const QString& filter) override {
        return QFileDialog::getOpenFileName(nullptr, QString(), startFolder(), filter);
    }

    QString saveFileName(const QString& filter, const QString& defaultName) override {
        const auto chooser = makeSaveChooser(filter, defaultName);
        return chooser->exec() == QDialog::Accepted ? chooser->selectedFiles().value(0) : QString();
    }

    QRect availableScreenArea() override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    }

private:
    static void box(QMessageBox::Icon icon, const QString& text) {
        makeShellBox(text, icon == QMessageBox::Warning ? ShellBox::Failure : ShellBox::Plain)->exec();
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

std::unique_ptr<QFileDialog> makeSaveChooser(const QString& filter, const QString& defaultName) {
    auto chooser =
        std::make_unique<SaveChooser>(nullptr, QString(), startFolder() + u'/' + defaultName, filter);
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    // The chooser adds the extension to a typed name itself, so the overwrite it
    // confirms is of the file that is then written.
    chooser->setDefaultSuffix(QFileInfo(defaultName).suffix());
    return chooser;
}

ShellServices& shell() {
    static QtShellServices qtServices;
    return installed ? *installed : qtServices;
}

void setShell(ShellServices* services) { installed = services; }

void installFailureBox() {
    setFailureBoxHook([](const QString& reason, const QString& message) {
        shell().failureBox(failureText(reason, message));
    });
}

} // namespace Tarvo
