/*
 * Holds every menu item as one constant row and answers two questions about each: whether it is
 * enabled and whether it is ticked. menuItems hands the table out in order, and
 * connectMenuCommands pairs row i with bar->itemAt(i), so the rows must stay in the order the bar
 * was built from. itemEnabled reads only the facts passed in. itemTicked reads the shared
 * Global_Variables flags and scale at the moment of the call, so a tick is right only when it is
 * read after the change it shows.
 */
#include "app/MenuItems.h"

#include "app/App.h"
#include "engine/Global_Variables.h"

namespace Tarvo {
namespace {

using enum MenuId;
using enum ItemKind;
using enum Enabling;
using enum Tick;

// clang-format off
constexpr MenuItemRow kMenuItems[] = {
    {File, "mFileAbout",        "About...",         "",       About,       &App::_mFileAbout_Action,    Always,                  None},
    {File, "mFileSep3",         "-",                "",       Separator,   nullptr,                     Always,                  None},
    {File, "mFileLoad",         "Open...",          "Ctrl+O", Ordinary,    &App::_mFileLoad_Action,     PowerOn,                 None},
    {File, "mFileSave",         "Save...",          "Ctrl+S", Ordinary,    &App::_mFileSave_Action,     PowerOn,                 None},
    {File, "UntitledSeparator", "-",                "",       Separator,   nullptr,                     Always,                  None},
    {File, "mFileSettings",     "Settings...",      "",       Preferences, &App::_mFileSettings_Action, PowerOn,                 None},
    {File, "mFileSep4",         "-",                "",       Separator,   nullptr,                     Always,                  None},
    {File, "mFileQuit",         "&Quit",            "Ctrl+Q", Quit,        nullptr,                     Always,                  None},
    {Edit, "mEditUndo",         "&Undo",            "Ctrl+Z", Ordinary,    nullptr,                     PowerOnAndUndo,          None},
    {Edit, "mEditSep1",         "-",                "",       Separator,   nullptr,                     Always,                  None},
    {Edit, "mEditCopy",         "&Copy",            "Ctrl+C", Ordinary,    &App::_mEditCopy_Action,     PowerOn,                 None},
    {Edit, "mEditPaste",        "&Paste",           "Ctrl+V", Ordinary,    &App::_mEditPaste_Action,    PowerOnAndClipboardText, None},
    {Edit, "mEditSep2",         "-",                "",       Separator,   nullptr,                     Always,                  None},
    {Edit, "mEditReset",        "Reset Calculator", "",       Ordinary,    &App::_mEditReset_Action,    Always,                  None},
    {View, "mViewTape",         "Paper Tape",       "Ctrl+T", Ordinary,    &App::_mViewTape_Action,     Always,                  TapeShown},
    {View, "mViewSep1",         "-",                "",       Separator,   nullptr,                     Always,                  None},
    {View, "mViewMem",          "Memory Content",   "Ctrl+M", Ordinary,    &App::_mViewMem_Action,      Always,                  MemoryShown},
    {View, "mViewSep2",         "-",                "",       Separator,   nullptr,                     Always,                  None},
    {View, "mViewSmall",        "Minimum Size",     "Ctrl+1", Ordinary,    &App::_mViewSmall_Action,    Always,                  SmallSize},
    {View, "mViewMedium",       "Medium Size",      "Ctrl+2", Ordinary,    &App::_mViewMedium_Action,   Always,                  MediumSize},
    {View, "mViewLarge",        "Large Size",       "Ctrl+3", Ordinary,    &App::_mViewLarge_Action,    Always,                  LargeSize},
    {View, "mViewFull",         "Maximum Size",     "",       Ordinary,    &App::_mViewFull_Action,     Always,                  None},
    {View, "mViewSep3",         "-",                "",       Separator,   nullptr,                     Always,                  None},
    {View, "mViewPlus5",        "Increase Size",    "Ctrl++", Ordinary,    &App::_mViewPlus5_Action,    Always,                  None},
    {View, "mViewMinus5",       "Decrease Size",    "Ctrl+-", Ordinary,    &App::_mViewMinus5_Action,   Always,                  None},
};
// clang-format on

} // namespace

// A view of the static table of 25 rows, separators included; no row is copied, and the view stays
// valid for the whole run.
std::span<const MenuItemRow> menuItems() { return kMenuItems; }

// Enabling is a plain lookup of the rule against the facts. For example, Paste with on true and
// clipboardText false gives false, while Reset Calculator, under Always, stays enabled even with
// the calculator off.
bool itemEnabled(Enabling rule, const MenuFacts& facts) {
    switch (rule) {
    case Always: return true;
    case PowerOn: return facts.on;
    case PowerOnAndUndo: return facts.on && facts.undo;
    case PowerOnAndClipboardText: return facts.on && facts.clipboardText;
    }
    // Reached only by a value outside the four enumerators; such an item stays enabled.
    return true;
}

// Only the exact preset scales tick their size.
bool itemTicked(Tick rule) {
    // Read once for the three size cases. The match is exact, so Medium Size followed by Increase
    // Size leaves scrScale at kMediumScale plus kScaleStep, and no size is ticked unless that sum
    // equals another preset exactly.
    const double s = Global_Variables::scrScale;
    switch (rule) {
    case None: return false;
    // These are the same flags that togglePanel flips, so the tick follows a panel as it is shown
    // or hidden.
    case TapeShown: return Global_Variables::bWinTape;
    case MemoryShown: return Global_Variables::bWinMem;
    case SmallSize: return s == kSmallScale;
    case MediumSize: return s == kMediumScale;
    case LargeSize: return s == kLargeScale;
    }
    // A value outside the six enumerators ticks nothing.
    return false;
}

} // namespace Tarvo
