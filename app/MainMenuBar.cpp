#include "app/MainMenuBar.h"

#include "app/MenuItems.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>

namespace {

using Tarvo::ItemKind;

// Typed keys belong to the calculator: the bar never takes the keyboard for its own
// navigation (Alt alone, Escape out of a menu), where it would swallow the next digit
// and open a menu on "v". Alt with a menu's letter still opens that menu.
class NoBarNavigation : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QAction* addItem(QMenu* menu, const Tarvo::MenuItemRow& row) {
    QAction* action = nullptr;
    if (row.kind == ItemKind::Separator) {
        action = menu->addSeparator();
    } else {
        action = menu->addAction(QString::fromUtf8(row.caption));
        if (*row.shortcut) {
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
            // The commands act whichever of our windows is in front (settings, About, save).
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        switch (row.kind) {
        case ItemKind::About: action->setMenuRole(QAction::AboutRole); break;
        case ItemKind::Preferences: action->setMenuRole(QAction::PreferencesRole); break;
        case ItemKind::Quit: action->setMenuRole(QAction::QuitRole); break;
        default: action->setMenuRole(QAction::NoRole); break;
        }
        action->setCheckable(row.tick != Tarvo::Tick::None);
    }
    action->setObjectName(QString::fromLatin1(row.name));
    action->setVisible(true);
    return action;
}

} // namespace

MainMenuBar::MainMenuBar(QWidget* parent) : QMenuBar(parent) {
    setObjectName("MainMenuBar");
    setNativeMenuBar(false);
    auto* style = new NoBarNavigation(QApplication::style()->name());
    style->setParent(this);
    setStyle(style);
    menuFile = addNamedMenu("MenuFile", "&File");
    menuEdit = addNamedMenu("MenuEdit", "&Edit");
    menuView = addNamedMenu("MenuView", "&View");
    for (const Tarvo::MenuItemRow& row : Tarvo::menuItems()) {
        QMenu* menu = row.menu == Tarvo::MenuId::File   ? menuFile
                      : row.menu == Tarvo::MenuId::Edit ? menuEdit
                                                        : menuView;
        items.push_back(addItem(menu, row));
    }
    // The bar keeps its height while the power hides its three menus: the main window's
    // content must not grow, or its layout would take that for a user's resize step.
    setMinimumHeight(sizeHint().height());
}

MainMenuBar* MainMenuBar::instance() {
    static QPointer<MainMenuBar> bar;
    if (!bar) bar = new MainMenuBar;
    return bar;
}

QMenu* MainMenuBar::addNamedMenu(const char* name, const char* caption) {
    QMenu* menu = addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* MainMenuBar::item(const char* name) const {
    const QString wanted = QString::fromLatin1(name);
    for (QMenu* menu : {menuFile, menuEdit, menuView})
        for (QAction* action : menu->actions())
            if (action->objectName() == wanted) return action;
    return nullptr;
}
