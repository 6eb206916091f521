#pragma once
// The main window: the face at the top left, the paper tape to its right and the memory view
// below it, placed by hand (no layouts) and scaled with the window. It also holds the hidden
// key field through which typed keys reach the calculator, and takes the keys back whenever
// it becomes active or another of our windows closes.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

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
    void Event_Resizing();
    void Event_Resized();
    void Event_EnableMenuItems();
    void efKeyInput_KeyDown(int code);
    void efKeyInput_KeyUp(int code);

    QWidget* efKeyInput() const;
    // The content area below the menu bar: every size of the layout is of this.
    QSize contentSize() const;
    // Centre the window's current frame on the available area.
    void centreOn(const QRect& available);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void resizeContent(const QSize& size);
    void takeBackKeys();

    QWidget* central = nullptr;
    KeyInputField* keyField = nullptr;
    // Guarded: a panel deleted elsewhere (a test's) counts as missing.
    QPointer<CalcContainer> face;
    QPointer<TapeContainer> tape;
    QPointer<MemoryContainer> memory;
    QSize lastLayoutSize;
    QTimer resizeEnd;
    bool layingOut = false;
    bool stepQueued = false;
};
