#!/usr/bin/python3
# Reads the running program through the accessibility bus, as a screen reader does: the face's
# 39 keys must be push buttons with distinct names, and a key's press action must reach the
# calculator, whose display then reads the new number; the settings and About windows are a
# frame and a dialog with their names. Prints an excerpt of the tree.
# Exit 0 when all holds, 1 with the reason otherwise.
import sys
import time

import pyatspi

APP_PID = int(sys.argv[1])


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def find_app():
    for _ in range(600):  # the program joins the bus after its window shows
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == APP_PID:
                return app
        time.sleep(0.1)
    fail("the program never showed on the accessibility bus")


def walk(node, depth=0):
    yield node, depth
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def describe(node):
    role = node.getRoleName()
    text = ""
    try:
        text = node.queryText().getText(0, -1)
    except NotImplementedError:
        pass
    actions = []
    try:
        action = node.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        pass
    parts = [role, repr(node.name)]
    if node.description:
        parts.append("description=" + repr(node.description))
    if text and text != node.name:
        parts.append("text=" + repr(text))
    if actions:
        parts.append("actions=" + ",".join(actions))
    return " ".join(parts)


def action_names(node):
    action = node.queryAction()
    return [action.getName(i).lower() for i in range(action.nActions)]


def wait_for(what, condition):
    for _ in range(600):
        if condition():
            return
        time.sleep(0.1)
    fail(what)


app = find_app()
# The face: the object that holds the keys.
face = None
for node, _ in walk(app):
    buttons = [c for c in node if c is not None and c.getRoleName() == "push button"]
    if len(buttons) >= 39:
        face = node
        break
if face is None:
    fail("no object holds the 39 keys as push buttons")
keys = [c for c in face if c is not None and c.getRoleName() == "push button"]
names = [k.name for k in keys]
if len(keys) != 39:
    fail("expected 39 keys, found %d: %s" % (len(keys), names))
if len(set(names)) != 39 or "" in names:
    fail("key names are not 39 distinct words: %s" % names)
for key in keys:
    if "press" not in action_names(key):
        fail("key %r has no press action: %s" % (key.name, action_names(key)))

display = None
for node, _ in walk(face):
    if node.getRoleName() in ("static", "label") and node.description == "Display":
        display = node
if display is None:
    fail("no static text described as the display")

# The typed keys' field holds the focus before and after the presses.
key_input = next((n for n, _ in walk(app) if n.name == "Key input"), None)
if key_input is None:
    fail("no key input field")


def input_focused():
    return key_input.getState().contains(pyatspi.STATE_FOCUSED)


wait_for("the key input field never had the focus", input_focused)

if "Point" not in names:
    fail("no key named 'Point': %s" % names)

by_name = {k.name: k for k in keys}
for word in ("Seven", "Enter", "Five", "Plus"):
    if word not in by_name:
        fail("no key named %r" % word)
    by_name[word].queryAction().doAction(action_names(by_name[word]).index("press"))
wait_for("the display never read 12.00 after 7 ENTER 5 + pressed through actions, it reads %r"
         % display.name, lambda: display.name == "12.00")
if display.queryText().getText(0, -1) != "12.00":
    fail("the display's text is %r" % display.queryText().getText(0, -1))
if not input_focused():
    fail("the presses took the focus from the key input field")

# g ON, pressed the same way, opens the settings window: its popups go by their labels.
for word in ("G functions", "On"):
    by_name[word].queryAction().doAction(action_names(by_name[word]).index("press"))


def settings_window():
    return next((w for w in app if w is not None and w.name == "Calculator Settings"), None)


wait_for("g ON pressed through actions did not open the settings window", lambda: settings_window() is not None)
settings = settings_window()
# A reader announces a window by its role and name: Qt's plain widget would be a "filler".
if settings.getRoleName() != "frame":
    fail("the settings window is a %r, not a frame" % settings.getRoleName())
popups = {n.name: n for n, _ in walk(settings) if n.getRoleName() == "combo box"}
if "Number Format" not in popups or len(popups) != 14:
    fail("the settings popups are not named by their labels: %s" % sorted(popups))
fields = [n.name for n, _ in walk(settings) if n.name.startswith("Key equivalent for ")]
if len(set(fields)) != 39 or "Key equivalent for SIN" not in fields:
    fail("the key editor's fields are not named by their keys: %s" % fields)

# File > About through the menu item's action: its links are links.
about_item = next((n for n, _ in walk(app) if n.getRoleName() == "menu item" and n.name == "About..."), None)
if about_item is None:
    fail("no About menu item")
about_item.queryAction().doAction(action_names(about_item).index("press"))


def links():
    return [n for n, _ in walk(app) if n.getRoleName() == "link"]


wait_for("the About window's links never showed as links", lambda: len(links()) == 2)
about = next((w for w in app if w is not None and w.name == "Tarvo-Q9X v4.0"), None)
if about is None or about.getRoleName() != "dialog":
    fail("the About window is not a dialog named by its title: %s"
         % [(w.getRoleName(), w.name) for w in app if w is not None])
if "press" not in action_names(links()[0]):
    fail("the About window's links have no press action")

print("OK: 39 keys as push buttons with distinct names; 7 ENTER 5 + pressed through actions;"
      " display reads 12.00; the key input field kept the focus; the settings popups and key"
      " fields named by their labels and keys; the settings window a frame by its title; the"
      " About window a dialog named by its title label, its links links")
print("--- excerpt of the tree")
for node, depth in walk(app):
    print("  " * depth + describe(node))
