#pragma once
// Catches the addresses the About window's links open, in place of a browser and a mail
// client, while it lives.

#include <QObject>
#include <QUrl>

#include <string>
#include <vector>

namespace TarvoTest {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher();
    ~UrlCatcher() override;
    std::vector<std::string> opened;

public slots:
    void open(const QUrl& url);
};

} // namespace TarvoTest
