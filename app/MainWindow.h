#pragma once
// The main window: the face at the top left, the paper tape to its right and the memory view
// below it, placed by hand (no layouts) and scaled with the window. It also holds the hidden
// key field through which typed keys reach the calculator, and takes the keys back whenever
// it becomes active or another of our windows closes.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>

class KeyInputField;

// The three panels and the layout calls they need; App fills this in at start-up.
struct MainPanels {
    QWidget* face = nullptr;
    QWidget* tape = nullptr;
    QWidget* memory = nullptr;
    std::function<void()> faceOpen; // the face's opening, before its first layout
    std::function<void()> tapeOpen;
    std::function<void()> memoryOpen;
    std::function<void()> faceLayout;   // places the face's controls at the current scale
    std::function<void()> memoryLayout; // places the memory view's controls for its width
};

// Where typed keys go: the face's press and release of a KeyIndex (0..38).
struct KeyRoutes {
    std::function<void(int)> down;
    std::function<void(int)> up;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The single instance, made hidden on first use.
    static MainWindow* instance();

    void setPanels(const MainPanels& panels);
    void setKeyRoutes(const KeyRoutes& routes) { keyRoutes = routes; }
    // Runs once the window is closed by the user (the application's quit).
    void setCloseHandler(std::function<void()> handler) { closeHandler = std::move(handler); }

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
    MainPanels panels;
    KeyRoutes keyRoutes;
    std::function<void()> closeHandler;
    QSize lastLayoutSize;
    QTimer resizeEnd;
    bool layingOut = false;
    bool stepQueued = false;
};
