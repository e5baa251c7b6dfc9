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
  std::string target;  // DLL, application, command, or Java class or bean
  std::string event_class, event_code;
  std::string server, port;
  bool bean = false;
  std::vector<std::pair<std::string, std::string>> rows;  // name, value
};

// The type list's entry of a 'plat' code; -1 for a code of none of them.
int ExternalTypeOfPlatform(FourCC platform);
// An unknown 'plat' (such as the model's own 'mac ') shows as a DLL call.
ExternalFields LoadExternal(const TQuerySpecification& spec);
// Stores what the window shows: the type code and 'plat' of the type ('adll' and 'exev' for a
// DLL call, 'aevt' with 'aevt' or 'aevx', 'jvvt'), and every text, code and row. The action is
// updated in place while its class is the type's, else replaced by a new one from the factory
// that takes the old one's common fields.
void StoreExternal(const ExternalFields& shown, CActionItem& item);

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
  ExternalFields current_;
  int pane_ = 0;
};

}  // namespace velmo
