#pragma once

#include <string>

#include "core/four_cc.h"
#include "editor/controls/property_page_base.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmo {

class CColumnInfo;
class CDSInfo;
class CDSPref;
class CPageText;
class CSmartEdit;
class CTableInfo;

// "ODBC", "Oracle" or "DAL" for the three types a definition can have; null for any other.
const char* DataSourceTypeText(FourCC type);
// The name of a column's type code: "Integer" for 'long' and 'rowi', "Default Type" for codes
// without a name of their own.
QString ColumnTypeName(int32_t type_code);

// What the pages ask of the data-source tree that shows them (the data-source view).
class IDataSourcePagesOwner {
 public:
  virtual ~IDataSourcePagesOwner() = default;
  // Lets the node's type manager configure it, then rereads its definition.
  virtual void ModifyDataSource(CDSInfo* node) = 0;
  // Shows the column with or without the primary-key picture.
  virtual void UpdateColumnImage(CColumnInfo* column) = 0;
};

// Where the credential pages store a definition: the stored definitions of each type (the type
// managers' registry store). Each answers false when the type has no store or the definition
// cannot be read or written.
class IDSDefinitionStore {
 public:
  virtual ~IDSDefinitionStore() = default;
  virtual bool ReadDefinition(FourCC type, const std::string& name, CDSPref& out) = 0;
  virtual bool SaveDefinition(FourCC type, const std::string& name, const CDSPref& definition) = 0;
};
// The store that the type managers install (null: none, so nothing is committed).
void SetDSDefinitionStore(IDSDefinitionStore* store);
IDSDefinitionStore* DSDefinitionStore();

// "General" of a column: its name, title, length, type, key and nulls. The title is the one
// stored for the column's table and name, and an edited title is stored for every later column
// of that table and name.
class CPropertyColumnPage : public CPropertyPage {
  Q_OBJECT

 public:
  explicit CPropertyColumnPage(QWidget* parent = nullptr);

  void SetColumn(IDataSourcePagesOwner* owner, CColumnInfo* column);

  QLineEdit* TitleEdit() const { return title_; }
  QCheckBox* PrimaryKeyBox() const { return primary_key_; }
  QLabel* TypeText() const { return type_; }
  QLabel* LengthText() const { return length_; }
  QLabel* NullsText() const { return nulls_; }

 protected:
  void OnSetActive() override;

 private:
  void Load();
  void TitleEdited();
  void PrimaryKeyClicked();

  IDataSourcePagesOwner* owner_ = nullptr;
  CColumnInfo* column_ = nullptr;
  QLabel* name_;
  QLineEdit* title_;
  CPageText* title_text_;
  QLabel* length_;
  QLabel* type_;
  QCheckBox* primary_key_;
  QLabel* nulls_;
};

// "General" of a table: name, owner and type.
class CPropertyTablePage : public CPropertyPage {
  Q_OBJECT

 public:
  explicit CPropertyTablePage(QWidget* parent = nullptr);

  // A null table leaves the texts as they are.
  void SetTable(CTableInfo* table);

  QLabel* NameText() const { return name_; }
  QLabel* OwnerText() const { return owner_; }
  QLabel* TypeText() const { return type_; }

 private:
  QLabel* name_;
  QLabel* owner_;
  QLabel* type_;
};

// "General" of a data source: name, type and host, and Modify... to configure it.
class CPropertyDataSourcePage1 : public CPropertyPage {
  Q_OBJECT

 public:
  explicit CPropertyDataSourcePage1(QWidget* parent = nullptr);

  // A null node only forgets the node.
  void SetDataSource(CDSInfo* node, IDataSourcePagesOwner* owner);

  QLabel* NameText() const { return name_; }
  QLabel* TypeText() const { return type_; }
  QLabel* HostText() const { return host_; }
  QPushButton* ModifyButton() const { return modify_; }

 protected:
  void OnSetActive() override;

 private:
  void Load();

  CDSInfo* node_ = nullptr;
  IDataSourcePagesOwner* owner_ = nullptr;
  QLabel* name_;
  QLabel* type_;
  QLabel* host_label_;
  QLabel* host_;
  QPushButton* modify_;
};

// The common part of the two credential pages: a check box that greys the two edits, the node
// updated in memory at every change, and the stored definition updated when the page is left,
// rebound, hidden with the bar or closed with the editor (only after a change).
class CDataSourceCredentialsPage : public CPropertyPage {
  Q_OBJECT

 public:
  void SetDataSource(CDSInfo* node);
  CDSInfo* DataSource() const { return node_; }
  // Stores a change into the node's stored definition; true when stored or nothing had changed.
  bool Commit();
  bool IsDirty() const { return dirty_; }

  QCheckBox* CheckBox() const { return check_; }
  QLineEdit* UserEdit() const { return user_; }
  QLineEdit* PasswordEdit() const { return password_; }

 protected:
  CDataSourceCredentialsPage(const QString& caption, const QString& check, bool smart_edits,
                             QWidget* parent);

  void OnSetActive() override;
  void OnKillActive() override;

  // The node's three values, and where they go in a node or definition.
  virtual bool NodeCheck(const CDSPref& pref) const = 0;
  virtual std::string NodeUser(const CDSPref& pref) const = 0;
  virtual std::string NodePassword(const CDSPref& pref) const = 0;
  virtual void Store(CDSPref& pref, bool check, std::string user, std::string password) const = 0;

 private:
  void Load();
  void Changed();
  void EnableEdits();

  CDSInfo* node_ = nullptr;
  bool dirty_ = false;
  QCheckBox* check_;
  QLineEdit* user_;
  QLineEdit* password_;
  CPageText* user_text_;
  CPageText* password_text_;
};

// "Development": "Ask each time", and the user name and password the editor connects with.
class CPropertyDataSourcePage2 : public CDataSourceCredentialsPage {
  Q_OBJECT

 public:
  explicit CPropertyDataSourcePage2(QWidget* parent = nullptr);

 protected:
  bool NodeCheck(const CDSPref& pref) const override;
  std::string NodeUser(const CDSPref& pref) const override;
  std::string NodePassword(const CDSPref& pref) const override;
  void Store(CDSPref& pref, bool check, std::string user, std::string password) const override;
};

// "Deployment": "Same as development", and the user name and password of the deployed
// application.
class CPropertyDataSourcePage3 : public CDataSourceCredentialsPage {
  Q_OBJECT

 public:
  explicit CPropertyDataSourcePage3(QWidget* parent = nullptr);

 protected:
  bool NodeCheck(const CDSPref& pref) const override;
  std::string NodeUser(const CDSPref& pref) const override;
  std::string NodePassword(const CDSPref& pref) const override;
  void Store(CDSPref& pref, bool check, std::string user, std::string password) const override;
};

}  // namespace velmo
