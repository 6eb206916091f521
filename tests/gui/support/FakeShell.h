#pragma once
// Scripted shell services: boxes are recorded in order, file choosers answer
// from a queue (an empty queue or an empty answer is a cancel) and record the
// folder they were asked to start in, the screen is a fixed rectangle, and
// addresses are recorded and taken while urlsOpen. Install() also routes the
// failure box here.

#include "common/ShellServices.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace TarvoTest {

class FakeShell : public Tarvo::ShellServices {
public:
    struct Box {
        enum class Kind { Failure, Plain } kind;
        QString text;
        bool operator==(const Box&) const = default;
    };

    FakeShell();
    ~FakeShell() override;

    void failureBox(const QString& text) override;
    void plainBox(const QString& text) override;
    QString openFileName(const QString& filter, const QString& folder) override;
    QString saveFileName(const QString& filter, const QString& folder, const QString& defaultName) override;
    QRect availableScreenArea() override { return screen; }
    bool openUrl(const QString& address) override;

    QStringList FailureTexts() const;

    std::vector<Box> boxes;
    std::function<void(const Box&)> onBox; // called as each box is shown
    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    QStringList chooserCalls;   // "open <filter>", "save <filter> <default name>"
    QStringList chooserFolders; // the start folder of each call, in order
    QStringList urls;           // the addresses asked for
    bool urlsOpen = true;       // false: no browser or mail program takes them
    QRect screen{0, 0, 1920, 1080};
};

} // namespace TarvoTest
