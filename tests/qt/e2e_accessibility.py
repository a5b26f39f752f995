#!/usr/bin/python3
# Reads the running window through AT-SPI, as a screen reader does: the
# controls' names and descriptions, and the announcements of the status
# line, the count and "Мой IP" when a line is clicked, "Добавить" is
# pressed through its accessible action, and Ctrl+I is typed.
# Arguments: the X window id, then "x y" of the first line in the window.
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

window, line_x, line_y = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failures.append(what)


def find_app():
    for _ in range(100):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == "limvar":
                return app
        time.sleep(0.1)
    return None


def walk(node, out):
    out.append(node)
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            walk(child, out)
    return out


def named(nodes, name):
    return [n for n in nodes if n.get_name() == name]


app = find_app()
if app is None:
    print("FAIL: no application named limvar on the accessibility bus")
    sys.exit(1)
nodes = walk(app, [])

controls = {
    "Список ссылок": (Atspi.Role.LIST, "Ссылки из файла Murvik.txt. Выбранная ссылка появляется "
                      "в поле адреса, двойной щелчок открывает её."),
    "Адрес": (Atspi.Role.TEXT, "Адрес, который открыть, добавить или скопировать. "
              "Звёздочка означает пробел."),
    "Открыть ссылку": (Atspi.Role.PUSH_BUTTON, "Открыть Ссылку"),
    "Мой IP": (Atspi.Role.LABEL, "Показать адрес этого компьютера: щелчок или Ctrl+I"),
}
for name, (role, description) in controls.items():
    found = named(nodes, name)
    check(len(found) == 1, f"one control named {name}")
    if found:
        check(found[0].get_role() == role, f"{name} is a {role.value_nick}")
        check(found[0].get_description() == description, f"{name} described")
check(not named(nodes, ">>"), '">>" is not read as two signs')

# The announcements: name changes of the labels, in order.
heard = []


def on_name_change(event):
    if event.source is not None and event.source.get_role() == Atspi.Role.LABEL:
        heard.append(event.source.get_name())


listener = Atspi.EventListener.new(on_name_change)
listener.register("object:property-change:accessible-name")


def wait_for(predicate, seconds=5.0):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        if predicate():
            return True
        time.sleep(0.05)
    return False


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


xdotool("windowfocus", "--sync", window)
xdotool("mousemove", "--window", window, line_x, line_y, "click", "1")
check(wait_for(lambda: " Example" in heard), "a click on a line announces its description")

add = named(nodes, "Добавить")
check(len(add) == 1 and Atspi.Action.get_n_actions(add[0]) > 0, '"Добавить" has an action')
if add:
    Atspi.Action.do_action(add[0], 0)
check(wait_for(lambda: "Ссылок: 3" in heard), '"Добавить" announces the new count')

xdotool("windowfocus", "--sync", window)
xdotool("key", "ctrl+i")
check(wait_for(lambda: any(h.count(".") == 3 for h in heard)), "Ctrl+I announces the address")

listener.deregister("object:property-change:accessible-name")
print("heard:", heard)
sys.exit(1 if failures else 0)
