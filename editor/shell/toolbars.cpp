/*
 * Holds the default toolbars as constant tables and turns them into docked bars on the frame.
 * CreateDefaultBars walks the definitions in table order, obtains a bar for each, names it, fills
 * it through the command table and docks it. A factory for the Actions bar has an effect only if
 * it is registered before that walk.
 */
#include "editor/shell/toolbars.h"

#include <QMainWindow>

#include "editor/framework/strings.h"

namespace velmo {
namespace {

using C = Command;

constexpr ToolbarLine kStandardButtons[] = {
    {C::kFileNew},   {C::kFileOpen},   {C::kFileSave},   {C::kNone}, {C::kEditCut},  {C::kEditCopy},
    {C::kEditPaste}, {C::kEditDelete}, {C::kEditInsert}, {C::kNone}, {C::kHelpHome},
};

// Built at compile time: entry n carries command kActionSelect + n, from 0 to 24, so those 25
// command values must stay consecutive and the array size must match the loop bound.
constexpr auto kActionButtons = [] {
  std::array<ToolbarLine, 25> buttons{};
  for (int kind = 0; kind <= 24; ++kind) buttons[kind] = ToolbarLine{C::kActionSelect + kind};
  return buttons;
}();

constexpr ToolbarLine kAttributeButtons[] = {
    {C::kAttrResultsHtml},
    {C::kAttrNoResultsHtml},
    {C::kAttrErrorHtml},
    {C::kAttrJoins},
};

constexpr ToolbarDefinition kDefaultToolbars[] = {
    {ToolbarKind::kStandard, 59392, "Toolbar", Qt::TopToolBarArea, kStandardButtons},
    {ToolbarKind::kActions, 59396, "Actions", Qt::LeftToolBarArea, kActionButtons},
    {ToolbarKind::kAttributes, 59397, "Attributes", Qt::TopToolBarArea, kAttributeButtons},
};

Str TitleOf(ToolbarKind kind) {
  switch (kind) {
    case ToolbarKind::kStandard:
      return Str::kToolbar;
    case ToolbarKind::kAttributes:
      return Str::kAttributes;
    case ToolbarKind::kActions:
      return Str::kActions;
  }
  return Str::kToolbar;
}

CToolBarManager::ActionsFactory& ActionsFactorySlot() {
  // A function-local static is constructed on first use, so a factory can be registered even
  // during static initialisation of another source file.
  static CToolBarManager::ActionsFactory factory;
  return factory;
}

}  // namespace

void CToolBarManager::SetActionsFactory(ActionsFactory factory) {
  ActionsFactorySlot() = std::move(factory);
}

std::span<const ToolbarDefinition> DefaultToolbars() { return kDefaultToolbars; }

void CToolBarManager::CreateDefaultBars(CCommandTable& commands) {
  for (const ToolbarDefinition& definition : kDefaultToolbars) {
    QString title = LoadString(TitleOf(definition.kind));
    const ActionsFactory& make_actions = ActionsFactorySlot();
    // An empty std::function tests false, which selects the plain toolbar.
    CFixedToolbar* bar = definition.kind == ToolbarKind::kActions && make_actions
                             ? make_actions(title, frame_)
                             : new CFixedToolbar(title, frame_);
    // The name comes from the table rather than the loaded title, so it stays the same whatever
    // text the title has.
    bar->setObjectName(QString::fromLatin1(definition.object_name));
    bar->setProperty("velmoToolbarKind", static_cast<int>(definition.kind));
    if (definition.kind == ToolbarKind::kActions) bar->setOrientation(Qt::Vertical);
    commands.FillToolbar(bar, definition.buttons);
    frame_->addToolBar(definition.area, bar);
  }
}

}  // namespace velmo
