#pragma once
// The font database is a fifth of the start to build, and the first frame's menu bar and
// annunciators need it. Four fifths of that is fontconfig's set-up, started on the program's
// first line (app/StartAhead.h). Qt's database, and the fonts the first frame uses, follow on
// a worker once the application is made. Both databases are shared and locked, so whoever
// comes first builds them, once.

#include <QFont>
#include <QList>

#include <future>

namespace Tarvo {

class FontsAhead {
public:
    FontsAhead(std::shared_future<void> fontConfig, QList<QFont> fonts);
    // Waits for the worker: the fonts belong to the application, which ends after this.
    ~FontsAhead();
    FontsAhead(const FontsAhead&) = delete;
    FontsAhead& operator=(const FontsAhead&) = delete;

private:
    std::shared_future<void> done_;
};

} // namespace Tarvo
