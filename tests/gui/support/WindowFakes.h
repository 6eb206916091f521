#pragma once
// Recording fakes and a fixture for the settings and About windows: every sound, spoken
// text, box, drawn display line, frame repaint and key help tag lands in one ordered log
// of short texts, so a test reads the exact sequence a user would see and hear.

#include "common/FaceAccess.h"
#include "common/ShellServices.h"
#include "engine/Services.h"
#include "tests/support/FreshState.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace TarvoTest {

class WindowLog : public Tarvo::FaceServices,
                  public Tarvo::FaceAccess,
                  public Tarvo::TapeServices,
                  public Tarvo::PlatformServices,
                  public Tarvo::ShellServices {
public:
    // "draw <line>", "frame", "tag <index> <text>", "update"
    void UpdateDisplay() override { log.push_back("update"); }
    void ShowDisplayLine(const std::string& line) override {
        if (failDrawing) throw std::runtime_error("display gone");
        log.push_back("draw " + line);
    }
    void RepaintBackFrame() override { log.push_back("frame"); }
    void SetKeyHelpTag(int keyIndex, const std::string& text) override {
        log.push_back("tag " + std::to_string(keyIndex) + " " + text);
    }
    // "tape <key>|<display>"
    void PrintKey(const std::string& keyText, const std::string& displayText) override {
        log.push_back("tape " + keyText + "|" + displayText);
    }
    // "sound <file> <volume>", "speak <text>", "stopbox <title>|<message>"
    void PlaySound(const std::string& file, std::int64_t volume) override {
        log.push_back("sound " + file + " " + std::to_string(volume));
    }
    void Speak(const std::string& text) override { log.push_back("speak " + text); }
    void ShowStopBox(const std::string& title, const std::string& message) override {
        log.push_back("stopbox " + title + "|" + message);
    }
    // "box <text>": the shell's plain box. The rest of the shell is the Qt one.
    void plainBox(const QString& text) override { log.push_back("box " + text.toStdString()); }
    void failureBox(const QString& text) override { qtShell->failureBox(text); }
    QString openFileName(const QString& filter, const QString& folder) override {
        return qtShell->openFileName(filter, folder);
    }
    QString saveFileName(const QString& filter, const QString& folder, const QString& defaultName) override {
        return qtShell->saveFileName(filter, folder, defaultName);
    }
    QRect availableScreenArea() override { return qtShell->availableScreenArea(); }
    bool openUrl(const QString& address) override { return qtShell->openUrl(address); }

    void Install();
    // Entries that start with prefix ("tag ", "sound ").
    std::vector<std::string> With(const std::string& prefix) const;

    std::vector<std::string> log;
    bool failDrawing = false; // ShowDisplayLine throws, as a broken face would

private:
    Tarvo::ShellServices* qtShell = nullptr;
};

// Fresh process state, the start-up reset with the log installed, an empty log; open
// settings and About windows are closed and deleted afterwards.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    WindowLog fake;
    int panelLayouts = 0; // the panel layouts the settings window's Defaults asked for
    std::optional<std::function<void()>> shellPanelFlagsApplier;
};

// Saves a window's picture as <name>.png under build/screenshots and returns it,
// so the test can check what the saved picture shows.
QImage SaveScreenshot(QWidget& widget, const char* name);

} // namespace TarvoTest
