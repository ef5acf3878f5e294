#!/usr/bin/python3
"""The windowed program as a screen reader meets it, over the real accessibility bus.

Starts a private X server (Xvfb), a session D-Bus and the AT-SPI bus, runs a copy of the program
with Qt's accessibility on, and drives it through AT-SPI only (the accessible actions, the
selection of list rows), as a screen reader user would: the start-up window with one unsaved
character to offer back and the list of unsaved characters, the sheet opened by the "New"
action, the languages and arcana dialogs, the file chooser and the knack picker. Every
control that shows must carry a name that is more than a symbol or a number; the points display
must say its value and its state at 100, 0 and below 0; a trait's "+" must say the new value.

Everything started here is stopped here, by process id. Every wait has a deadline, and the whole
run has one: a hang is a failure, not a stuck build.

usage: screen_reader_test.py PROGRAM DATA_FOLDER
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# A save file, put in the folder of unsaved characters: Ines Varga, Norrvik, 12 points left.
UNSAVED_FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "small_character.sav")

WHOLE_RUN_SECONDS = 240
WAIT_SECONDS = 30

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text, flush=True)


class Timeout(Exception):
    pass


def on_alarm(signum, frame):
    raise Timeout("the whole run took longer than %d s" % WHOLE_RUN_SECONDS)


# The accessibility bus's events, as a screen reader hears them: (what changed, the source's name).
heard = []
main_context = None


def pump(seconds):
    """Lets the events in for up to `seconds`, or sleeps when none are listened to."""
    if main_context is None:
        time.sleep(seconds)
        return
    end = time.monotonic() + seconds
    while True:
        while main_context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def listen(pyatspi):
    global main_context
    from gi.repository import GLib
    main_context = GLib.MainContext.default()

    def on_event(event):
        try:
            name = event.source.name or ""
        except Exception:
            name = ""
        heard.append((event.type, name, event.source))

    pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-value",
                                           "object:property-change:accessible-description")


def heard_from(event_type, source):
    """The events of `event_type` heard from `source` (an accessible, or its name)."""
    pump(0)
    return [e for e in heard if e[0] == event_type and (e[1] == source or e[2] == source)]


def wait_for(condition, what, seconds=WAIT_SECONDS):
    """Polls `condition` until it returns something true, or fails after `seconds`."""
    deadline = time.monotonic() + seconds
    delay = 0.02
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # the tree changes under the walk while windows open and close
            last_error = error
        if time.monotonic() > deadline:
            raise Timeout("waited %d s for %s%s" % (seconds, what, " (%s)" % last_error if last_error else ""))
        pump(delay)
        delay = min(delay * 2, 0.3)


# ---- Processes --------------------------------------------------------------------------------

started = []


def start(argv, env, **kwargs):
    process = subprocess.Popen(argv, env=env, start_new_session=True, **kwargs)
    started.append(process)
    return process


def children_of(pids):
    """Every descendant of `pids`, read from /proc (the buses start helpers of their own)."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            parents.setdefault(int(fields[1]), []).append(int(entry))
        except (OSError, IndexError, ValueError):
            continue
    found = []
    todo = list(pids)
    while todo:
        pid = todo.pop()
        for child in parents.get(pid, []):
            if child not in found:
                found.append(child)
                todo.append(child)
    return found


def stop_all():
    # Last started first: the program, then the buses, then the X server.
    for process in reversed(started):
        helpers = children_of([process.pid])
        for pid in [process.pid] + helpers:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=5)
        for pid in helpers:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def read_line(stream, what, seconds=WAIT_SECONDS):
    deadline = time.monotonic() + seconds
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0:
            raise Timeout("waited %d s for %s" % (seconds, what))
        ready, _, _ = select.select([stream], [], [], left)
        if ready:
            chunk = os.read(stream.fileno() if hasattr(stream, "fileno") else stream, 256)
            if not chunk:
                raise Timeout("%s ended before it said anything" % what)
            data += chunk
    return data.decode().strip()


def start_session(folder):
    env = {
        "PATH": "/usr/bin:/bin",
        "HOME": folder,
        "XDG_RUNTIME_DIR": folder,
        "XDG_CONFIG_HOME": os.path.join(folder, "config"),
        "XDG_DATA_HOME": os.path.join(folder, "data"),
        "XDG_CACHE_HOME": os.path.join(folder, "cache"),
        "LANG": "C.UTF-8",
    }
    os.chmod(folder, 0o700)
    # The X server picks a free display and writes its number to the pipe.
    read_end, write_end = os.pipe()
    start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1400x1000x24", "-nolisten", "tcp"],
          env, pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end, "rb", buffering=0) as numbers:
        env["DISPLAY"] = ":" + read_line(numbers, "the X server's display number")
    bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env, stdout=subprocess.PIPE,
                stderr=subprocess.DEVNULL)
    env["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout, "the session bus's address")
    start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env,
          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def bus_up():
        # Asked of the bus itself, so that the question does not start a second launcher.
        answer = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                 "string:org.a11y.Bus"], env=env, capture_output=True, timeout=10)
        return answer.returncode == 0 and b"boolean true" in answer.stdout

    wait_for(bus_up, "the accessibility bus")
    return env


# ---- The accessible tree --------------------------------------------------------------------------

def import_pyatspi(env):
    for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME"):
        os.environ[name] = env[name]
    import pyatspi
    return pyatspi


def fresh(accessible):
    try:
        accessible.clearCache()
    except Exception:
        pass
    return accessible


def children(accessible):
    try:
        count = accessible.childCount
    except Exception:
        return []
    found = []
    for i in range(min(count, 2000)):
        try:
            child = accessible.getChildAtIndex(i)
        except Exception:
            child = None
        if child is not None:
            found.append(child)
    return found


def walk(accessible, depth=0):
    yield accessible
    if depth > 30:
        return
    for child in children(accessible):
        yield from walk(child, depth + 1)


def name_of(accessible):
    try:
        return accessible.name or ""
    except Exception:
        return ""


def description_of(accessible):
    try:
        return fresh(accessible).description or ""
    except Exception:
        return ""


def role_of(accessible):
    try:
        return accessible.getRoleName()
    except Exception:
        return "?"


def has_state(pyatspi, accessible, state):
    try:
        return accessible.getState().contains(state)
    except Exception:
        return False


def do_action(accessible, action):
    actions = accessible.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i).lower() == action.lower():
            actions.doAction(i)
            return
    raise AssertionError("%s %r has no action %r" % (role_of(accessible), name_of(accessible), action))


# Roles that a user meets and that must say what they are. Containers (panels, fillers, scroll
# panes) are named where they group choices; their contents are checked one by one. Scroll bars
# are left out: Qt gives them no name, and a screen reader moves through a list by its rows.
CONTROL_ROLES = {
    "push button", "toggle button", "check box", "radio button", "combo box", "list", "list item",
    "table cell", "text", "entry", "password text", "label", "image", "spin button", "slider",
    "page tab", "menu item", "table", "tree", "tree item", "alert", "dialog", "frame", "panel",
}


def spoken_name_fault(name):
    """Why the name is no name a listener can use, or None."""
    if not name.strip():
        return "no name"
    if not any(ch.isalpha() for ch in name):
        return "named only %r" % name
    return None


def check_window(pyatspi, window, title):
    """Every showing control of the window has a name a listener can use."""
    checked = 0
    for accessible in walk(window):
        role = role_of(accessible)
        if role not in CONTROL_ROLES:
            continue
        if not has_state(pyatspi, accessible, pyatspi.STATE_SHOWING):
            continue
        # An empty label or unnamed panel is layout, not a control, unless it can take the focus.
        name = name_of(accessible)
        if role in ("label", "panel") and not name.strip() and \
                not has_state(pyatspi, accessible, pyatspi.STATE_FOCUSABLE):
            continue
        checked += 1
        # Qt names a combo box after its value and labels it with a relation, as GTK does: the
        # label is what the screen reader says first.
        if role == "combo box":
            labels = related(pyatspi, accessible, pyatspi.RELATION_LABELLED_BY)
            name = labels[0] if labels else ""
        fault = spoken_name_fault(name)
        if fault:
            fail("%s: a showing %s has %s (description %r)" % (title, role, fault, description_of(accessible)))
    if checked == 0:
        fail("%s: no control was found to check" % title)
    return checked


def find(root, predicate, what, seconds=WAIT_SECONDS):
    def look():
        for accessible in walk(root):
            if predicate(accessible):
                return accessible
        return None
    return wait_for(look, what, seconds)


def named(name, role=None):
    return lambda a: name_of(a) == name and (role is None or role_of(a) == role)


def window_named(app, predicate, what):
    return wait_for(lambda: next((w for w in children(app) if predicate(w)), None), what)


def related(pyatspi, accessible, relation):
    """The names of what `accessible` stands in `relation` to."""
    names = []
    for found in accessible.getRelationSet():
        if found.getRelationType() == relation:
            names += [name_of(found.getTarget(i)) for i in range(found.getNTargets())]
    return names


def check_modal(pyatspi, window, title):
    if not has_state(pyatspi, fresh(window), pyatspi.STATE_MODAL):
        fail("%s does not say it is modal" % title)


def points_display(sheet):
    return find(sheet, named("Points left"), "the points display named \"Points left\"")


def expect_points(pyatspi, sheet, value, words):
    display = points_display(sheet)

    def says():
        fresh(display)
        current = display.queryValue().currentValue
        return int(round(current)) == value and description_of(display) == words

    try:
        wait_for(says, "the points display to say %d, %r" % (value, words))
    except Timeout as error:
        fail("%s; it says %r, %r" % (error, display.queryValue().currentValue, description_of(display)))


def select_row(list_accessible, row_name):
    rows = children(list_accessible)
    for index, row in enumerate(rows):
        if name_of(row) == row_name:
            try:
                list_accessible.querySelection().selectChild(index)
            except NotImplementedError:
                list_accessible.queryTable().addRowSelection(index)
            return row
    raise AssertionError("no row named %r in %r (rows: %r)" % (row_name, name_of(list_accessible),
                                                               [name_of(r) for r in rows[:12]]))


# ---- The walk ------------------------------------------------------------------------------------

def run(program, data_folder):
    folder = tempfile.mkdtemp(prefix="corsavia-a11y-")
    try:
        env = start_session(folder)
        # A portable copy: the program keeps its folders beside itself, in the temporary folder.
        shutil.copy2(program, os.path.join(folder, "corsavia"))
        shutil.copytree(data_folder, os.path.join(folder, "system"))
        # One character an earlier run left unsaved, so that the start-up window offers it back.
        recovery = os.path.join(folder, "recovery")
        os.mkdir(recovery, 0o700)
        shutil.copy(UNSAVED_FIXTURE, os.path.join(recovery, "character-00000000000000aa.sav"))
        app_env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                       QT_ACCESSIBILITY="1")
        # Listening before the program starts: it asks which events are listened to as it starts.
        pyatspi = import_pyatspi(env)
        listen(pyatspi)
        start([os.path.join(folder, "corsavia")], app_env, cwd=folder)
        desktop = pyatspi.Registry.getDesktop(0)
        app = wait_for(lambda: next((a for a in children(desktop) if name_of(a) == "corsavia"), None),
                       "the program on the accessibility bus")
        walk_program(pyatspi, app)
    finally:
        stop_all()
        shutil.rmtree(folder, ignore_errors=True)


def walk_unsaved_characters(pyatspi, app, menu):
    """The list of unsaved characters, opened by the start-up window's button and closed again."""
    button = find(menu, lambda a: role_of(a) == "push button" and name_of(a).startswith("Unsaved characters"),
                  "the button of the unsaved characters")
    do_action(button, "Press")
    form = window_named(app, lambda w: name_of(w) == "Unsaved characters", "the list of unsaved characters")
    check_modal(pyatspi, form, "the list of unsaved characters")
    check_window(pyatspi, form, "list of unsaved characters")
    listed = find(form, lambda a: role_of(a) in ("tree", "table", "list") and name_of(a) == "Unsaved characters",
                  "the list named \"Unsaved characters\"")
    cells = [a for a in walk(listed) if role_of(a) in ("table cell", "tree item", "list item")]
    # What each cell of the row is, said in words, and the whole row in every cell's description.
    row = "Ines Varga, Norrvik, 12 points left, changed "
    for wanted_name in ("Ines Varga", "Norrvik", "12 points left"):
        if not any(name_of(c) == wanted_name for c in cells):
            fail("no cell of the unsaved characters is named %r (cells: %r)"
                 % (wanted_name, [name_of(c) for c in cells]))
    if not any(name_of(c).startswith("changed ") for c in cells):
        fail("the time of the last change is not said as a change (cells: %r)" % [name_of(c) for c in cells])
    undescribed = [name_of(c) for c in cells if not description_of(c).startswith(row)]
    if not cells or undescribed:
        fail("cells of the unsaved characters do not describe their row: %r" % undescribed)
    for wanted_name, says in (("Open", "Opens the sheet on " + row),
                              ("Discard", "Removes the unsaved changes of " + row),
                              ("Close", "Closes")):
        control = find(form, named(wanted_name, "push button"), "the %s button of the list" % wanted_name)
        if not description_of(control).startswith(says):
            fail("%s says %r, not %r..." % (wanted_name, description_of(control), says))
    do_action(find(form, named("Close", "push button"), "the list's Close"), "Press")
    wait_for(lambda: not any(name_of(w) == "Unsaved characters" for w in children(app)),
             "the list of unsaved characters to close")


def walk_program(pyatspi, app):
    # The start-up window.
    menu = window_named(app, lambda w: name_of(w) == "Caracter Generator For Corsavia 1.0B",
                        "the start-up window")
    if role_of(menu) != "frame":
        fail("the start-up window is a %s, not a frame" % role_of(menu))
    find(menu, named("New", "push button"), "the New button")
    check_window(pyatspi, menu, "start-up window")
    budget = find(menu, named("NPC budget"), "the budget group named \"NPC budget\"")
    if has_state(pyatspi, budget, pyatspi.STATE_ENABLED):
        fail("the NPC budget is not greyed for a player character")
    for accessible in walk(menu):
        if role_of(accessible) == "list" and not has_state(pyatspi, accessible, pyatspi.STATE_SHOWING):
            fail("a hidden list %r is in the start-up window's tree" % name_of(accessible))

    walk_unsaved_characters(pyatspi, app, menu)

    # The sheet, opened as a screen reader user opens it: the New button's own action.
    do_action(find(menu, named("New", "push button"), "the New button"), "Press")
    sheet = window_named(app, lambda w: name_of(w).startswith("Character sheet"), "the character sheet")
    check_modal(pyatspi, sheet, "the character sheet")
    check_window(pyatspi, sheet, "character sheet")
    for accessible in walk(sheet):
        if role_of(accessible) == "list" and not has_state(pyatspi, accessible, pyatspi.STATE_SHOWING):
            fail("the hidden list %r is in the sheet's tree" % name_of(accessible))
    expect_points(pyatspi, sheet, 100, "100 points left")
    display = points_display(sheet)
    if "Caractere Points" not in related(pyatspi, display, pyatspi.RELATION_LABELLED_BY):
        fail("the points display is not labelled by \"Caractere Points\"")
    if not has_state(pyatspi, display, pyatspi.STATE_FOCUSABLE):
        fail("the points display cannot be reached with Tab")

    # "+" of Brawn says the value it leaves.
    brawn_box = find(sheet, lambda a: name_of(a) == "Brawn" and role_of(a) == "text", "the Brawn box")
    brawn = int(brawn_box.queryText().getText(0, -1))
    raise_brawn = find(sheet, named("Raise Brawn", "push button"), "the Raise Brawn button")
    do_action(raise_brawn, "Press")
    wanted = "now %d of" % (brawn + 1)
    try:
        wait_for(lambda: wanted in name_of(fresh(raise_brawn)) + " " + description_of(raise_brawn),
                 "\"Raise Brawn\" to say %r" % wanted)
    except Timeout as error:
        fail("%s; it says %r" % (error, description_of(raise_brawn)))
    expect_points(pyatspi, sheet, 92, "92 points left")
    try:
        wait_for(lambda: heard_from("object:property-change:accessible-value", "Points left"),
                 "the points display to announce its new value")
    except Timeout as error:
        fail(str(error))

    # The languages dialog, closed by its Ok.
    do_action(find(sheet, named("Language", "push button"), "the Language button"), "Press")
    languages = window_named(app, lambda w: name_of(w) == "Langages", "the languages dialog")
    check_modal(pyatspi, languages, "the languages dialog")
    check_window(pyatspi, languages, "languages dialog")
    priced = [a for a in walk(languages) if role_of(a) == "check box" and
              any(word in description_of(a) for word in ("costs", "free", "gives"))]
    if len(priced) < 5:
        fail("the language boxes do not say their price (%d do)" % len(priced))
    do_action(find(languages, named("Ok", "push button"), "the languages dialog's Ok"), "Press")
    wait_for(lambda: not any(name_of(w) == "Langages" for w in children(app)), "the languages dialog to close")

    # The file chooser of Save, closed by its Cancel.
    do_action(find(sheet, named("Save", "push button"), "the Save button"), "Press")
    chooser = window_named(app, lambda w: name_of(w) == "Save File", "the file chooser")
    check_modal(pyatspi, chooser, "the file chooser")
    check_window(pyatspi, chooser, "file chooser")
    for wanted_name in ("File name", "Folders", "Files", "File type"):
        if not any(name_of(a) == wanted_name for a in walk(chooser)):
            fail("the file chooser has no control named %r" % wanted_name)
    drive = find(chooser, lambda a: role_of(a) == "combo box", "the drive box")
    if related(pyatspi, drive, pyatspi.RELATION_LABELLED_BY) != ["Drive"]:
        fail("the drive box is labelled by %r, not \"Drive\"" % related(pyatspi, drive, pyatspi.RELATION_LABELLED_BY))
    do_action(find(chooser, named("Cancel", "push button"), "the chooser's Cancel"), "Press")
    wait_for(lambda: not any(name_of(w) == "Save File" for w in children(app)), "the file chooser to close")

    # Every trait to its highest: 92 - 9 steps of 8 leaves 20 (a fresh character starts at 1, 2
    # in the nation's trait, and a player character goes to 3, 4 in the nation's trait).
    for trait in ("Brawn", "Finesse", "Wits", "Resolve", "Panache"):
        button = find(sheet, named("Raise " + trait, "push button"), "Raise " + trait)
        for _ in range(3):
            if "the highest" in description_of(button):
                break
            before = description_of(button)
            do_action(button, "Press")
            wait_for(lambda: description_of(button) != before, "Raise %s to say its new value" % trait)
    # Pressed at its highest, "+" says it did nothing, each time it is pressed.
    for press in (1, 2):
        told = len(heard_from("object:property-change:accessible-description", raise_brawn))
        do_action(raise_brawn, "Press")
        try:
            wait_for(lambda: "Not raised" in description_of(raise_brawn) and
                     len(heard_from("object:property-change:accessible-description", raise_brawn)) > told,
                     "refused raise %d to be announced" % press)
        except Timeout as error:
            fail(str(error))
    expect_points(pyatspi, sheet, 20, "20 points left")

    # Half blood sorcery through the option's Toggle: Buy is then enabled, and leaves 0.
    half = find(sheet, lambda a: role_of(a) == "radio button" and name_of(a).startswith("Half Blood"),
                "the Half Blood option")
    do_action(half, "Toggle" if "toggle" in [half.queryAction().getName(i).lower()
                                             for i in range(half.queryAction().nActions)] else "Press")
    magie = find(sheet, named("Magie", "panel"), "the sorcery frame")
    buy = find(magie, named("Buy", "push button"), "the sorcery's Buy")
    try:
        wait_for(lambda: has_state(pyatspi, fresh(buy), pyatspi.STATE_ENABLED), "Buy enabled after the Toggle")
        do_action(buy, "Press")
        expect_points(pyatspi, sheet, 0, "none left")
    except Timeout as error:
        fail(str(error))

    # The arcana dialog: a virtue taken with Ok, which overspends by 10.
    do_action(find(sheet, named("Arcanes", "push button"), "the Arcanes button"), "Press")
    arcana = window_named(app, lambda w: name_of(w) == "Arcane", "the arcana dialog")
    check_modal(pyatspi, arcana, "the arcana dialog")
    check_window(pyatspi, arcana, "arcana dialog")
    virtues = find(arcana, named("Virtues", "list"), "the list of virtues")
    caption = find(arcana, named("Vertues :", "label"), "the caption \"Vertues :\"")
    if "Virtues" not in related(pyatspi, caption, pyatspi.RELATION_LABEL_FOR):
        fail("the caption \"Vertues :\" does not label the list of virtues (it labels %r)"
             % related(pyatspi, caption, pyatspi.RELATION_LABEL_FOR))
    rows = children(virtues)
    if not rows or "10 points" not in description_of(rows[0]):
        fail("the virtues' rows do not say their points")
    if rows:
        select_row(virtues, name_of(rows[0]))
        do_action(find(arcana, named("Ok", "push button"), "the arcana dialog's Ok"), "Press")
        wait_for(lambda: not any(name_of(w) == "Arcane" for w in children(app)), "the arcana dialog to close")
        expect_points(pyatspi, sheet, -10, "overspent by 10")

    # The knack picker: a skill that opens it, bought.
    skills = find(sheet, named("Skills", "list"), "the skill list")
    row = select_row(skills, "Court Graces")
    if description_of(row) != "not bought":
        fail("the row of Court Graces says %r, not \"not bought\"" % description_of(row))
    skill_frame = find(sheet, named("Skills & Knack", "panel"), "the skill frame")
    skill_buy = find(skill_frame, lambda a: name_of(a) == "Buy" and role_of(a) == "push button" and
                     has_state(pyatspi, fresh(a), pyatspi.STATE_ENABLED), "the skill's Buy enabled")
    do_action(skill_buy, "Press")
    picker = window_named(app, lambda w: name_of(w) == "Choose knacks", "the knack picker")
    check_modal(pyatspi, picker, "the knack picker")
    check_window(pyatspi, picker, "knack picker")
    knacks = find(picker, lambda a: role_of(a) == "list", "the picker's list")
    if not name_of(knacks) or not description_of(knacks):
        fail("the picker's list has name %r and description %r: the instruction is not linked"
             % (name_of(knacks), description_of(knacks)))


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1])
        return 2
    signal.signal(signal.SIGALRM, on_alarm)
    signal.alarm(WHOLE_RUN_SECONDS)
    try:
        run(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
    except (Timeout, AssertionError) as error:
        fail(str(error))
    finally:
        signal.alarm(0)
    if failures and os.environ.get("SCREEN_READER_TEST_EVENTS"):
        print(sorted(set(e[:2] for e in heard)))
    if failures:
        print("%d fault(s) a screen reader user meets" % len(failures))
        return 1
    print("every window walked, every control named")
    return 0


if __name__ == "__main__":
    sys.exit(main())
