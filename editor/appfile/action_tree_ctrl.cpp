/*
 * Shows the action tree of one file as rows and turns mouse, keys, drags and commands into calls
 * on its CActionTreeModel. The model holds the truth: SetDocument hooks its callbacks,
 * PopulateTree builds all rows, and later SyncWithModel and ForgetRow bring the rows back in line
 * after a change. Rows and items find each other through rows_ and the pointer stored in each row.
 * While syncing_ is set, the widget's own signals are ignored, so that changes made here do not
 * flow back into the model. Drops and palette tools share PlaceAt, which turns a point into a
 * parent and an index. Calls that may have the file reloaded are bracketed by ResetCount, as a
 * reload frees every item.
 */
#include "editor/appfile/action_tree_ctrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>
#include <unordered_set>

#include "editor/appfile/action_drag.h"
#include "editor/appfile/appfile_strings.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_services.h"
#include "editor/common/main_frame_services.h"
#include "editor/controls/context_menu.h"
#include "editor/controls/drag_protocol.h"
#include "editor/framework/command_target.h"
#include "editor/framework/pictures.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/file_action.h"
#include "model/actions/transaction_actions.h"
#include "model/query_document.h"
#include "model/query_specification.h"

namespace velmo {
namespace {

// Column 0 of each row keeps the address of its CActionItem under this role; ItemOf and the cell
// delegate read it back.
constexpr int kItemRole = Qt::UserRole;
// Added to the double-click interval, so that a second click arrives before the rename timer runs
// out.
constexpr int kRenameTimerExtraMs = 10;
// A point this close above a row's bottom goes after the row; this far below a container's top,
// into it.
constexpr int kEdgePixels = 5;
constexpr int kIconWidth = 16;
constexpr int kMinCommentsWidth = 5;

QString Decode(const std::string& bytes) { return DecodeText(bytes); }

// A cell shows one line; stored texts end their lines with CR.
QString FirstLine(const QString& text) {
  // CR and LF both end the line, whichever comes first. A text that begins with a line break gives
  // an empty cell.
  qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  return end < 0 ? text : text.left(end);
}

// One icon a picture for every row: icons share their rendered pixmaps, and a big file shows
// thousands of rows.
const QIcon& TreeIcon(Icon icon) {
  static std::array<QIcon, static_cast<size_t>(Icon::kCount)> icons;
  QIcon& slot = icons[static_cast<size_t>(icon)];
  if (slot.isNull()) slot = LoadIcon(icon);
  return slot;
}

// The picture of an action's row: its kind's, or for End Transaction and File actions the one of
// what they do.
Icon RowIcon(const CActionItem& item) {
  if (item.Kind() == kActionRoot) return Icon::kTreeApplicationFile;
  const TQuerySpecification* spec = item.Specification();
  // When the class of the specification is not the expected one, the code falls through to the
  // picture of the kind.
  if (item.Kind() == kActionTransClose && spec != nullptr) {
    auto* end = dynamic_cast<const TTransCloseSpecification*>(spec);
    if (end != nullptr) return end->IsCommit() ? Icon::kTreeCommit : Icon::kTreeRollback;
  }
  if (item.Kind() == kActionFile && spec != nullptr) {
    if (auto* file = dynamic_cast<const TFileQuerySpecification*>(spec)) {
      switch (file->GetMode()) {
        case 'a':
        case 'e':
        case 'w':
          return Icon::kTreeFileWrite;
        case 'd':
          return Icon::kTreeFileDelete;
        case 'r':
          return Icon::kTreeFileRead;
        default:
          break;  // a mode of no operation shows the kind's picture
      }
    }
  }
  // The kind pictures lie in the order of the kinds: an Update action (3) takes the picture two
  // after kKindSearch. Inserting a picture or a kind in the middle of one sequence shifts every
  // later row.
  if (item.Kind() >= kActionSearch && item.Kind() <= kActionInsertGroup) {
    return static_cast<Icon>(static_cast<int>(Icon::kKindSearch) + item.Kind() - kActionSearch);
  }
  return Icon::kKindResults;
}

// The attribute bits in their column order, with their pictures.
constexpr std::pair<uint16_t, Icon> kAttributeIcons[] = {
    {kFlagResultsHtml, Icon::kResultsHtml}, {kFlagNoResultsHtml, Icon::kNoResultsHtml},
    {kFlagErrorHtml, Icon::kErrorHtml},     {kFlagPush, Icon::kMarkPush},
    {kFlagJoins, Icon::kMarkJoins},
};

// The picture before an action's data source: Oracle's own, DAL's own, or that of the others.
Icon DataSourceIcon(const CActionItem* item) {
  FourCC host = item != nullptr ? item->HostType() : FourCC();
  if (host == kOracleSource) return Icon::kTreeOracleDataSource;
  if (host == kDalSource) return Icon::kTreeDalDataSource;
  return Icon::kTreeDataSource;
}

// Draws the Attributes column from the item's bits as they are now, and the data-source picture
// before its name.
class ActionCellDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The item pointer is stored in column 0 only, so a cell of another column reads it from its
    // sibling.
    auto* item = reinterpret_cast<const CActionItem*>(
        index.siblingAtColumn(0).data(kItemRole).value<quintptr>());
    if (index.column() != CActionTreeCtrl::kColumnAttributes) {
      QStyleOptionViewItem copy = option;
      if (index.column() == CActionTreeCtrl::kColumnDataSource &&
          !index.data(Qt::DisplayRole).toString().isEmpty()) {
        // The base class fills the option from the model again, but leaves the icon alone for a
        // cell without a decoration of its own. FillRow sets an icon in the action column only, so
        // the picture given here survives.
        copy.features |= QStyleOptionViewItem::HasDecoration;
        copy.icon = TreeIcon(DataSourceIcon(item));
        copy.decorationSize = QSize(kIconWidth, kIconWidth);
      }
      QStyledItemDelegate::paint(painter, copy, index);
      return;
    }
    // The empty cell is drawn first, for the background and the selection colour; the attribute
    // pictures then go on top of it.
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    plain.icon = QIcon();
    plain.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget* view = option.widget;
    QStyle* style = view != nullptr ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, view);
    if (item == nullptr) return;
    int x = option.rect.left();
    for (const auto& [bit, icon] : kAttributeIcons) {
      if ((item->Flags() & bit) != 0 && x < option.rect.right()) {
        QRect cell(x, option.rect.top() + (option.rect.height() - kIconWidth) / 2, kIconWidth,
                   kIconWidth);
        TreeIcon(icon).paint(painter, cell);
      }
      // The position advances for a clear bit as well, so each attribute keeps its own place:
      // Push, the fourth, is drawn 48 pixels from the left edge whether or not the three before it
      // are set.
      x += kIconWidth;
    }
  }
};

// The search starts with the widget itself and goes up through its parents; null when none of them
// is a command target.
CCommandTarget* CommandTargetAbove(QWidget* widget) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (auto* target = dynamic_cast<CCommandTarget*>(w)) return target;
  }
  return nullptr;
}

}  // namespace

CActionTreeCtrl::CActionTreeCtrl(QWidget* parent)
    : CDragTreeCtrl(parent), label_editor_(new CHitsEditor(viewport())) {
  AddAppFileStrings();
  setHeaderHidden(false);
  setColumnCount(4);
  setHeaderLabels({LoadString(kStrColumnAction), LoadString(kStrColumnAttributes),
                   LoadString(kStrColumnDataSource), LoadString(kStrColumnComments)});
  header()->setStretchLastSection(false);
  header()->setMinimumSectionSize(kMinCommentsWidth);
  const bool large = IsLargeFontMode();
  // The stated widths are the least; a heading never shows cut.
  auto width = [this](Column column, int least) {
    setColumnWidth(column, std::max(least, header()->sectionSizeHint(column)));
  };
  width(kColumnAction, 190);
  // The five attribute pictures of 16 pixels take 80 of these.
  width(kColumnAttributes, 82);
  width(kColumnDataSource, large ? 87 : 70);
  width(kColumnComments, large ? 125 : 100);
  setItemDelegate(new ActionCellDelegate(this));
  setIconSize(QSize(kIconWidth, kIconWidth));
  // Double clicks are handled in mouseDoubleClickEvent, which opens the action or toggles the row;
  // the built-in expansion would act on top of that.
  setExpandsOnDoubleClick(false);
  // Renaming goes through label_editor_ and the model's Rename, not through the view's own cell
  // editors.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformRowHeights(true);
  // With a palette tool chosen, mouseMoveEvent has to follow the pointer while no button is down.
  viewport()->setMouseTracking(true);
  label_editor_->name_rules = true;
  label_editor_->no_meta_tag_command = true;  // a tag is no name
  label_editor_->length_limit = kMaxNameLength;
  // Lets eventFilter see Return, Tab and Escape before the editor does.
  label_editor_->installEventFilter(this);

  // Filling or clearing the rows changes the selection too; without the check such half-finished
  // states would be written into the model.
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!syncing_) TakeSelection();
  });
  // An expansion by the user is stored in the item; one made while rows are being synchronised is
  // not, so opening a path to show a selection leaves the items' own marks as they were.
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) {
    if (CActionItem* item = ItemOf(row); item != nullptr && !syncing_) item->SetExpanded(true);
  });
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* row) {
    if (CActionItem* item = ItemOf(row); item != nullptr && !syncing_) item->SetExpanded(false);
  });
}

// The model's callbacks capture this control, so they must be taken off before it goes.
CActionTreeCtrl::~CActionTreeCtrl() { SetDocument(nullptr); }

CActionTreeModel* CActionTreeCtrl::Model() const {
  return document_ != nullptr ? &document_->Tree() : nullptr;
}

// Moves the control from one document to another, or to none with null. It only connects: the rows
// come with PopulateTree, and until then SyncWithModel returns at once because root_row_ is null.
void CActionTreeCtrl::SetDocument(CWinQueryDocument* document) {
  if (CActionTreeModel* model = Model()) {
    model->on_structure_changed = nullptr;
    // The old model gets back the on_removed callback it had before this control wrapped it. This
    // has to happen while document_ still points at the old document, since Model() goes through
    // it.
    model->on_removed = std::move(document_on_removed_);
  }
  ClearRows();
  document_ = document;
  CActionTreeModel* model = Model();
  if (model == nullptr) return;
  model->on_structure_changed = [this] { SyncWithModel(); };
  // The document learns of a leaving item first; the row follows.
  document_on_removed_ = model->on_removed;
  model->on_removed = [this](CActionItem* item) {
    if (document_on_removed_) document_on_removed_(item);
    ForgetRow(item);
  };
}

// --- Rows ----------------------------------------------------------------------------------------

void CActionTreeCtrl::ClearRows() {
  HideInsertMark();
  // Drops editing_row_ before the row it points to is deleted by clear().
  CancelLabelEdit();
  // The items of the rows may be gone already (a reload): nothing may look at them now.
  syncing_ = true;
  // The map is emptied before the widget deletes the rows, so RowOf cannot return a deleted one.
  rows_.clear();
  root_row_ = nullptr;
  clear();
  syncing_ = false;
}

// The new row belongs to no tree yet; the caller has to add it. It is entered in rows_ at once, so
// RowOf finds it before it shows.
QTreeWidgetItem* CActionTreeCtrl::MakeRow(CActionItem* item) {
  auto* row = new QTreeWidgetItem();
  row->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
  FillRow(row, item);
  rows_[item] = row;
  ++rows_made_;
  return row;
}

// Leaves the Attributes column without text: the delegate paints it from the item's bits, so a
// changed bit needs a repaint and no refill.
void CActionTreeCtrl::FillRow(QTreeWidgetItem* row, const CActionItem* item) {
  if (item->Kind() == kActionRoot) {
    row->setText(kColumnAction, document_ != nullptr ? document_->Title() : QString());
    CText comments;
    // The comments of the root row come from the query document; without one the cell stays empty.
    if (document_ != nullptr && document_->GetQueryDocument() != nullptr) {
      document_->GetQueryDocument()->GetComments(comments);
    }
    row->setText(kColumnComments, FirstLine(Decode(comments.GetString())));
  } else {
    row->setText(kColumnAction, Decode(item->Name()));
    row->setText(kColumnDataSource, Decode(item->DataSourceName()));
    row->setText(kColumnComments, FirstLine(Decode(item->Comment())));
  }
  row->setIcon(kColumnAction, TreeIcon(RowIcon(*item)));
}

QTreeWidgetItem* CActionTreeCtrl::RowOf(const CActionItem* item) const {
  auto found = rows_.find(item);
  return found != rows_.end() ? found->second : nullptr;
}

// The stored address is not checked, so a row may be passed here only while its item lives. Null
// for a null row.
CActionItem* CActionTreeCtrl::ItemOf(const QTreeWidgetItem* row) const {
  if (row == nullptr) return nullptr;
  return reinterpret_cast<CActionItem*>(row->data(0, kItemRole).value<quintptr>());
}

void CActionTreeCtrl::UpdateRow(const CActionItem* item) {
  if (QTreeWidgetItem* row = RowOf(item)) FillRow(row, item);
  // Repaints even when no row was found; this is also what brings changed attribute bits to the
  // screen.
  viewport()->update();
}

void CActionTreeCtrl::SetRootLabel(const QString& title) {
  if (root_row_ != nullptr) root_row_->setText(kColumnAction, title);
}

// Called through the model's on_removed while the item can still be used as a key. An item without
// a row is ignored.
void CActionTreeCtrl::ForgetRow(CActionItem* item) {
  auto found = rows_.find(item);
  if (found == rows_.end()) return;
  QTreeWidgetItem* row = found->second;
  rows_.erase(found);
  // The label editor must not keep pointing at a row that is deleted below.
  if (row == editing_row_) CancelLabelEdit();
  // The rows below may belong to actions that stay (an ungrouped Group's); they wait, detached,
  // for the next SyncWithModel to place them.
  (void)row->takeChildren();
  // The detached child rows are still in rows_, which is how SyncWithModel finds and reuses them.
  // A top-level row has no parent here and leaves the widget when it is deleted.
  if (QTreeWidgetItem* parent = row->parent()) parent->removeChild(row);
  delete row;
}

// Builds all rows anew from the model, for a file just opened or reloaded, and selects the root.
// Changes to a file already shown go through SyncWithModel, which keeps the existing rows.
void CActionTreeCtrl::PopulateTree() {
  ClearRows();
  CActionTreeModel* model = Model();
  if (model == nullptr) return;
  syncing_ = true;
  root_row_ = MakeRow(model->Root());
  addTopLevelItem(root_row_);
  // Rows are made parents first and added a level at a time, which is far quicker than one by one.
  std::vector<std::pair<CActionItem*, QTreeWidgetItem*>> level{{model->Root(), root_row_}};
  std::vector<QTreeWidgetItem*> expand;
  while (!level.empty()) {
    std::vector<std::pair<CActionItem*, QTreeWidgetItem*>> next;
    for (auto& [item, row] : level) {
      QList<QTreeWidgetItem*> children;
      children.reserve(static_cast<qsizetype>(item->Children().size()));
      for (CActionItem* child : item->Children()) {
        QTreeWidgetItem* child_row = MakeRow(child);
        children.append(child_row);
        next.emplace_back(child, child_row);
        // Only noted here: the row is not in the widget yet, and expansion is a state of the view,
        // so it can be set only after the row has been added.
        if (child->expanded && !child->Children().empty()) expand.push_back(child_row);
      }
      row->addChildren(children);
    }
    level = std::move(next);
  }
  root_row_->setExpanded(true);
  for (QTreeWidgetItem* row : expand) {
    // The list runs level by level, so a parent has been dealt with before its children. An open
    // Group inside a closed one stays closed in the view, while its item keeps its expanded mark
    // because syncing_ is set.
    if (row->parent() == nullptr || row->parent()->isExpanded()) row->setExpanded(true);
  }
  syncing_ = false;
  model->SetSelection({model->Root()});
  ShowModelSelection();
}

// Brings the rows in line with the model after a structural change, touching only parents whose
// children differ. Existing rows are moved and missing ones made, so a large tree is not rebuilt
// for one new action. Rows of removed items are expected to have left through ForgetRow.
void CActionTreeCtrl::SyncWithModel() {
  CActionTreeModel* model = Model();
  if (model == nullptr || root_row_ == nullptr) return;
  syncing_ = true;
  std::vector<std::pair<CActionItem*, QTreeWidgetItem*>> stack{{model->Root(), root_row_}};
  std::vector<QTreeWidgetItem*> made;
  // Rows taken out and put back, and the rows that were open before.
  std::vector<QTreeWidgetItem*> replaced;
  std::unordered_set<const QTreeWidgetItem*> was_open;
  while (!stack.empty()) {
    auto [item, row] = stack.back();
    stack.pop_back();
    const std::vector<CActionItem*>& children = item->Children();
    // Equal means the same count and the same row at each position. A child without a row gives
    // null, which matches no existing row, so a new action marks its parent as different.
    bool same = row->childCount() == static_cast<int>(children.size());
    for (size_t i = 0; same && i < children.size(); ++i) {
      same = row->child(static_cast<int>(i)) == RowOf(children[i]);
    }
    if (!same) {
      if (was_open.empty()) {
        // Before the first row leaves its place: the view forgets what was open in it.
        for (const auto& [key, each] : rows_) {
          if (each->isExpanded()) was_open.insert(each);
        }
        if (root_row_->isExpanded()) was_open.insert(root_row_);
      }
      (void)row->takeChildren();
      QList<QTreeWidgetItem*> rows;
      for (CActionItem* child : children) {
        QTreeWidgetItem* child_row = RowOf(child);
        if (child_row == nullptr) {
          child_row = MakeRow(child);
          made.push_back(child_row);
        } else {
          // A row coming from another parent must leave it first, since addChildren skips a row
          // that still has a parent.
          if (QTreeWidgetItem* old = child_row->parent(); old != nullptr)
            old->removeChild(child_row);
          replaced.push_back(child_row);
        }
        rows.append(child_row);
      }
      row->addChildren(rows);
    }
    // Children are visited even below an unchanged parent, as the difference may lie deeper. By
    // now each of them has a row.
    for (CActionItem* child : children) stack.emplace_back(child, RowOf(child));
  }
  for (QTreeWidgetItem* top : replaced) {
    std::vector<QTreeWidgetItem*> open{top};
    while (!open.empty()) {
      QTreeWidgetItem* row = open.back();
      open.pop_back();
      // Goes down from each replaced row through the rows that were open and stops at a closed or
      // empty one. The parent is opened before its children are looked at.
      if (was_open.count(row) == 0 || row->childCount() == 0) continue;
      row->setExpanded(true);
      for (int i = 0; i < row->childCount(); ++i) open.push_back(row->child(i));
    }
  }
  // A new action shows: its parent opens, unless the parent came in with it (a pasted branch)
  // and was closed where it was copied from.
  std::unordered_set<const QTreeWidgetItem*> fresh(made.begin(), made.end());
  for (QTreeWidgetItem* row : made) {
    CActionItem* item = ItemOf(row);
    if (item->expanded && row->childCount() > 0) row->setExpanded(true);
    QTreeWidgetItem* parent = row->parent();
    if (parent == nullptr) continue;
    if (fresh.count(parent) == 0 || ItemOf(parent)->expanded) parent->setExpanded(true);
  }
  syncing_ = false;
  // Taking rows out lost their selection, so it is set again from the model.
  ShowModelSelection();
  viewport()->update();
}

// Carries the model's selection to the view, opening whatever hides a selected row. An empty
// selection becomes the root.
void CActionTreeCtrl::ShowModelSelection() {
  CActionTreeModel* model = Model();
  if (model == nullptr) return;
  syncing_ = true;
  clearSelection();
  // A copy, because TakeSelection at the end replaces the model's selection.
  std::vector<CActionItem*> selection = model->Selection();
  if (selection.empty() && root_row_ != nullptr) selection = {model->Root()};
  QTreeWidgetItem* first = nullptr;
  for (CActionItem* item : selection) {
    QTreeWidgetItem* row = RowOf(item);
    if (row == nullptr) continue;
    ExpandAncestors(row);
    row->setSelected(true);
    if (first == nullptr) first = row;
  }
  if (first != nullptr) {
    // NoUpdate moves the current row without touching the selection; the default would reduce a
    // selection of several rows to this one.
    setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
    scrollToItem(first);
  }
  syncing_ = false;
  // The selection signals were ignored while syncing_ was set, so the result is taken over here
  // once. Items without a row drop out of the model's selection by this.
  TakeSelection();
}

// Carries the view's selection to the model, then tells the document and the listener. The order
// matters: the listener may ask the model and must find the new state.
void CActionTreeCtrl::TakeSelection() {
  CActionTreeModel* model = Model();
  if (model == nullptr) return;
  std::vector<CActionItem*> items;
  for (QTreeWidgetItem* row : selectedItems()) {
    if (CActionItem* item = ItemOf(row)) items.push_back(item);
  }
  model->SetSelection(items);
  if (document_ != nullptr) {
    CActionItem* single = model->SelectedItem();
    // The root is no action, so the document gets null for it, as it does when SelectedItem gives
    // none.
    document_->SetCurrentAction(single == model->Root() ? nullptr : single);
  }
  if (on_selection_changed) on_selection_changed();
}

void CActionTreeCtrl::RefreshRows() {
  for (const auto& [item, row] : rows_) FillRow(row, item);
  viewport()->update();
}

void CActionTreeCtrl::ExpandAncestors(QTreeWidgetItem* row) {
  std::vector<QTreeWidgetItem*> up;
  for (QTreeWidgetItem* p = row != nullptr ? row->parent() : nullptr; p != nullptr; p = p->parent())
    up.push_back(p);
  // The list was gathered upwards, so it is walked backwards to open the outermost ancestor first.
  for (auto it = up.rbegin(); it != up.rend(); ++it) {
    if (!(*it)->isExpanded()) (*it)->setExpanded(true);
  }
}

// --- Positions -----------------------------------------------------------------------------------

int CActionTreeCtrl::IconLeft(const QTreeWidgetItem* row) const {
  // The rectangle begins after the indentation, so its left edge tells the level of the row: the
  // deeper the row, the larger the value.
  return visualItemRect(row).left();
}

// A row that is not laid out has an empty rectangle; the height of the font then stands in.
int CActionTreeCtrl::RowHeight() const {
  int height = root_row_ != nullptr ? visualItemRect(root_row_).height() : 0;
  return height > 0 ? height : fontMetrics().height() + 2;
}

QTreeWidgetItem* CActionTreeCtrl::LastVisibleRow() const {
  QTreeWidgetItem* row = root_row_;
  if (row == nullptr) return nullptr;
  // The last row that shows: the last child of each expanded row in turn.
  while (row->isExpanded() && row->childCount() > 0) row = row->child(row->childCount() - 1);
  return row;
}

// The container row that a drop at this point goes into, or null when it goes directly before or
// after the row under the pointer. PlaceAt, DropSide and the insertion mark all build on this
// answer, so that the mark shows where the drop will land.
QTreeWidgetItem* CActionTreeCtrl::DropContainer(QPoint client) const {
  QTreeWidgetItem* s = itemAt(client);
  if (s == root_row_ && s != nullptr) return root_row_;
  if (s == nullptr) {
    QTreeWidgetItem* last = LastVisibleRow();
    if (last == nullptr || last == root_row_) return root_row_;
    for (QTreeWidgetItem* row = last; row != nullptr && row != root_row_; row = row->parent()) {
      // Below the last row, the horizontal position picks the level. With a Group at 40 and its
      // last child at 60, x = 45 skips the child and stops at the Group, so the result is the
      // Group's parent and the drop follows the Group.
      if (IconLeft(row) <= client.x()) return row->parent();
    }
    return root_row_;
  }
  QTreeWidgetItem* parent = s->parent();
  bool last_child = parent != nullptr && parent->indexOfChild(s) == parent->childCount() - 1;
  // Left of the last child of a branch, the pointer can choose one of the branches that end there.
  if (last_child && client.x() < IconLeft(s)) {
    QTreeWidgetItem* below = itemAt(QPoint(client.x(), client.y() + RowHeight()));
    // The drop lands just above the row below, so it cannot go further out than that row's parent.
    QTreeWidgetItem* stop =
        below != nullptr && below->parent() != nullptr ? below->parent() : root_row_;
    for (QTreeWidgetItem* row = parent; row != nullptr; row = row->parent()) {
      // Take a Group at 40 in the root, its last child at 60, and another child of the root below.
      // At x = 45 the Group is returned, so the drop stays inside it; at x = 30 the walk goes on
      // to the root, and the drop falls between the Group and the next row.
      if (row == stop || IconLeft(row) <= client.x()) return row;
    }
    return root_row_;
  }
  CActionItem* item = ItemOf(s);
  // The top few pixels of a container do not count as inside it, so that an action can still be
  // dropped before it.
  if (item != nullptr && IsContainerKind(item->Kind()) &&
      client.y() > visualItemRect(s).top() + kEdgePixels) {
    return s;
  }
  return nullptr;
}

// 1 for after the row under the pointer, -1 for before it, 0 when DropContainer has an answer or
// there is no row. For a row from y = 100 to 117, the points from 113 on mean after and the rest
// before.
int CActionTreeCtrl::DropSide(QPoint client) const {
  if (DropContainer(client) != nullptr) return 0;
  QTreeWidgetItem* s = itemAt(client);
  if (s == nullptr) return 0;
  return client.y() > visualItemRect(s).bottom() - kEdgePixels ? 1 : -1;
}

// Turns a point into the parent and child index that the model's Drop, MoveSelection and InsertNew
// take.
CActionTreeCtrl::Place CActionTreeCtrl::PlaceAt(QPoint client) const {
  CActionTreeModel* model = Model();
  if (model == nullptr) return {};
  CActionItem* root = model->Root();
  QTreeWidgetItem* c = DropContainer(client);
  QTreeWidgetItem* s = itemAt(client);
  // The index of a row serves as the index in the model, which holds as long as the rows stand in
  // the order of Children(). It needs a row with a parent, so the root must not be passed.
  auto index_of = [](QTreeWidgetItem* row) {
    return static_cast<size_t>(row->parent()->indexOfChild(row));
  };
  if (c != nullptr) {
    CActionItem* parent = ItemOf(c);
    // The pointer is over a row inside a branch, but the drop goes to a container further out. The
    // place is then before the next row if that is a child of the container; otherwise the drop
    // goes to its end.
    if (s != nullptr && s != root_row_ && s != c) {
      QTreeWidgetItem* lower = itemAt(QPoint(client.x(), client.y() + RowHeight()));
      if (lower != nullptr && lower->parent() == c) return {parent, index_of(lower)};
    }
    return {parent, parent->Children().size()};
  }
  if (s == nullptr || s == root_row_) return {root, root->Children().size()};
  CActionItem* parent = ItemOf(s->parent());
  size_t at = index_of(s);
  return {parent, DropSide(client) > 0 ? at + 1 : at};
}

// --- Insertion mark ------------------------------------------------------------------------------

void CActionTreeCtrl::ShowInsertMark(QPoint client) {
  mark_point_ = client;
  mark_shown_ = client.y() >= 0 && client.y() < viewport()->height();
  // The old rectangle is kept, because both the old and the new place need repainting.
  QRect before = mark_rect_;
  mark_rect_ = QRect();
  mark_frame_ = false;
  if (mark_shown_) {
    QTreeWidgetItem* c = DropContainer(client);
    QTreeWidgetItem* s = itemAt(client);
    int right = viewport()->width();
    if (s == nullptr) {
      QTreeWidgetItem* last = LastVisibleRow();
      QRect row = last != nullptr ? visualItemRect(last) : QRect();
      int left = last != nullptr ? IconLeft(last) - kIconWidth / 2 : 0;
      // Below the last row the pointer's level decides: the bar starts at that of the container.
      if (c != nullptr && c != root_row_) left = IconLeft(c) + kIconWidth / 2;
      if (c == root_row_) left = IconLeft(root_row_) + kIconWidth / 2;
      mark_rect_ = QRect(left, row.bottom() + 1, right - left, 2);
    } else if (c != nullptr && (c == s || s == root_row_)) {
      mark_rect_ = visualItemRect(c);
      mark_frame_ = true;
    } else if (c != nullptr) {
      QRect row = visualItemRect(s);
      int left = IconLeft(c) + kIconWidth / 2;
      mark_rect_ = QRect(left, row.bottom() + 1, right - left, 2);
    } else {
      QRect row = visualItemRect(s);
      int left = IconLeft(s) + kIconWidth / 2;
      int y = DropSide(client) > 0 ? row.bottom() + 1 : row.top() - 1;
      mark_rect_ = QRect(left, y, right - left, 2);
    }
  }
  // Two pixels of margin cover the edge of the bar or frame.
  viewport()->update(before.adjusted(-2, -2, 2, 2));
  viewport()->update(mark_rect_.adjusted(-2, -2, 2, 2));
}

void CActionTreeCtrl::HideInsertMark() {
  if (!mark_shown_) return;
  mark_shown_ = false;
  viewport()->update(mark_rect_.adjusted(-2, -2, 2, 2));
}

void CActionTreeCtrl::paintEvent(QPaintEvent* event) {
  // The rows are painted first, so the mark lies on top of them.
  CDragTreeCtrl::paintEvent(event);
  if (!mark_shown_ || mark_rect_.isNull()) return;
  QPainter painter(viewport());
  QColor ink = palette().color(QPalette::Text);
  if (mark_frame_) {
    painter.setPen(QPen(ink, 1, Qt::DotLine));
    // With a one-pixel pen drawRect reaches one pixel beyond the width and height; without the
    // correction the frame would leave the row.
    painter.drawRect(mark_rect_.adjusted(0, 0, -1, -1));
  } else {
    painter.fillRect(mark_rect_, ink);
  }
}

// --- Action drags --------------------------------------------------------------------------------

void CActionTreeCtrl::DragEnterTarget(QPoint client) {
  // The action-drag calls work in screen points, so that a drag can pass from window to window;
  // ActionDragOver maps them back to the viewport.
  ActionDragEnter(viewport()->mapToGlobal(client));
}

void CActionTreeCtrl::DragLeaveTarget(QPoint client) {
  ActionDragLeave(viewport()->mapToGlobal(client));
}

bool CActionTreeCtrl::DragMoveTarget(QPoint client) {
  return ActionDragMove(viewport()->mapToGlobal(client));
}

void CActionTreeCtrl::ActionDragOver(QPoint global, bool entering) {
  QPoint client = viewport()->mapFromGlobal(global);
  if (entering) auto_scrolled_ = false;
  QTreeWidgetItem* row = itemAt(client);
  bool scrolled = false;
  // The first message of a drag does not scroll, so entering across an edge leaves the view where
  // it is.
  if (!entering && row != nullptr) {
    // Near an edge the tree scrolls a line at a time, so that a drop can reach any row.
    if (client.y() > viewport()->height() - RowHeight()) {
      verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
      scrolled = true;
    } else if (client.y() < RowHeight() && row != root_row_) {
      verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
      scrolled = true;
    }
  }
  auto_scrolled_ = scrolled;
  // Comes after the scrolling, as the row under the pointer may have changed by then.
  ShowInsertMark(client);
}

// Receives the action-drag messages sent to this window, from this tree or from elsewhere.
long CActionTreeCtrl::HandleMessage(const WindowMessage& message) {
  switch (message.id) {
    case Msg::kActionDragEnter:
      ActionDragOver(message.point, true);
      return 1;
    case Msg::kActionDragMove:
      ActionDragOver(message.point, false);
      return 1;
    case Msg::kActionDragLeave:
      HideInsertMark();
      auto_scrolled_ = false;
      return 1;
    case Msg::kDropActions:
      // The payload is itself a pointer to the list, so both the payload and the pointer in it may
      // be null.
      if (const auto* payload = message.Payload<const CActionDragList*>();
          payload != nullptr && *payload != nullptr) {
        DropActions(**payload);
      }
      return 0;
    case Msg::kShowProperties:
      // The window decides what the Properties bar shows.
      return parentWidget() != nullptr ? SendMessage(parentWidget(), message) : 0;
    case Msg::kCellEditorKillFocus:
      // The focus has left the label editor. A name that the model refuses cannot be corrected
      // without the focus, so the edit is dropped and the old name stays.
      if (IsEditingLabel() && !EndLabelEdit()) CancelLabelEdit();
      return 1;
    default:
      return 0;
  }
}

// Inserts copies of the payload's actions at its screen point. The name being edited is stored
// first, and the place is worked out before the model changes, while the rows still match what the
// user saw.
void CActionTreeCtrl::DropActions(const CActionDragList& payload) {
  CActionTreeModel* model = Model();
  if (model == nullptr) return;
  EndLabelEdit();
  HideInsertMark();
  Place place = PlaceAt(viewport()->mapFromGlobal(QPoint(payload.x, payload.y)));
  std::vector<CActionItem*> to_open;
  std::vector<CActionItem*> made = model->Drop(payload, place.parent, place.index, &to_open);
  if (made.empty()) return;
  // Taking the focus activates the file's window, and an opened editor activates its own; either
  // may have the file reloaded (it was changed on disk), which frees every item: what is left
  // stays closed then.
  const uint64_t resets = model->ResetCount();
  setFocus(Qt::OtherFocusReason);
  for (CActionItem* item : to_open) {
    if (model->ResetCount() != resets) break;
    RequestOpen(item);
  }
}

// Moves the selected actions themselves inside this tree, where DropAt works with copies.
void CActionTreeCtrl::DropWithin(QPoint client) {
  CActionTreeModel* model = Model();
  HideInsertMark();
  if (model == nullptr) return;
  QTreeWidgetItem* s = itemAt(client);
  // Dropped on one of the dragged rows: nothing moves.
  if (DropContainer(client) == nullptr && s != nullptr && s->isSelected()) return;
  Place place = PlaceAt(client);
  const std::vector<CActionItem*>& selection = model->Selection();
  // Into a dragged container itself: nothing moves. Deeper inside a dragged branch: refused.
  if (selection.empty() ||
      std::find(selection.begin(), selection.end(), place.parent) != selection.end()) {
    return;
  }
  // The model refuses a place it cannot move the selection to; the tree then stays as it was.
  if (!model->MoveSelection(place.parent, place.index)) {
    QApplication::beep();
    return;
  }
  setFocus(Qt::OtherFocusReason);
}

// Drops copies of the selection on whatever window lies at the point. They travel in the shared
// CopiedActions list, the one Copy and Cut fill.
void CActionTreeCtrl::DropAt(QPoint screen) {
  CActionTreeModel* model = Model();
  HideInsertMark();
  if (model == nullptr) return;
  model->CopySelection();
  CActionDragList& payload = CopiedActions();
  if (payload.Count() == 0) return;
  payload.x = screen.x();
  payload.y = screen.y();
  // Copies of existing actions arrive with their editors closed.
  payload.open = false;
  QWidget* target = WindowAt(screen);
  // This tree is served directly; another window gets a message and maps the screen point to its
  // own coordinates.
  if (target == this) {
    DropActions(payload);
  } else {
    PostDropActions(target, &payload);
  }
}

// --- Tools ---------------------------------------------------------------------------------------

Command CActionTreeCtrl::CurrentTool() const {
  IMainFrameServices* frame = g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr;
  // Without a main frame the selection tool counts as chosen, and the mouse works on rows as
  // usual.
  return frame != nullptr ? frame->CurrentActionTool() : Command::kActionSelect;
}

void CActionTreeCtrl::SetCurrentTool(Command tool) {
  IMainFrameServices* frame = g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr;
  if (frame != nullptr) frame->SetCurrentActionTool(tool);
}

CActionItem* CActionTreeCtrl::InsertFromTool(QPoint client, Command tool, bool open) {
  CActionTreeModel* model = Model();
  // The tools follow kActionSelect in the order of the kinds, so the first one after it gives 1,
  // Search. The selection tool itself gives 0, which has no row and ends the call below.
  int kind = static_cast<int>(tool) - static_cast<int>(Command::kActionSelect);
  const ActionKindInfo* info = FindActionKind(kind);
  if (model == nullptr || info == nullptr) return nullptr;
  Place place = PlaceAt(client);
  CActionItem* item = model->InsertNew(kind, info->name, place.parent, place.index);
  // A tool places one action; the next click selects again.
  SetCurrentTool(Command::kActionSelect);
  // Taking the focus activates the window, which may have the file reloaded, freeing the item.
  const uint64_t resets = model->ResetCount();
  setFocus(Qt::OtherFocusReason);
  if (model->ResetCount() != resets) return nullptr;
  if (item != nullptr && open) RequestOpen(item);
  return item;
}

void CActionTreeCtrl::RequestOpen(CActionItem* item) {
  if (on_open && item != nullptr) on_open(item);
}

// --- Editing -------------------------------------------------------------------------------------

void CActionTreeCtrl::EditDelete(bool ask) {
  CActionTreeModel* model = Model();
  if (model == nullptr) return;
  EndLabelEdit();
  if (model->EditDelete(ask)) setFocus(Qt::OtherFocusReason);
}

void CActionTreeCtrl::SelectAllActions() {
  if (CActionTreeModel* model = Model()) SelectItems(model->Items());
}

void CActionTreeCtrl::SelectItems(const std::vector<CActionItem*>& items) {
  CActionTreeModel* model = Model();
  if (model == nullptr) return;
  model->SetSelection(items);
  ShowModelSelection();
}

// Opens the label editor over the selected row, if the model lets it be renamed.
void CActionTreeCtrl::BeginLabelEdit() {
  CActionTreeModel* model = Model();
  if (model == nullptr || !model->CanRename()) return;
  QTreeWidgetItem* row = RowOf(model->SelectedItem());
  if (row == nullptr) return;
  editing_row_ = row;
  // Scrolling comes first, because the rectangle taken below is the position in the viewport.
  scrollToItem(row);
  QRect cell = visualItemRect(row);
  // The editor starts 17 pixels in, past the picture, and is kept inside the viewport on the
  // right.
  cell.setLeft(cell.left() + kIconWidth + 4 - 3);
  cell.setRight(std::min(cell.right() + 8, viewport()->width() - 1));
  label_editor_->CreateEditor(viewport(), cell, row->text(kColumnAction));
}

// Stores the edited name and closes the editor. False only when the model refuses the name: the
// editor then stays open with the old name selected, and the caller must not go on as if the edit
// were over.
bool CActionTreeCtrl::EndLabelEdit() {
  if (!IsEditingLabel()) return true;
  CActionTreeModel* model = Model();
  CActionItem* item = ItemOf(editing_row_);
  QString text = label_editor_->text();
  std::string name = EncodeText(text);
  // An empty or unchanged text is no rename; the editor just closes.
  if (model != nullptr && item != nullptr && !text.isEmpty() && name != item->Name()) {
    if (!model->Rename(item, name)) {
      QApplication::beep();
      label_editor_->setText(Decode(item->Name()));
      label_editor_->selectAll();
      return false;
    }
    UpdateRow(item);
  }
  CancelLabelEdit();
  return true;
}

void CActionTreeCtrl::CancelLabelEdit() {
  // Asked before the editor goes, as it cannot hold the focus afterwards. The tree takes the focus
  // only if the editor had it, and so does not pull it away from another window.
  bool had_focus = label_editor_->hasFocus();
  label_editor_->DestroyEditor();
  editing_row_ = nullptr;
  if (had_focus) setFocus(Qt::OtherFocusReason);
}

bool CActionTreeCtrl::RenameSelected(const std::string& name) {
  CActionTreeModel* model = Model();
  if (model == nullptr || name.empty() || !model->CanRename()) return false;
  CActionItem* item = model->SelectedItem();
  // A refused name leads to the label editor, where the user can type another.
  if (!model->Rename(item, name)) {
    BeginLabelEdit();
    return false;
  }
  UpdateRow(item);
  return true;
}

bool CActionTreeCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_editor_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Tab:
        (void)EndLabelEdit();
        // True consumes the key even when the name was refused, so Tab does not move the focus out
        // of the open editor.
        return true;
      case Qt::Key_Escape:
        CancelLabelEdit();
        return true;
      default:
        break;
    }
  }
  return CDragTreeCtrl::eventFilter(watched, event);
}

// --- Mouse and keys ------------------------------------------------------------------------------

void CActionTreeCtrl::mousePressEvent(QMouseEvent* event) {
  // While a refused name is still being edited, the press is ignored and the selection stays.
  if (!EndLabelEdit()) return;
  QPoint point = event->position().toPoint();
  press_point_ = point;
  // With a tool chosen, the left button places an action on release; the base class does not see
  // the press, so neither the selection nor a drag starts.
  tool_press_ = CurrentTool() != Command::kActionSelect && event->button() == Qt::LeftButton;
  if (tool_press_) return;
  QTreeWidgetItem* row = itemAt(point);
  // Has to be read before the base class handles the press, which may change the selection. Only a
  // plain press on the single row already selected can lead to a rename.
  press_on_caret_ = row != nullptr && row == currentItem() && row->isSelected() &&
                    selectedItems().size() == 1 && event->modifiers() == Qt::NoModifier;
  CDragTreeCtrl::mousePressEvent(event);
}

void CActionTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
  QPoint point = event->position().toPoint();
  Command tool = CurrentTool();
  if (tool != Command::kActionSelect && !IsDragging()) {
    viewport()->setCursor(Qt::CrossCursor);
    ShowInsertMark(point);
    return;
  }
  // The rest of a tool press is not a drag, even if the tool has gone back to selection meanwhile.
  if (tool_press_) return;
  viewport()->unsetCursor();
  // Small jitter of a click starts no drag.
  QPoint moved = point - press_point_;
  // A move of 3 pixels each way is still a click; 4 in either direction goes to the base class,
  // which may start the drag.
  if ((event->buttons() & Qt::LeftButton) && !IsDragging() && std::abs(moved.x()) <= 3 &&
      std::abs(moved.y()) < 4) {
    return;
  }
  CDragTreeCtrl::mouseMoveEvent(event);
}

void CActionTreeCtrl::leaveEvent(QEvent* event) {
  if (CurrentTool() != Command::kActionSelect) HideInsertMark();
  viewport()->unsetCursor();
  CDragTreeCtrl::leaveEvent(event);
}

void CActionTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
  QPoint point = event->position().toPoint();
  Command tool = CurrentTool();
  if (tool_press_ || (tool != Command::kActionSelect && !IsDragging())) {
    tool_press_ = false;
    HideInsertMark();
    viewport()->unsetCursor();
    // Releasing outside the viewport places nothing and keeps the tool. With Ctrl held, the new
    // action is placed without opening its editor.
    if (tool != Command::kActionSelect && viewport()->rect().contains(point)) {
      (void)InsertFromTool(point, tool, !(event->modifiers() & Qt::ControlModifier));
    }
    return;
  }
  // The release that ends a double click arms no rename: the double click opened the action.
  if (!IsDragging() && press_on_caret_ && rename_timer_ == 0 &&
      !std::exchange(double_click_, false)) {
    QTreeWidgetItem* row = itemAt(point);
    if (row != nullptr && row == currentItem() && row != root_row_ &&
        LabelRect(row).contains(point)) {
      rename_armed_ = true;
      // The rename waits until a double click is no longer possible; one that comes in time clears
      // rename_armed_.
      rename_timer_ = startTimer(QApplication::doubleClickInterval() + kRenameTimerExtraMs);
    }
  }
  press_on_caret_ = false;
  double_click_ = false;
  CDragTreeCtrl::mouseReleaseEvent(event);
}

void CActionTreeCtrl::timerEvent(QTimerEvent* event) {
  if (event->timerId() != rename_timer_) {
    CDragTreeCtrl::timerEvent(event);
    return;
  }
  // Qt timers repeat, so this one is stopped on its first tick.
  killTimer(rename_timer_);
  rename_timer_ = 0;
  // After a double click the timer still runs out, but finds the flag cleared and does nothing.
  if (!IsDragging() && std::exchange(rename_armed_, false)) BeginLabelEdit();
}

void CActionTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  rename_armed_ = false;
  double_click_ = true;
  CActionTreeModel* model = Model();
  QPoint point = event->position().toPoint();
  QTreeWidgetItem* row = itemAt(point);
  // Only a double click on the current row opens or toggles here; the rest goes to the base class.
  if (model == nullptr || row == nullptr || row != currentItem()) {
    CDragTreeCtrl::mouseDoubleClickEvent(event);
    return;
  }
  // A double click on the button or the lines opens and closes the row; on the row, the action.
  if (point.x() < IconLeft(row)) {
    // The expansion signal stores the new state in the item.
    row->setExpanded(!row->isExpanded());
    return;
  }
  if (CActionItem* item = model->SelectedItem(); item != nullptr && item != model->Root()) {
    RequestOpen(item);
  }
}

void CActionTreeCtrl::keyPressEvent(QKeyEvent* event) {
  CActionTreeModel* model = Model();
  bool ctrl = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_Delete:
      // Delete without Ctrl goes on to the base class.
      if (ctrl) {
        // As Edit > Delete, without the question.
        EditDelete(false);
        return;
      }
      break;
    case Qt::Key_F2:
      BeginLabelEdit();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!ctrl) {
        if (model != nullptr && model->SelectedItem() != nullptr &&
            model->SelectedItem() != model->Root()) {
          RequestOpen(model->SelectedItem());
        }
        // Return is consumed even when nothing can be opened, as for the root or a selection of
        // several.
        return;
      }
      break;
    default:
      break;
  }
  CDragTreeCtrl::keyPressEvent(event);
}

void CActionTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
  EndLabelEdit();
  // From the keyboard the menu opens near the top left corner of the viewport.
  QPoint client = event->reason() == QContextMenuEvent::Keyboard
                      ? QPoint(5, 5)
                      : viewport()->mapFromGlobal(event->globalPos());
  // The row under the pointer is selected first, since the entries take their state from the
  // current selection.
  SelectItemAtPoint(client, Qt::NoModifier);
  CCommandTarget* target = CommandTargetAbove(parentWidget());
  if (target == nullptr) return;
  QMenu menu(this);
  auto add = [&](const char* text, Command id) {
    CommandState state;
    // The command target decides the state of each entry; a command it does not handle is shown
    // disabled.
    bool handled = target->UpdateCommand(id, state);
    QAction* entry = AddCommandEntry(menu, QString::fromUtf8(text), id, handled && state.enabled);
    // Push carries a check mark while the current action pushes.
    if (handled && state.checked) {
      entry->setCheckable(true);
      entry->setChecked(*state.checked);
    }
  };
  add("&Open", Command::kActionOpen);
  menu.addSeparator();
  add("Cu&t", Command::kEditCut);
  add("&Copy", Command::kEditCopy);
  add("&Paste", Command::kEditPaste);
  add("&Delete", Command::kEditDelete);
  menu.addSeparator();
  add("Rena&me", Command::kEditRename);
  menu.addSeparator();
  add("&Results HTML", Command::kAttrResultsHtml);
  add("&No Results HTML", Command::kAttrNoResultsHtml);
  add("&Error HTML", Command::kAttrErrorHtml);
  add("P&ush", Command::kAttrPush);
  menu.addSeparator();
  add("S&QL Query", Command::kActionSqlQuery);
  menu.addSeparator();
  add("&Group", Command::kEditGroup);
  add("&Ungroup", Command::kEditUngroup);
  menu.addSeparator();
  add("Pr&operties", Command::kViewProperties);
  ExecCommandMenu(menu, viewport()->mapToGlobal(client), target);
}

void CActionTreeCtrl::resizeEvent(QResizeEvent* event) {
  CDragTreeCtrl::resizeEvent(event);
  int used =
      columnWidth(kColumnAction) + columnWidth(kColumnAttributes) + columnWidth(kColumnDataSource);
  // The Comments column takes what the others leave: in a viewport of 500 pixels with columns of
  // 190, 82 and 70 it gets 158. In a narrow window it keeps its minimum.
  setColumnWidth(kColumnComments, std::max(kMinCommentsWidth, viewport()->width() - used));
}

void CActionTreeCtrl::scrollContentsBy(int dx, int dy) {
  // The label editor sits at a fixed place in the viewport, so the edit is ended before the rows
  // move away from under it.
  if (dy != 0) (void)EndLabelEdit();
  CDragTreeCtrl::scrollContentsBy(dx, dy);
}

}  // namespace velmo
