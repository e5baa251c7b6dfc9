"""The real velmo-editor on a Desktop, and what a user does in it.

Every place clicked is in the main window's coordinates. The main window opens at one size, and the
document windows are maximised at once, so the MDI area, the palette and the workspace bar stay where
they are; what moves with the data (tree rows) is found on the screen by its selection highlight.
"""

import os
import subprocess
import sys
import time

from desktop import Failure, wait_for

HIGHLIGHT = (48, 140, 198)
LEAK_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "leaks.supp")
MAIN_TITLE = "^Velmo Editor"

# The palette's tools, one under another; kind i of the action kinds is tool i.
PALETTE_X, PALETTE_TOP, PALETTE_STEP = 16, 74, 24
KIND_SEARCH, KIND_SEARCH_BUILDER = 1, 23

# A document window, maximised: the tree's first row, and the builder's page tabs and column list.
ROOT_ROW = (150, 77)
FIRST_WINDOW_TITLE = (250, 61)
BUILDER_TABS = {"Search": (64, 92), "Record List": (143, 92), "Record Detail": (241, 92)}
BUILDER_COLUMN_LIST = (190, 400)


def near(colour, wanted, slack=12):
    return all(abs(a - b) <= slack for a, b in zip(colour, wanted))


class Editor:
    """One run of the editor, started with the given arguments and environment."""

    def __init__(self, desktop, program, environment, arguments=(), log=None):
        self.desktop = desktop
        # A sanitized editor reports leaks as it ends; the system's own are not ours to mend.
        leaks = {"LSAN_OPTIONS": "suppressions=%s:print_suppressions=0" % LEAK_SUPPRESSIONS}
        self.process = subprocess.Popen([program, *arguments],
                                        env={**desktop.env, **leaks, **environment},
                                        stdout=log, stderr=subprocess.STDOUT if log else None)
        # The splash bears the program's name too; the main window is the large one.
        self.window = wait_for("the main window", self._find_main_window)
        self.width = desktop.geometry(self.window)[2]
        # Keys go to the main window once the splash has gone.
        wait_for("the splash to close",
                 lambda: self.desktop.windows("^.*$", pid=self.process.pid) == [self.window])

    def _find_main_window(self):
        self._check_running()
        for window in self.desktop.windows(MAIN_TITLE, pid=self.process.pid):
            if self.desktop.geometry(window)[2] >= 800:
                return window
        return None

    # --- reading the screen ---

    def capture(self):
        return self.desktop.capture(self.window)

    def wait_screen(self, what, test):
        """Waits until test, given a capture of the main window, answers something true."""
        def probe():
            self._check_running()
            return test(self.capture())
        return wait_for(what, probe)

    def title(self):
        return self.desktop.title(self.window)

    def wait_title(self, text):
        return wait_for("the main window's title to hold " + repr(text),
                        lambda: self._check_running() or text in self.desktop.title(self.window))

    def wait_gone_title(self, text):
        return wait_for("the main window's title to lose " + repr(text),
                        lambda: self._check_running() or text not in self.desktop.title(self.window))

    def _check_running(self):
        if self.process.poll() is not None:
            raise Failure("the editor ended with %d" % self.process.returncode)
        return False

    def workspace_selection(self, image):
        """The middle of the selected row of the workspace bar's tree, or None."""
        x = self.width - 60
        rows = [y for y in range(70, image.height - 60) if near(image.pixel(x, y), HIGHLIGHT)]
        return (x, (rows[0] + rows[-1]) // 2) if rows else None

    # --- acting ---

    def key(self, *keys):
        self.desktop.key(*keys, window=self.window)

    def click(self, place, count=1):
        self.desktop.activate(self.window)
        self.desktop.click(self.window, *place, count=count)

    def drag(self, start, end):
        self.desktop.activate(self.window)
        self.desktop.drag(self.window, start, end)

    def wait_first_document(self, name):
        """Waits for the first document window, named name, and maximises it."""
        self.wait_screen("the first document window",
                         lambda image: near(image.pixel(300, 101), HIGHLIGHT))
        self.click(FIRST_WINDOW_TITLE, count=2)
        self.wait_title("[%s]" % name)

    def show_workspace(self):
        self.key("alt+v", "w")
        self.wait_screen("the workspace bar",
                         lambda image: image.pixel(self.width - 60, 300) == (255, 255, 255))

    def connect(self, login_title):
        """Opens the first data source of the first type in the workspace bar, with an empty login."""
        self.click((self.width - 60, 500))
        self.key("Home", "Right", "Down", "Right")
        self.answer("^%s$" % login_title, "Return")
        self.desktop.wait_gone("^%s$" % login_title, pid=self.process.pid)

    def answer(self, title, *keys):
        """Waits for the dialog named title and gives it keys."""
        dialog = self.desktop.wait_window(title, pid=self.process.pid)
        self.desktop.key(*keys, window=dialog)
        return dialog

    def select_in_workspace(self, *keys):
        """Moves the workspace tree's selection with keys, and answers the selected row."""
        before = self.workspace_selection(self.capture())
        self.key(*keys)
        return self.wait_screen("the selection to move in the workspace bar",
                                lambda image: (lambda row: row if row and row != before else None)(
                                    self.workspace_selection(image)))

    def open_table(self, index):
        """Expands the table at index (from 0) of the first data source, all of whose tables are
        closed; answers where its columns are: a point on the first column's label and the height
        of a row."""
        self.click((self.width - 60, 700))
        self.key("Home")
        self.table_row = self.select_in_workspace(*(["Down"] * (index + 2)))
        self.key("plus")
        first = self.select_in_workspace("Down")
        return self.workspace_label(self.capture(), first), first[1] - self.table_row[1]

    def workspace_label(self, image, row):
        """A point on the label of the workspace tree's selected row at row: a tree item is
        dragged from its label. The tree highlights a selected item from its label's left edge
        on."""
        x, y = row
        top = y
        while near(image.pixel(x, top - 1), HIGHLIGHT):
            top -= 1
        # The highlight's second line from the top holds no text.
        while x > 0 and near(image.pixel(x - 1, top + 1), HIGHLIGHT):
            x -= 1
        return x + 6, y

    def close_table(self):
        """Closes the table that open_table expanded."""
        self.click(self.table_row)
        self.key("minus")

    def insert_action(self, kind, onto=ROOT_ROW):
        """Places an action of kind with the palette onto the tree row at onto."""
        self.click((PALETTE_X, PALETTE_TOP + PALETTE_STEP * kind))
        self.click(onto)

    def drag_columns(self, columns, indexes, target):
        """Drags the columns at indexes of a table that open_table answered onto target."""
        (x, y), step = columns
        for i in indexes:
            self.drag((x, y + step * i), target)
            time.sleep(0.1)

    def build_search_builder(self, url_title="URL"):
        """Attributes > Search Builder > Build Actions, then the URL it shows."""
        self.key("alt+a")
        time.sleep(0.3)  # the menu opens on the next event round
        self.desktop.key("b")
        time.sleep(0.3)
        self.desktop.key("b")
        self.answer("^%s$" % url_title, "Return")
        self.desktop.wait_gone("^%s$" % url_title, pid=self.process.pid)

    def menu(self, menu_key, item_key):
        """Chooses a menu item by its underlined letters, as alt+menu_key, item_key."""
        self.key("alt+" + menu_key)
        time.sleep(0.3)  # the menu opens on the next event round
        self.desktop.key(item_key)

    def type_lines(self, lines):
        for line in lines:
            self.desktop.type(line)
            self.desktop.key("Return")

    def choose_file(self, title, names):
        """Waits for the file dialog named title and chooses names in it (paths, or names in its
        folder)."""
        dialog = self.answer("^%s$" % title, "ctrl+a")
        self.desktop.type(" ".join('"%s"' % name for name in names) if len(names) > 1 else names[0])
        self.desktop.key("Return")
        self.desktop.wait_gone("^%s$" % title, pid=self.process.pid)
        return dialog

    def save_as(self, path):
        self.key("ctrl+shift+s")
        dialog = self.desktop.wait_window("^Save As$", pid=self.process.pid)
        self.desktop.key("ctrl+a", window=dialog)
        self.desktop.type(path)
        self.desktop.key("Return")
        self.desktop.wait_gone("^Save As$", pid=self.process.pid)
        wait_for("the file " + path, lambda: os.path.exists(path))

    def save(self):
        """File > Save of a document that has a name; waits for the title to lose its mark."""
        self.key("ctrl+s")
        self.wait_gone_title(" *]")

    def exit(self):
        """File > Exit; answers the editor's exit code."""
        self.key("alt+f", "x")
        try:
            return self.process.wait(60)
        except subprocess.TimeoutExpired:
            raise Failure("the editor did not end after File > Exit")

    def keep_evidence(self, name):
        """Saves what the main window shows now, in the working folder, for a failure's report."""
        try:
            self.capture().save_png(name)
            print("the main window as it was: " + os.path.abspath(name), file=sys.stderr)
        except Exception:  # the window may be gone
            pass

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
