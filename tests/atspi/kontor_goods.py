#!/usr/bin/python3
# The editor read through the desktop's accessibility bus, as a screen reader reads it: the
# real program under Xvfb, its Kontor tab pressed and a town chosen through AT-SPI alone, and
# then the 23 goods listed by name, each box with the town's amount; then its Money tab pressed
# and each money bar read as the money the save holds. Run by run-check.sh in a
# private D-Bus session; exit status 77 (with the reason on standard output) where Xvfb or the
# accessibility bus cannot be started here.
import os
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
GOODS = ["Eisenerz", "Gold", "Wolle", "Zucker", "Tabak", "Schlachtvieh", "Korn", "Mehl",
         "Eisen", "Schwerter", "Musketen", "Kanonen", "Nahrung", "Tabakwaren", "Gew\u00fcrze",
         "Kakao", "Alkohol", "Stoffe", "Kleidung", "Schmuck", "Werkzeug", "Holz", "Ziegel"]
DOWN_KEYSYM = 0xFF54


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)


def fail(reason):
    print("FAILED: " + reason)
    sys.exit(1)


# The waits end as soon as what they wait for is there; their limits are for a busy machine,
# on which a sanitizer build of the editor may take a minute to start.
def wait_for(what, seconds):
    """Polls `what` until it gives something other than None or False; None at the end."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = what()
        if found:
            return found
        time.sleep(0.2)
    return None


def start_xvfb():
    read_end, write_end = os.pipe()
    try:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp"], pass_fds=[write_end],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError as e:
        skip("Xvfb cannot be started: %s" % e)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        # Xvfb writes its display number once it takes clients; an Xvfb that fails closes it.
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        skip("Xvfb did not start a display")
    return xvfb, ":" + number.decode()


def tree(node):
    """The accessible objects below `node`; one that cannot be read is left out."""
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is None:
            continue
        yield child
        yield from tree(child)


def find(app, role, name=None):
    app.clearCache()
    return [a for a in tree(app) if a.getRole() == role and (name is None or a.name == name)]


def labelled_by(accessible, caption):
    """Whether a label with this caption labels the object, as a screen reader reads it."""
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                if relation.getTarget(i).name == caption:
                    return True
    return False


# The players' money as make-sample-save writes it.
SAMPLE_MONEY = {"Player 1 money": 125000, "Player 2 money": 48000, "Player 3 money": 731500,
                "Player 4 money": 2500}


def check_money_bars(app):
    """Every bar tells its number: a money bar reads as the money the save holds, in the bar's
    range of 0 to 2,000,000, not as the bar's thousands."""
    tab = find(app, pyatspi.ROLE_PAGE_TAB, "Money")
    if not tab:
        fail("no page tab named Money")
    tab[0].queryAction().doAction(0)

    def bars():
        found = {a.name: a for a in find(app, pyatspi.ROLE_SCROLL_BAR) if a.name in SAMPLE_MONEY}
        return found if len(found) == len(SAMPLE_MONEY) else None
    found = wait_for(bars, 20)
    if found is None:
        fail("the Money page lists no scroll bars named " + ", ".join(SAMPLE_MONEY))
    told = {}
    for name, money in SAMPLE_MONEY.items():
        value = found[name].queryValue()
        told[name] = (value.currentValue, value.minimumValue, value.maximumValue)
        if told[name] != (money, 0, 2000000):
            fail("%s tells %s, not %d of 0 to 2000000" % (name, told[name], money))
    print("4 money bars tell the money the save holds: " +
          ", ".join("%s %d of %d" % (n, v[0], v[2]) for n, v in told.items()))


def main():
    # Stopped by the time limit of run-check.sh, the check still ends the editor and Xvfb.
    signal.signal(signal.SIGTERM, lambda *_: fail("stopped after its time limit"))
    editor, make_sample = (os.path.abspath(p) for p in sys.argv[1:3])
    with tempfile.TemporaryDirectory(prefix="haventide-atspi-") as folder:
        check(editor, make_sample, folder)


def check(editor, make_sample, folder):
    save = os.path.join(folder, "sample.gam")
    subprocess.run([make_sample, save], check=True, stdout=subprocess.DEVNULL, timeout=120)
    with open(os.path.join(folder, "readme"), "w") as f:
        f.write("HAVENTIDE accessibility check\n")

    xvfb, display = start_xvfb()
    os.environ["DISPLAY"] = display
    # The accessibility bus and its registry, started by the session bus when first asked
    # for, use the display too: they make the input events that a check sends.
    subprocess.run(["dbus-update-activation-environment", "DISPLAY=" + display], check=True,
                   timeout=60)
    program = None
    try:
        try:
            import gi
            gi.require_version("Atspi", "2.0")
            global pyatspi
            import pyatspi
            desktop = pyatspi.Registry.getDesktop(0)
            desktop.childCount
        except Exception as e:
            skip("the accessibility bus cannot be reached: %s" % e)

        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", XDG_DATA_HOME=os.path.join(folder, "no-data"),
                   XDG_DATA_DIRS=os.path.join(folder, "no-data"))
        program = subprocess.Popen([editor, save], cwd=folder, env=env)

        def application():
            if program.poll() is not None:
                fail("the editor ended with status %d" % program.returncode)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "haventide-editor":
                    return app
            return None
        app = wait_for(application, 120)
        if app is None:
            fail("the editor did not appear on the accessibility bus")

        tab = wait_for(lambda: find(app, pyatspi.ROLE_PAGE_TAB, "Kontor"), 60)
        if not tab:
            fail("no page tab named Kontor")
        tab[0].queryAction().doAction(0)

        # The page's controls are made when it is first shown.
        def named_boxes():
            return {a.name: a for a in find(app, pyatspi.ROLE_TEXT)}
        boxes = wait_for(lambda: all(g in named_boxes() for g in GOODS) and named_boxes(), 60)
        boxes = boxes or named_boxes()
        missing = [g for g in GOODS if g not in boxes]
        if missing:
            fail("the Kontor page lists no box named " + ", ".join(missing) +
                 "; named boxes: " + ", ".join(sorted(boxes)))

        picker = [c for c in find(app, pyatspi.ROLE_COMBO_BOX) if labelled_by(c, "KONTOR :")]
        caption = find(app, pyatspi.ROLE_LABEL, "KONTOR :")
        if not picker or not caption:
            fail("no combo box labelled KONTOR")
        # A town chosen as a user does: a click on the caption makes the window the active
        # one, the picker takes the focus through its text field, and the Down key chooses
        # the first town.
        x, y, width, height = caption[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(x + width // 2, y + height // 2, "b1c")
        field = [a for a in tree(picker[0]) if a.getRole() == pyatspi.ROLE_TEXT]
        focused = lambda: any(a.getState().contains(pyatspi.STATE_FOCUSED) for a in field)
        for attempt in range(5):
            for a in field:
                a.queryComponent().grabFocus()
            if wait_for(focused, 10):
                break
        else:
            fail("the town picker did not take the focus")
        pyatspi.Registry.generateKeyboardEvent(DOWN_KEYSYM, None, pyatspi.KEY_SYM)

        def amounts():
            shown = {g: boxes[g].queryText().getText(0, -1) for g in GOODS}
            return shown if all(t.isdigit() for t in shown.values()) else None
        shown = wait_for(amounts, 60)
        if shown is None:
            fail("the boxes show no amounts after a town was chosen: %s" %
                 {g: boxes[g].queryText().getText(0, -1) for g in GOODS})
        print("23 goods listed by name; the first town's Kontor: " +
              ", ".join("%s %s" % kv for kv in shown.items()))
        check_money_bars(app)
    finally:
        if program is not None:
            program.kill()
            program.wait()
        xvfb.kill()
        xvfb.wait()


if __name__ == "__main__":
    main()
