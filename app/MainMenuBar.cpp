#include "app/MainMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>

namespace {

enum class Kind { Ordinary, Separator, AppMenu, Quit };

struct ItemRow {
    const char* name;
    const char* caption;
    // Ctrl stands for the command modifier; capitals in the shortcut need no Shift.
    const char* shortcut;
    Kind kind;
};

// clang-format off
const ItemRow kFileItems[] = {
    {"mFileAbout",        "About...",    "",       Kind::AppMenu},
    {"mFileSep3",         "-",           "",       Kind::Separator},
    {"mFileLoad",         "Open...",     "Ctrl+O", Kind::Ordinary},
    {"mFileSave",         "Save...",     "Ctrl+S", Kind::Ordinary},
    {"UntitledSeparator", "-",           "",       Kind::Separator},
    {"mFileSettings",     "Settings...", "",       Kind::AppMenu},
    {"mFileSep4",         "-",           "",       Kind::Separator},
    {"mFileQuit",         "&Quit",       "Ctrl+Q", Kind::Quit},
};
const ItemRow kEditItems[] = {
    {"mEditUndo",  "&Undo",            "Ctrl+Z", Kind::Ordinary},
    {"mEditSep1",  "-",                "",       Kind::Separator},
    {"mEditCopy",  "&Copy",            "Ctrl+C", Kind::Ordinary},
    {"mEditPaste", "&Paste",           "Ctrl+V", Kind::Ordinary},
    {"mEditSep2",  "-",                "",       Kind::Separator},
    {"mEditReset", "Reset Calculator", "",       Kind::Ordinary},
};
const ItemRow kViewItems[] = {
    {"mViewTape",   "Paper Tape",     "Ctrl+T", Kind::Ordinary},
    {"mViewSep1",   "-",              "",       Kind::Separator},
    {"mViewMem",    "Memory Content", "Ctrl+M", Kind::Ordinary},
    {"mViewSep2",   "-",              "",       Kind::Separator},
    {"mViewSmall",  "Minimum Size",   "Ctrl+1", Kind::Ordinary},
    {"mViewMedium", "Medium Size",    "Ctrl+2", Kind::Ordinary},
    {"mViewLarge",  "Large Size",     "Ctrl+3", Kind::Ordinary},
    {"mViewFull",   "Maximum Size",   "",       Kind::Ordinary},
    {"mViewSep3",   "-",              "",       Kind::Separator},
    {"mViewPlus5",  "Increase Size",  "Ctrl++", Kind::Ordinary},
    {"mViewMinus5", "Decrease Size",  "Ctrl+-", Kind::Ordinary},
};
// clang-format on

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

template <std::size_t N>
void fill(QMenu* menu, const ItemRow (&rows)[N]) {
    for (const ItemRow& row : rows) {
        QAction* action = nullptr;
        if (row.kind == Kind::Separator) {
            action = menu->addSeparator();
        } else {
            action = menu->addAction(QString::fromUtf8(row.caption));
            if (*row.shortcut) {
                action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
                // The commands act whichever of our windows is in front (settings, About, save).
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            if (row.kind == Kind::AppMenu) {
                action->setMenuRole(QString::fromLatin1(row.name) == QLatin1String("mFileAbout")
                                        ? QAction::AboutRole
                                        : QAction::PreferencesRole);
            } else if (row.kind == Kind::Quit) {
                action->setMenuRole(QAction::QuitRole);
            } else {
                action->setMenuRole(QAction::NoRole);
            }
        }
        action->setObjectName(QString::fromLatin1(row.name));
        action->setVisible(true);
    }
}

} // namespace

MainMenuBar::MainMenuBar(QWidget* parent) : QMenuBar(parent) {
    setObjectName("MainMenuBar");
    setNativeMenuBar(false);
    auto* style = new NoBarNavigation(QApplication::style()->name());
    style->setParent(this);
    setStyle(style);
    menuFile = addNamedMenu("MenuFile", "&File");
    fill(menuFile, kFileItems);
    menuEdit = addNamedMenu("MenuEdit", "&Edit");
    fill(menuEdit, kEditItems);
    menuView = addNamedMenu("MenuView", "&View");
    fill(menuView, kViewItems);
    mViewTape()->setCheckable(true);
    mViewMem()->setCheckable(true);
    for (const char* name : {"mViewSmall", "mViewMedium", "mViewLarge"}) item(name)->setCheckable(true);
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
