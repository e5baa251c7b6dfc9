#pragma once

#include <QToolBar>
#include <span>

#include "editor/framework/command_table.h"

class QMainWindow;

namespace velmo {

// A toolbar of the main frame. Its buttons stay where they are: the user can move and hide the
// bar but never rearrange it.
class CFixedToolbar : public QToolBar {
  Q_OBJECT

 public:
  CFixedToolbar(const QString& title, QWidget* parent);
};

// Which default bar, as the main frame's FindToolbar numbers them.
enum class ToolbarKind { kStandard = 1, kAttributes = 2, kActions = 3 };

// One default toolbar: its id, title, buttons and first place.
struct ToolbarDefinition {
  ToolbarKind kind;
  int id;
  const char* object_name;  // the name under which the layout is saved
  Qt::ToolBarArea area;
  std::span<const ToolbarLine> buttons;
};

std::span<const ToolbarDefinition> DefaultToolbars();

// Makes the main frame's default bars from the definitions, in order, each docked where its
// definition says (Attributes next to Toolbar) and visible. The Actions bar is built by
// `make_actions` when given (the palette of the application-file editing), else as a plain fixed
// toolbar.
class CToolBarManager {
 public:
  using ActionsFactory = std::function<CFixedToolbar*(const QString& title, QWidget* parent)>;

  explicit CToolBarManager(QMainWindow* frame) : frame_(frame) {}
  void SetActionsFactory(ActionsFactory factory) { make_actions_ = std::move(factory); }
  void CreateDefaultBars(CCommandTable& commands);

 private:
  QMainWindow* frame_;
  ActionsFactory make_actions_;
};

}  // namespace velmo
