#pragma once
// The application's one menu bar: File, Edit and View, built once in code. Items are found by
// their objectName; App connects the commands, MainWindow keeps their enabled states and ticks.

#include <QMenuBar>

class QAction;
class QMenu;

class MainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit MainMenuBar(QWidget* parent = nullptr);

    // The single instance, made on first use.
    static MainMenuBar* instance();

    QMenu* MenuFile() const { return menuFile; }
    QMenu* MenuEdit() const { return menuEdit; }
    QMenu* MenuView() const { return menuView; }
    QAction* mViewTape() const { return item("mViewTape"); }
    QAction* mViewMem() const { return item("mViewMem"); }
    // Any item by its name ("mFileLoad", "mEditPaste", ...); nullptr for an unknown name.
    QAction* item(const char* name) const;

private:
    QMenu* addNamedMenu(const char* name, const char* caption);

    QMenu* menuFile = nullptr;
    QMenu* menuEdit = nullptr;
    QMenu* menuView = nullptr;
};
