#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "editor/common/column_rows.h"
#include "editor/controls/context_menu.h"
#include "editor/controls/grid_list_ctrl.h"
#include "editor/framework/messages.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {

// A window that records the private messages that reach it.
class Recorder : public QWidget, public CMessageTarget {
 public:
  explicit Recorder(QWidget* parent = nullptr) : QWidget(parent) {}
  long HandleMessage(const WindowMessage& message) override {
    received.push_back(message.id);
    if (on_message) on_message(message);
    return 0;
  }
  int Count(Msg id) const {
    return static_cast<int>(std::count(received.begin(), received.end(), id));
  }
  std::vector<Msg> received;
  std::function<void(const WindowMessage&)> on_message;
};

// Column values: a name column and a value column, both edited as text.
class ValueGrid : public CGridListCtrl {
 public:
  explicit ValueGrid(QWidget* parent) : CGridListCtrl(parent) {
    InsertColumns({"Column", "Value"}, {120, 160});
  }
  std::optional<QStringList> GetRowTexts(const CObject* row) const override {
    auto* value = dynamic_cast<const CValueInfo*>(row);
    if (value == nullptr) return std::nullopt;
    return QStringList{QString::fromStdString(value->GetName()),
                       QString::fromStdString(value->value)};
  }
  std::unique_ptr<CObject> CreateRowObject(const CColumnInfo* column) override {
    if (!refused_name.empty() && column->GetName() == refused_name) return nullptr;
    auto row = std::make_unique<CValueInfo>();
    row->SetFromColumn(column);
    return row;
  }
  bool CanEditCell(int column, int) const override { return column >= 0 && column <= 1; }
  std::string refused_name;  // a dropped column of this name makes no row
  bool IsComboColumn(int) const override { return false; }
  void SetCellText(int row, int column, const QString& text) override {
    auto* value = dynamic_cast<CValueInfo*>(bound_list->GetObjectAt(row));
    if (column == 0) value->SetName(text.toStdString());
    if (column == 1) value->value = text.toStdString();
    CGridListCtrl::SetCellText(row, column, text);
  }
};

// One top-level window holding a grid over its own rows.
struct GridWindow {
  explicit GridWindow(QPoint at, const std::vector<std::pair<std::string, std::string>>& rows = {})
      : window(std::make_unique<Recorder>()) {
    window->setGeometry(QRect(at, QSize(320, 240)));
    grid = new ValueGrid(window.get());
    grid->setGeometry(10, 10, 300, 220);
    for (const auto& [name, value] : rows) {
      auto row = std::make_unique<CValueInfo>();
      row->SetName(name);
      row->SetTable("orders");
      row->value = value;
      objects.AppendObject(std::move(row));
    }
    grid->bound_list = &objects;
    grid->ReloadRows();
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // The centre of a cell, in the viewport's coordinates.
  QPoint Cell(int row, int column) const {
    return grid->visualRect(grid->model()->index(row, column)).center();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < objects.GetCount(); ++i)
      names.push_back(dynamic_cast<CValueInfo*>(objects.GetObjectAt(i))->GetName());
    return names;
  }
  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < grid->RowCount(); ++i) names.push_back(grid->RowText(i, 0).toStdString());
    return names;
  }
  std::unique_ptr<Recorder> window;
  CObList objects;
  ValueGrid* grid = nullptr;
};

class ControlTest : public testing::Test {
 protected:
  void SetUp() override { ResetUserState(); }
  void TearDown() override {
    EXPECT_TRUE(CScriptedUi::Get().Done());
    SetMessageMainWindow(nullptr);
  }
};

// What a context menu offered: each entry's command and whether it was enabled.
struct MenuEntry {
  Command id;
  bool enabled;
  friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

// Opens the context menu of the window with a right click at the point, records its entries and
// chooses the entry of the command (kNone: closes the menu without a choice).
inline std::vector<MenuEntry> RunContextMenu(QWidget* window, QPoint point, Command choose) {
  std::vector<MenuEntry> entries;
  QTimer::singleShot(0, [&entries, choose] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      entries.push_back({EntryCommand(action), action->isEnabled()});
      if (choose != Command::kNone && EntryCommand(action) == choose) chosen = action;
    }
    if (chosen != nullptr) {
      menu->setActiveAction(chosen);
      QTest::keyClick(menu, Qt::Key_Return);
    } else {
      menu->close();
    }
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, point, window->mapToGlobal(point));
  QApplication::sendEvent(window, &event);
  return entries;
}

}  // namespace velmo::test
