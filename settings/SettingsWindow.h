#pragma once
// The settings window: fourteen popups that write Settings_Vars the moment an item is
// chosen (then preview sound, speech, redraw), the keyboard-equivalents editor below
// them, "Defaults" and "Close". One window at a time, not modal: the calculator stays
// usable beside it. Nothing is saved here; the settings file is written at quit.

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <utility>

class KeyEquivContainer;
class QComboBox;
class QGroupBox;
class QPushButton;

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    // The open window, or a new hidden one with its popups and the editor set from the
    // settings. Callers show it (showInstance does that and raises it).
    static SettingsWindow* getInstance();
    static SettingsWindow* showInstance();

    KeyEquivContainer* kbdEquiv() const { return kbdEquiv_; }

    // What "Defaults" asks of the main window once the factory panel flags are set: show
    // and hide the panels and tick the View menu after them. The shell installs it; gives
    // the one it replaces, so a test can put it back.
    static std::function<void()> setPanelFlagsApplier(std::function<void()> apply) {
        return std::exchange(panelFlagsApplier_, std::move(apply));
    }

protected:
    // Escape and Return close the window, as "Close" does; the key fields never pass them on.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // clang-format off
    enum Popup : int {
        NumFormat, Ndecs, DecSep, Ndigits, ClkSound, ClkVol, EffSound, EffVol,
        DspBrght, HighLight, InsPrgm, ExecPrgm, Spoken, OnKey, PopupCount
    };
    // clang-format on
    struct PopupRow;
    static const std::array<PopupRow, PopupCount>& popupRows();

    SettingsWindow();
    void buildControls();
    void Event_Open();
    void UpdItems();
    void setQuietly(Popup popup, int index);
    void changed(Popup popup, int item);

    void buOk_Action();
    void buDefault_Action();

    std::array<QComboBox*, PopupCount> pp_{};
    QGroupBox* gKeyboard_ = nullptr;
    KeyEquivContainer* kbdEquiv_ = nullptr;
    QPushButton* buDefault_ = nullptr;
    QPushButton* buOk_ = nullptr;

    static inline QPointer<SettingsWindow> instance_;
    static inline std::function<void()> panelFlagsApplier_;
};
