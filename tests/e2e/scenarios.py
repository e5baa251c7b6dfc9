"""What a user does to make the bookshop's application files, step by step in the editor.

The example maker and the end-to-end test share these, so the examples are what the editor makes.
Each expects the editor on the sample profile with its first document window maximised and the
data source "Bookshop" open in the workspace bar, and its tables closed.
"""

import editor as ed

AUTHORS, BOOKS = 0, 1
AUTHOR_COLUMNS = ("author_id", "name", "country")
BOOK_COLUMNS = ("book_id", "title", "author_id", "published", "price", "in_stock")

SEARCH_SELECT_LIST = (250, 400)
SEARCH_ORDER_LIST = (690, 300)

AUTHORS_HTML = [
    "<H1>Authors</H1>",
    "<UL>",
    '<@ROWS><LI><@COLUMN "authors.name"> (<@COLUMN "authors.country">)',
    "</@ROWS></UL>",
]


def start(desktop, program, environment, arguments, log, document):
    """Starts the editor and readies it as the scenarios expect; document names the first window,
    which arguments open (or, without arguments, File > New makes)."""
    editor = ed.Editor(desktop, program, environment, arguments, log)
    if not arguments:
        editor.key("ctrl+n")
    editor.wait_first_document(document)
    editor.show_workspace()
    editor.connect("Bookshop")
    return editor


def _columns(names, wanted):
    return [names.index(name) for name in wanted]


def author_list(editor):
    """A Search of the authors, by name, with results HTML that lists them."""
    columns = editor.open_table(AUTHORS)
    editor.insert_action(ed.KIND_SEARCH)
    editor.wait_title(": Search]")
    editor.drag_columns(columns, _columns(AUTHOR_COLUMNS, ("name", "country")), SEARCH_SELECT_LIST)
    editor.drag_columns(columns, _columns(AUTHOR_COLUMNS, ("name",)), SEARCH_ORDER_LIST)
    editor.menu("a", "s")  # Attributes > Results HTML
    editor.wait_title("Results")
    editor.type_lines(AUTHORS_HTML)
    editor.menu("f", "c")  # File > Close: the HTML window
    editor.wait_gone_title("Results")
    if ": Search" in editor.title():
        editor.menu("f", "c")  # and the Search editor
        editor.wait_gone_title(": Search")
    editor.close_table()


def book_catalogue(editor, onto=ed.ROOT_ROW):
    """A Search Builder over the books: search by title, a list of them and each one's detail."""
    columns = editor.open_table(BOOKS)
    editor.insert_action(ed.KIND_SEARCH_BUILDER, onto)
    editor.wait_title(": Search_Builder")
    pages = (
        ("Search", ("title",)),
        ("Record List", ("title", "published", "price")),
        ("Record Detail", BOOK_COLUMNS),
    )
    for page, names in pages:
        editor.click(ed.BUILDER_TABS[page])
        editor.drag_columns(columns, _columns(BOOK_COLUMNS, names), ed.BUILDER_COLUMN_LIST)
    editor.build_search_builder()
    editor.close_table()
