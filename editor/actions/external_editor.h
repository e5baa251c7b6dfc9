#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/four_cc.h"
#include "editor/actions/action_window.h"
#include "editor/common/row_object.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

namespace velmo {

class CExternalActionListCtrl;
class CPageText;

// What the External window holds, as bytes, loaded and stored without widgets.
struct ExternalFields {
  enum Type : int { kDll = 0, kAppleEvent = 1, kCommandLine = 2, kJava = 3 };

  int type = kDll;
  FourCC platform{"exev"_cc};  // of the non-Java types; an unknown one is kept
  std::string target;          // DLL, application, command, or Java class or bean
  std::string event_class, event_code;
  std::string server, port;
  bool bean = false;
  std::vector<std::pair<std::string, std::string>> rows;  // name, value
};

// The type list's entry of a 'plat' code; -1 for a code of none of them.
int ExternalTypeOfPlatform(FourCC platform);
ExternalFields LoadExternal(const TQuerySpecification& spec);
// Stores into the item's action, in place while its class serves the type, else into a new one
// from the factory that takes the old one's common fields. An action of an unknown 'plat' keeps
// its type and 'plat' until the user picks a type. Texts as loaded are written back as they were.
void StoreExternal(const ExternalFields& loaded, const ExternalFields& shown, bool type_picked,
                   CActionItem& item);

// External: a DLL call, an Apple event, a command line or a Java class or bean, one pane each.
class CExternalActionWindow : public CActionWindow {
  Q_OBJECT

 public:
  // The bytes the stored target keeps.
  static constexpr int kTargetBytes = 63;

  CExternalActionWindow();
  void OnInitialUpdate() override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  bool GetSearchStart(CActionMatch& match, bool from_top) override;
  void SelectMatch(const CActionMatch& match) override;
  void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                    const QString& replacement) override;

  QComboBox* TypeList() const { return type_; }
  CExternalActionListCtrl* Grid(int type) const { return grids_[type]; }
  QLineEdit* TargetEdit(int type) const;

 private:
  void ReadFromPane();
  void PushToPane();
  void LoadRows();
  ExternalFields Shown();
  CPageText* TextOfField(int field) const;

  QComboBox* type_;
  QStackedWidget* panes_;
  CExternalActionListCtrl* grids_[4];
  CPageText* targets_[4];
  CPageText* event_class_;
  CPageText* event_code_;
  CPageText* server_;
  CPageText* port_;
  QRadioButton* class_;
  QRadioButton* bean_;
  CObList rows_;
  ExternalFields loaded_;
  ExternalFields current_;
  int pane_ = 0;
  bool type_picked_ = false;
};

}  // namespace velmo
