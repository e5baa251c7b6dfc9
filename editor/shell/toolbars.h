#pragma once

#include <span>

#include "editor/framework/command_table.h"
#include "editor/framework/fixed_toolbar.h"

class QMainWindow;

namespace velmo {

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
// definition says (Attributes next to Toolbar) and visible. The Actions bar comes from the
// registered factory when there is one (the actions palette), else it is a plain fixed toolbar.
class CToolBarManager {
 public:
  using ActionsFactory = std::function<CFixedToolbar*(const QString& title, QWidget* parent)>;

  explicit CToolBarManager(QMainWindow* frame) : frame_(frame) {}
  // Set once before the main frame is made (the actions palette registers itself so).
  static void SetActionsFactory(ActionsFactory factory);
  void CreateDefaultBars(CCommandTable& commands);

 private:
  QMainWindow* frame_;
};

}  // namespace velmo
