#include "editor/appfile/meta_tag_actions.h"

#include <QWidget>

#include "editor/appfile/actions_window.h"
#include "editor/appfile/html_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/editor_services.h"

namespace velmo {
namespace {

// The file whose editor is the window: an editor is bound to its item, and the file that holds
// the item is the current one while the editor is active.
CWinQueryDocument* FileOfEditor(const IActionItemWindow* editor) {
  CWinQueryDocument* file = g_pApp != nullptr ? g_pApp->GetCurrentQueryDocument() : nullptr;
  if (file == nullptr) return nullptr;
  for (CActionItem* item : file->Tree().Items()) {
    if (item->EditorWindow() == editor) return file;
  }
  return nullptr;
}

CWinQueryDocument* FileOf(const QWidget* origin) {
  for (const QWidget* widget = origin; widget != nullptr; widget = widget->parentWidget()) {
    if (const auto* actions = qobject_cast<const CActionsWindow*>(widget)) {
      return actions->QueryDocument();
    }
    if (const auto* html = qobject_cast<const CHTMLWindow*>(widget)) return html->AppFile();
    if (const auto* editor = dynamic_cast<const IActionItemWindow*>(widget)) {
      return FileOfEditor(editor);
    }
  }
  return nullptr;
}

}  // namespace

std::vector<MetaTagAction> MetaTagActionsOf(const QWidget* origin) {
  std::vector<MetaTagAction> actions;
  CWinQueryDocument* file = FileOf(origin);
  if (file == nullptr) return actions;
  for (const CActionItem* item : file->Tree().Items()) {
    actions.push_back({item->Kind(), item->Name(), item->Specification()});
  }
  return actions;
}

void InstallMetaTagActionFinder() {
  SetMetaTagActionFinder([](QWidget* origin) { return MetaTagActionsOf(origin); });
}

}  // namespace velmo
