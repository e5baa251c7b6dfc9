#pragma once

#include <string>

#include "editor/actions/action_window.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace velmo {

class CPageText;
class CSmartTextEdit;
class TFileQuerySpecification;

// What the File window shows, as bytes, loaded and stored without widgets.
struct FileActionFields {
  enum Operation : int { kRead = 0, kWrite = 1, kDelete = 2 };
  enum Range : int { kEntire = 0, kFirst = 1, kLast = 2, kBytes = 3 };

  int operation = kRead;
  int if_exists = 0;  // append, overwrite, refuse
  std::string file_name;
  bool temporary = false;  // Write to "<@TMPFILENAME>"
  int range = kEntire;
  bool has_range = false;  // a Read that holds a range text
  std::string first, last, from, through;
  std::string variable;       // 'vbls' entry 0
  std::string data;           // a Write's 'acsg'
  std::string name_variable;  // 'fnvr'
  std::string mac_type, mac_creator;
};

inline constexpr const char* kTemporaryFileName = "<@TMPFILENAME>";

// A Read or Delete of the file named "<@TMPFILENAME>" shows that name; a Write to it shows
// "Temporary File".
FileActionFields LoadFileAction(TFileQuerySpecification& spec);
// The range text of a Read: "%0.$", "%0.n", "%$.-n", "%a.b" ("EOF" in any case is '$').
std::string ReadRangeText(const FileActionFields& fields);
// Whether a Read's range text shows as the range the fields show.
bool RangeShowsAs(const std::string& range_text, const FileActionFields& shown);
// Writes the chosen operation's fields; the other operations' fields stay. A Read's range text
// that shows as the chosen range is left as it is (a read template such as "%V,%V" has no form of
// its own), and an empty file-name variable leaves the stored one.
void StoreFileAction(const FileActionFields& shown, TFileQuerySpecification& spec);

// File: read part or all of a file, write to one, or delete one.
class CFileActionWindow : public CActionWindow {
  Q_OBJECT

 public:
  CFileActionWindow();
  void OnInitialUpdate() override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  bool GetSearchStart(CActionMatch& match, bool from_top) override;
  void SelectMatch(const CActionMatch& match) override;
  void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                    const QString& replacement) override;

  QComboBox* OperationList() const { return operation_; }
  QLineEdit* FileEdit() const { return file_edit_; }
  QComboBox* FileList() const { return file_list_; }
  QRadioButton* RangeButton(int range) const;
  QRadioButton* IfExistsButton(int choice) const;
  QLineEdit* RangeEdit(int range) const;
  QWidget* ReadControls() const;
  QWidget* WriteControls() const;
  CSmartTextEdit* DataEdit() const { return data_edit_; }
  QComboBox* ThroughList() const { return through_; }
  QLineEdit* VariableEdit() const;
  QLineEdit* NameVariableEdit() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TFileQuerySpecification* Spec() const;
  void UpdateOperationControls();
  FileActionFields Shown() const;
  // The file list shows its "Temporary File" entry.
  bool TemporaryChosen() const;
  CPageText* TextOfField(int field) const;

  QComboBox* operation_;
  QLineEdit* file_edit_;
  CPageText* file_text_;
  QComboBox* file_list_;
  QGroupBox* read_box_;
  QWidget* read_variable_;
  QWidget* write_box_;
  QButtonGroup* ranges_;
  QButtonGroup* if_exists_;
  CPageText* range_texts_[3];  // First, Last, Bytes from
  QComboBox* through_;
  CPageText* variable_;
  CSmartTextEdit* data_edit_;
  CPageText* data_;
  CPageText* mac_type_;
  CPageText* mac_creator_;
  CPageText* name_variable_;
  bool syncing_ = false;
};

}  // namespace velmo
