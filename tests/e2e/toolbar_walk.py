"""Every button of every toolbar the editor shows, pressed as a user presses it.

Each step puts the editor in a state, reads which buttons are greyed, and compares that with what the
button's command allows in that state; then every button that is not greyed is pressed and what it
opens or changes is waited for and closed again. The steps expect the editor as scenarios.start
leaves it, on the sample profile's authors.vaf.
"""

import os

import editor as ed
import scenarios
from desktop import Failure, wait_for

# Button middles in the main window's coordinates. The two bars at the top lie side by side.
TOOLBAR_Y = 34
STANDARD = {"New": 25, "Open": 50, "Save": 75, "Cut": 107, "Copy": 132, "Paste": 157,
            "Delete": 182, "Insert": 207, "Help": 239}
ATTRIBUTES = {"Results HTML": 280, "No Results HTML": 305, "Error HTML": 330, "Joins": 355}
MAIN_BUTTONS = {name: (x, TOOLBAR_Y) for name, x in {**STANDARD, **ATTRIBUTES}.items()}

# A builder's own bar, at the top of its maximised window.
BUILDER_Y = 64
SEARCH_BUILDER = {"Header HTML": 57, "Footer HTML": 82, "Page Format": 107, "Button Titles": 132,
                  "No Results HTML": 164, "Delete Response HTML": 188,
                  "Update Response HTML": 213, "Field Properties": 246}
SEARCH_BUILDER_BUTTONS = {name: (x, BUILDER_Y) for name, x in SEARCH_BUILDER.items()}
RECORD_BUILDER = {"Header HTML": 57, "Footer HTML": 82, "Page Format": 107,
                  "New Record Response HTML": 132, "Button Titles": 157, "Field Properties": 189}
RECORD_BUILDER_BUTTONS = {name: (x, BUILDER_Y) for name, x in RECORD_BUILDER.items()}
# Build Actions is a push button at each builder bar's end.
SEARCH_BUILD_ACTIONS, RECORD_BUILD_ACTIONS = (309, BUILDER_Y), (252, BUILDER_Y)

SEARCH_ROW = (150, ed.ROOT_ROW[1] + 18)
KIND_RECORD_BUILDER = 24


def row_shown(image, row):
    """Whether the tree draws an action's picture in its row (from 0, the file's root)."""
    y = ed.ROOT_ROW[1] + 18 * row
    return any(luminance(image.pixel(x, y + dy)) < 150 for x in range(78, 92) for dy in (-4, 0, 4))


def luminance(pixel):
    return (299 * pixel[0] + 587 * pixel[1] + 114 * pixel[2]) // 1000


def is_enabled(image, place):
    """Every picture has a dark outline or a strong colour; greyed, it is drawn in light greys."""
    x, y = place
    return min(luminance(image.pixel(x + dx, y + dy))
               for dx in range(-7, 8) for dy in range(-7, 8)) < 122


def enabled_buttons(image, buttons):
    return {name for name, place in buttons.items() if is_enabled(image, place)}


def expect_enabled(editor, what, buttons, enabled):
    """Waits until exactly the buttons named in enabled are the ones not greyed."""
    enabled = set(enabled)
    seen = []

    def probe():
        editor._check_running()
        seen[:] = [enabled_buttons(editor.capture(), buttons)]
        return seen[0] == enabled

    try:
        wait_for(what, probe, timeout=10)
    except Failure:
        raise Failure("%s: not greyed %s, expected %s" % (what, sorted(seen[0]), sorted(enabled)))


def title_holds(editor, text):
    """Window titles keep their strings' own spacing ("Results  HTML"); words are compared."""
    editor._check_running()
    return " ".join(text.split()) in " ".join(editor.title().split())


def wait_title(editor, text):
    wait_for("the main window's title to hold " + repr(text), lambda: title_holds(editor, text))


def close_window(editor, title):
    # File > Close by its key: in some editors Alt+F is a field's own mnemonic ("&From:").
    editor.key("ctrl+w")
    wait_for("the main window's title to lose " + repr(title),
             lambda: not title_holds(editor, title))


def press_for_window(editor, buttons, name, title=None):
    """Presses a button that opens a document window (titled as the button unless told
    otherwise); waits for it and closes it again."""
    title = ": " + (title or name)
    editor.click(buttons[name])
    wait_title(editor, title)
    close_window(editor, title)


def press_for_dialog(editor, buttons, name, title, *keys):
    """Presses a button that opens a dialog; waits for it and closes it with keys (Escape)."""
    editor.click(buttons[name])
    editor.answer("^%s$" % title, *(keys or ("Escape",)))
    editor.desktop.wait_gone("^%s$" % title, pid=editor.process.pid)


def main_toolbars(editor, path, opened_links):
    """The standard and Attributes bars over the application file's tree."""
    editor.click(ed.ROOT_ROW)
    expect_enabled(editor, "the file's root", MAIN_BUTTONS, ("New", "Open", "Save", "Help"))

    press_for_dialog(editor, MAIN_BUTTONS, "Open", "Open")
    before = os.stat(path).st_mtime_ns
    editor.click(MAIN_BUTTONS["Save"])
    wait_for("Save to write " + path, lambda: os.stat(path).st_mtime_ns != before)
    # Help tells first how its pages are shown, then hands the home page to the browser.
    press_for_dialog(editor, MAIN_BUTTONS, "Help", "Velmo Editor Help", "Return")
    wait_for("the help home page to be opened",
             lambda: opened_links() and opened_links()[-1].endswith("/help/home.htm"))

    # The Search: its HTML, and moving it about through the clipboard.
    search_chosen = ("New", "Open", "Save", "Cut", "Copy", "Delete", "Help", "Results HTML",
                     "No Results HTML", "Error HTML")
    editor.click(SEARCH_ROW)
    expect_enabled(editor, "a Search in the tree", MAIN_BUTTONS, search_chosen)
    for name in ("Results HTML", "No Results HTML", "Error HTML"):
        press_for_window(editor, MAIN_BUTTONS, name)
    # A click on the row that is selected already would start renaming it.
    # A button greyed a moment ago may not take a click yet: every press waits for its state.
    editor.click(ed.ROOT_ROW)
    editor.click(SEARCH_ROW)
    expect_enabled(editor, "the Search chosen again", MAIN_BUTTONS, search_chosen)
    editor.click(MAIN_BUTTONS["Copy"])
    expect_enabled(editor, "a Search copied", MAIN_BUTTONS, search_chosen + ("Paste",))
    # The copy comes in at the chosen row, chosen itself; Delete, after its question, and Cut
    # take it away again.
    for name in ("Delete", "Cut"):
        editor.click(MAIN_BUTTONS["Paste"])
        wait_for("a second row in the tree", lambda: row_shown(editor.capture(), 2))
        expect_enabled(editor, "the pasted Search chosen", MAIN_BUTTONS,
                       search_chosen + ("Paste",))
        editor.click(MAIN_BUTTONS[name])
        if name == "Delete":
            editor.answer("^Velmo Editor$", "Return")
        wait_for("the pasted Search to go", lambda: not row_shown(editor.capture(), 2))
    editor.save()

    # The Search's own editor takes the Attributes bar over, Joins too.
    editor.click(SEARCH_ROW, count=2)
    wait_title(editor, ": Search]")
    in_editor = ("New", "Open", "Save", "Help", "Results HTML", "No Results HTML", "Error HTML",
                 "Joins")
    expect_enabled(editor, "the Search's editor", MAIN_BUTTONS, in_editor)
    for name in ("Results HTML", "No Results HTML", "Error HTML"):
        press_for_window(editor, MAIN_BUTTONS, name)
        wait_title(editor, ": Search]")
    press_for_dialog(editor, MAIN_BUTTONS, "Joins", "Joins")
    close_window(editor, ": Search]")


# The palette's tools from the first action kind on, with the name a new action of the kind gets;
# None for a kind that has no editor of its own. The builders have steps of their own.
PALETTE = ("Search", "Insert", "Update", "Delete", "Direct_DBMS", "Begin_Transaction",
           "End_Transaction", "Results", "Mail", "File", "Script", "External", "Assign", None,
           "If", "Elseif", "Else", "While_Loop", "For_Loop", None, "Branch", None)
KIND_DIRECT_DBMS, KIND_BEGIN_TRANSACTION, KIND_ASSIGN = 5, 6, 13
ASSIGN_SECOND_ROW = (60, 114)


def palette(editor):
    """Each tool of the Actions palette places its kind of action and opens its editor."""
    rows = 2  # the file's root and its Search
    for kind, name in enumerate(PALETTE, start=1):
        editor.insert_action(kind)
        if kind in (KIND_DIRECT_DBMS, KIND_BEGIN_TRANSACTION):  # new ones ask for a data source
            editor.answer("^Data Source Selection$", "Escape")
        if name is not None:
            wait_title(editor, ": " + name)
            if kind == KIND_ASSIGN:
                assign_editor(editor)
            close_window(editor, ": " + name)
        rows += 1
        wait_for("action kind %d in the tree" % kind,
                 lambda: row_shown(editor.capture(), rows - 1))
    editor.save()


def assign_editor(editor):
    """Insert serves the Assign editor's list: it adds an assignment."""
    expect_enabled(editor, "the Assign editor", MAIN_BUTTONS,
                   ("New", "Open", "Save", "Help", "Insert", "Error HTML"))
    editor.click(MAIN_BUTTONS["Insert"])
    editor.wait_screen("a second assignment", lambda image: any(
        luminance(image.pixel(x, ASSIGN_SECOND_ROW[1])) < 100 for x in range(45, 100)))
    press_for_window(editor, MAIN_BUTTONS, "Error HTML")
    wait_title(editor, ": Assign]")


def search_builder(editor):
    """The Search Builder's bar on each of its pages, with and without a chosen column."""
    columns = editor.open_table(scenarios.BOOKS)
    editor.insert_action(ed.KIND_SEARCH_BUILDER)
    editor.wait_title(": Search_Builder")
    bar = SEARCH_BUILDER_BUTTONS
    common = ("Header HTML", "Footer HTML", "Page Format")
    pages = (
        ("Search", common + ("Button Titles", "No Results HTML")),
        ("Record List", common),
        ("Record Detail", common + ("Button Titles", "Delete Response HTML",
                                     "Update Response HTML")),
    )
    dialogs = {"Page Format": "Page Format", "Button Titles": "Button Titles",
               "Field Properties": "Field Properties"}
    for page, enabled in pages:
        editor.click(ed.BUILDER_TABS[page])
        expect_enabled(editor, "the Search Builder's %s page" % page, bar, enabled)
        for name in enabled:
            if name in dialogs:
                press_for_dialog(editor, bar, name, dialogs[name])
            else:
                press_for_window(editor, bar, name)
                editor.wait_title(": Search_Builder")

    # A column entered by the user, chosen on the Search page, has its field's properties.
    editor.click(ed.BUILDER_TABS["Search"])
    editor.drag_columns(columns, scenarios._columns(scenarios.BOOK_COLUMNS, ("title",)),
                        ed.BUILDER_COLUMN_LIST)
    expect_enabled(editor, "a search column chosen", bar, pages[0][1] + ("Field Properties",))
    press_for_dialog(editor, bar, "Field Properties", "Field Properties")
    # Build Actions wants a column to list or show; a search column alone says so.
    press_for_dialog(editor, {"Build Actions": SEARCH_BUILD_ACTIONS}, "Build Actions",
                     "Velmo Editor", "Return")
    editor.close_table()
    close_window(editor, ": Search_Builder")


def record_builder(editor):
    """The Record Builder's bar, before and after a column is chosen."""
    columns = editor.open_table(scenarios.AUTHORS)
    editor.insert_action(KIND_RECORD_BUILDER)
    editor.wait_title(": New_Record_Builder")
    bar = RECORD_BUILDER_BUTTONS
    windows = ("Header HTML", "Footer HTML", "New Record Response HTML")
    enabled = windows + ("Page Format", "Button Titles")
    # Field Properties serves the column chosen, entered by the user; there is none yet.
    expect_enabled(editor, "an empty Record Builder", bar, enabled)
    for name in windows:
        press_for_window(editor, bar, name, name.replace(" HTML", ""))
        editor.wait_title(": New_Record_Builder")
    press_for_dialog(editor, bar, "Page Format", "Page Format")
    press_for_dialog(editor, bar, "Button Titles", "Button Titles")
    editor.drag_columns(columns, scenarios._columns(scenarios.AUTHOR_COLUMNS, ("name",)),
                        ed.BUILDER_COLUMN_LIST)
    expect_enabled(editor, "a Record Builder column chosen", bar, enabled + ("Field Properties",))
    press_for_dialog(editor, bar, "Field Properties", "Field Properties")
    # One column is enough to insert records: the actions are built and their URL shown.
    press_for_dialog(editor, {"Build Actions": RECORD_BUILD_ACTIONS}, "Build Actions", "URL",
                     "Return")
    editor.close_table()
    close_window(editor, ": New_Record_Builder")


SQL_Y = 65
SQL_QUERY = {"Set Data Source": 47, "Connect": 312, "Disconnect": 337, "Commit": 362,
             "Rollback": 387, "Execute": 412}
SQL_QUERY_BUTTONS = {name: (x, SQL_Y) for name, x in SQL_QUERY.items()}
SQL_TEXT = (400, 200)
SQL_RESULTS_TAB, SQL_LOG_TAB, SQL_FIRST_ROW = (60, 384), (140, 386), (80, 420)


def page_shown(image, tab):
    """The results pane's tab in front is drawn lighter than the one behind it."""
    other = SQL_LOG_TAB if tab == SQL_RESULTS_TAB else SQL_RESULTS_TAB
    return luminance(image.pixel(*tab)) > luminance(image.pixel(*other)) + 10


def sql_query(editor):
    """The SQL Query window's bar, without a data source, chosen, connected and disconnected."""
    bar = SQL_QUERY_BUTTONS
    editor.key("ctrl+q")
    wait_title(editor, "[SQL Query]")
    expect_enabled(editor, "the SQL Query window without a data source", bar, ("Set Data Source",))
    expect_enabled(editor, "the main bars over the SQL Query window", MAIN_BUTTONS,
                   ("New", "Open", "Help"))

    editor.click(bar["Set Data Source"])
    dialog = editor.desktop.wait_window("^Data Source Selection$", pid=editor.process.pid)
    editor.desktop.click(dialog, 65, 42)  # the first data source, Bookshop
    editor.desktop.key("Return", window=dialog)
    editor.desktop.wait_gone("^Data Source Selection$", pid=editor.process.pid)
    expect_enabled(editor, "a data source chosen", bar, ("Set Data Source", "Connect"))

    editor.click(SQL_TEXT)
    editor.desktop.type("SELECT title FROM books ORDER BY title")
    expect_enabled(editor, "a query typed", bar, ("Set Data Source", "Connect", "Execute"))
    editor.click(bar["Connect"])
    connected = ("Set Data Source", "Disconnect", "Commit", "Rollback", "Execute")
    expect_enabled(editor, "connected", bar, connected)

    # Execute fills the Results page; Commit and Rollback write to the Log page and show it.
    editor.click(bar["Execute"])
    editor.wait_screen("the query's rows", lambda image: page_shown(image, SQL_RESULTS_TAB) and any(
        luminance(image.pixel(x, SQL_FIRST_ROW[1])) < 100 for x in range(40, 200)))
    for name in ("Commit", "Rollback"):
        editor.click(SQL_RESULTS_TAB)
        editor.wait_screen("the Results page", lambda image: page_shown(image, SQL_RESULTS_TAB))
        editor.click(bar[name])
        editor.wait_screen("the Log page after " + name,
                           lambda image: page_shown(image, SQL_LOG_TAB))
    editor.click(bar["Disconnect"])
    expect_enabled(editor, "disconnected", bar, ("Set Data Source", "Connect", "Execute"))
    close_window(editor, "[SQL Query]")


def without_documents(editor, path):
    """With no window open only New, Open and Help serve; New opens a window again."""
    before = os.stat(path).st_mtime_ns
    editor.click(ed.ROOT_ROW)
    editor.menu("f", "c")  # File > Close, and Yes to saving the builders made above
    editor.answer("^Velmo Editor$", "Return")
    wait_for("the file to be saved as it closes", lambda: os.stat(path).st_mtime_ns != before)
    expect_enabled(editor, "no window open", MAIN_BUTTONS, ("New", "Open", "Help"))
    press_for_dialog(editor, MAIN_BUTTONS, "Open", "Open")
    editor.click(MAIN_BUTTONS["New"])
    editor.wait_first_document("Untitled1")
    # The Search that the walk cut is still there to paste.
    expect_enabled(editor, "a new file's root", MAIN_BUTTONS, ("New", "Open", "Save", "Paste", "Help"))
