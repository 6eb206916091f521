/*
 * Makes itself the shell on construction and calls installFailureBox; the destructor clears the
 * shell and the failure-box hook. Each box is appended to boxes before onBox runs, so the callback
 * finds it in the list. Each chooser logs its call and start folder, then takes the next queued
 * answer.
 */
#include "tests/gui/support/FakeShell.h"

#include "common/HandlerGuard.h"

namespace TarvoTest {

namespace {
// An empty queue gives an empty string. Each answer is used once, in the order it was queued.
QString takeFront(std::deque<QString>& answers) {
    if (answers.empty()) return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}
} // namespace

FakeShell::FakeShell() {
    Tarvo::setShell(this);
    Tarvo::installFailureBox();
}

FakeShell::~FakeShell() {
    Tarvo::setShell(nullptr);
    Tarvo::setFailureBoxHook({});
}

void FakeShell::failureBox(const QString& text) {
    boxes.push_back({Box::Kind::Failure, text});
    if (onBox) onBox(boxes.back());
}

void FakeShell::plainBox(const QString& text) {
    boxes.push_back({Box::Kind::Plain, text});
    if (onBox) onBox(boxes.back());
}

QString FakeShell::openFileName(const QString& filter, const QString& folder) {
    chooserCalls << QStringLiteral("open ") + filter;
    chooserFolders << folder;
    return takeFront(openAnswers);
}

QString FakeShell::saveFileName(const QString& filter, const QString& folder, const QString& defaultName) {
    chooserCalls << QStringLiteral("save ") + filter + u' ' + defaultName;
    chooserFolders << folder;
    return takeFront(saveAnswers);
}

bool FakeShell::openUrl(const QString& address) {
    urls << address;
    return urlsOpen;
}

// Keeps the failure texts in the order they were shown and leaves out plain boxes.
QStringList FakeShell::FailureTexts() const {
    QStringList texts;
    for (const auto& box : boxes)
        if (box.kind == Box::Kind::Failure) texts << box.text;
    return texts;
}

} // namespace TarvoTest
