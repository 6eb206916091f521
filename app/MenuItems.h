#pragma once
// The menu items, one row each: MainMenuBar builds the three menus from these rows,
// connectMenuCommands connects each item to its command, and MainWindow sets each item's
// enabled state and tick by its rules.

#include "face/ViewScales.h"

#include <cstddef>
#include <span>

namespace Tarvo {

enum class MenuId { File, Edit, View };

// Separators have a row of their own (a name, no caption); the About, Preferences and Quit
// items take their places in the platform's application menu.
enum class ItemKind { Ordinary, Separator, About, Preferences, Quit };

// What an item's enabled state follows.
enum class Enabling { Always, PowerOn, PowerOnAndUndo, PowerOnAndClipboardText };

// What an item's tick shows; None: the item cannot be ticked.
enum class Tick { None, TapeShown, MemoryShown, SmallSize, MediumSize, LargeSize };

struct MenuItemRow {
    MenuId menu;
    const char* name;
    const char* caption;
    // Ctrl stands for the command modifier; capitals in the shortcut need no Shift.
    const char* shortcut;
    ItemKind kind;
    // App::_m..._Action; none for separators and Undo. Quit takes the quit road,
    // App::requestQuit, unguarded.
    bool (*command)();
    Enabling enabling;
    Tick tick;
};

// Every item in menu order: File, Edit, View, each from the top.
std::span<const MenuItemRow> menuItems();

// The facts enabling reads; the clipboard is read only while the calculator is on.
struct MenuFacts {
    bool on = false;
    bool undo = false;
    bool clipboardText = false;
};
bool itemEnabled(Enabling rule, const MenuFacts& facts);
// The tick a rule shows now (Tick::None: false).
bool itemTicked(Tick rule);

} // namespace Tarvo
