#pragma once
// The application's one menu bar: File, Edit and View, built once from the rows of
// app/MenuItems.h. Items are found by their objectName or their row; App connects the
// commands, MainWindow keeps their enabled states and ticks.

#include <QMenuBar>

#include <cstddef>
#include <vector>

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
    // The item of Tarvo::menuItems()[row].
    QAction* itemAt(std::size_t row) const { return items.at(row); }

private:
    QMenu* addNamedMenu(const char* name, const char* caption);

    QMenu* menuFile = nullptr;
    QMenu* menuEdit = nullptr;
    QMenu* menuView = nullptr;
    std::vector<QAction*> items; // in the order of Tarvo::menuItems()
};
