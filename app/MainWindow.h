#pragma once
// The main window: the face at the top left, the paper tape to its right and the memory view
// below it, placed by hand (no layouts) and scaled with the window. It also holds the hidden
// key field through which typed keys reach the calculator, and takes the keys back whenever
// it becomes active or another of our windows closes.

#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QTimer>

#include <optional>

class CalcContainer;
class KeyInputField;
class MemoryContainer;
class TapeContainer;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The single instance, made hidden on first use.
    static MainWindow* instance();

    // The three panels it places; any may be missing (tests). Typed keys go to the face.
    void setPanels(CalcContainer* face, TapeContainer* tape, MemoryContainer* memory);

    // available: the primary screen's area left free by the system's bars.
    void Event_Open(const QRect& available);
    void UpdateLayout();
    // The layout, the new size and position asked for at once: the whole frame centred on
    // available, moved back inside it where it reaches past it, or at its top-left corner; kept
    // inside it (its top-left corner on it where it cannot fit).
    enum class Placement { Centred, Inside, TopLeft };
    void UpdateLayoutPlaced(const QRect& available, Placement how);
    // Maximum Size's scale: the largest whose window, with the shown panels, the menu bar and
    // the frame (once known), fits available; never below the least scale.
    double largestScale(const QRect& available) const;
    void Event_Resizing();
    void Event_Resized();
    void Event_EnableMenuItems();
    void efKeyInput_KeyDown(int code);
    void efKeyInput_KeyUp(int code);

    QWidget* efKeyInput() const;
    // The content area below the menu bar: every size of the layout is of this.
    QSize contentSize() const;
    // What the window adds around the content: the menu bar and the window manager's frame
    // (known once the window is shown and framed).
    QSize chromeSize() const;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void resizeContent(const QSize& size);
    QSize layoutSize(double s) const;
    void giveWay(const QRect& available);
    int menuBarHeight() const;
    void takeBackKeys();
    void fitOnceFramed();
    bool fitsIn(const QRect& available) const;
    bool sameOnScreen(int size, int asked) const;
    bool sameOnScreen(const QSize& size, const QSize& asked) const;
    bool takeScreenLimit(const QSize& content);
    void contentResized();

    QWidget* central = nullptr;
    KeyInputField* keyField = nullptr;
    // Guarded: a panel deleted elsewhere (a test's) counts as missing.
    QPointer<CalcContainer> face;
    QPointer<TapeContainer> tape;
    QPointer<MemoryContainer> memory;
    QSize lastLayoutSize;
    // The whole window's size that layout asked for: the content and the menu bar.
    QSize lastWindowSize;
    QTimer resizeEnd;
    bool layingOut = false;
    bool stepQueued = false;
    // Where the next resizeContent places the window, with the new size: centred on the area,
    // or moved back inside it.
    struct Placing {
        QRect area;
        Placement how;
    };
    std::optional<Placing> placing;
    // Set at opening: the area the frame is fitted into again once the window manager has
    // framed the window (its frame is unknown before the first show).
    std::optional<QRect> fitWhenFramed;
    // The scale opening restored: while it is still shown, a window that cannot fit once its
    // frame is known gives way to the largest scale that fits.
    std::optional<double> openedScale;
    // A window manager that keeps moving the window elsewhere is left to it after a few tries.
    static constexpr int kMaxFramedFits = 5;
    int framedFits = 0;
    // Without a window manager no frame ever comes: the looking ends after ten seconds (a
    // busy window manager can take seconds to frame a new window).
    static constexpr int kFramedFitTicks = 200;
    int framedFitTicks = 0;
    QTimer framedFitPoll;
};
