#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "editor/controls/property_page_base.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace velmo {

class CActionItem;
class CActionMatch;
class CDSPref;
class CPageText;
class CSmartEdit;
class CSmartTextEdit;
class CWinQueryDocument;
class TQuerySpecification;
class TSourceSpecification;

// The open application file whose tree holds the item; null when no open file holds it.
CWinQueryDocument* DocumentOfItem(const CActionItem* item);

// The hint with which a page tells the views of a file (CDocument::UpdateAllViews) that an
// action's texts or attributes changed: they show its row again.
inline constexpr int kHintActionChanged = 1;

// "General": an action's name and kind, its comment and its push flag. Each keystroke in the
// comment is stored at once; the file is marked modified and its views follow.
class CPropertyActionPage : public CPropertyPage {
  Q_OBJECT

 public:
  explicit CPropertyActionPage(QWidget* parent = nullptr);

  void SetActionItem(CActionItem* item);
  CActionItem* ActionItem() const { return item_; }
  // Makes the page active and, for a match in the comment (field 2), selects it.
  void SelectFoundText(const CActionMatch* match);
  // Replaces the comment's selection, undoably; the change is stored like typing.
  void ReplaceCommentText(const QString& text);

  CSmartTextEdit* CommentsEdit() const { return comments_; }
  QCheckBox* PushBox() const { return push_; }

 protected:
  void OnSetActive() override;

 private:
  void Load();
  void CommentEdited();
  void PushClicked();

  CActionItem* item_ = nullptr;
  TQuerySpecification* spec_ = nullptr;
  QLabel* name_;
  QLabel* type_;
  CSmartTextEdit* comments_;
  CPageText* comment_text_;
  QCheckBox* push_;
};

// Runs the choice of an action's data source; true when one was chosen and stored.
using DataSourceChooser = std::function<bool(CActionItem* item)>;
// Runs the installed chooser for the item; false without one or when nothing was chosen.
bool RunDataSourceChooser(CActionItem* item);
bool HasDataSourceChooser();

// "Data Source": the action's data source, read-only, and Change..., which lets the user choose
// another through the Data Source Selection dialog. Change... is greyed while no dialog is there.
class CPropertyActionPage2 : public CPropertyPage {
  Q_OBJECT

 public:
  explicit CPropertyActionPage2(QWidget* parent = nullptr);

  void SetActionItem(CActionItem* item);
  CActionItem* ActionItem() const { return item_; }

  // What Change... runs; the data-source dialogs install it (null: none).
  static void SetDataSourceChooser(DataSourceChooser chooser);

  QLabel* NameText() const { return name_; }
  QLabel* TypeText() const { return type_; }
  QLabel* HostText() const { return host_; }
  QLabel* UserText() const { return user_; }
  QPushButton* ChangeButton() const { return change_; }

 protected:
  void OnSetActive() override;

 private:
  void Load();
  void ShowHost();
  void Change();

  CActionItem* item_ = nullptr;
  QLabel* name_;
  QLabel* type_;
  QLabel* host_label_;
  QLabel* host_;
  QLabel* user_;
  QPushButton* change_;
};

// "Deployment Logon": the credentials the deployed application connects with, or the
// development ones ("Same as development"). Every change is written into the action at once. An
// action that uses the file's default data source has nothing of its own here: its page is inert.
class CPropertyActionPage3 : public CPropertyPage {
  Q_OBJECT

 public:
  explicit CPropertyActionPage3(QWidget* parent = nullptr);

  void SetActionItem(CActionItem* item);
  CActionItem* ActionItem() const { return item_; }

  QCheckBox* SameBox() const { return same_; }
  CSmartEdit* UserEdit() const { return user_; }
  CSmartEdit* PasswordEdit() const { return password_; }

 protected:
  void OnSetActive() override;

 private:
  void Load();
  void WriteBack();
  void EnableEdits();
  TSourceSpecification* Source() const;

  CActionItem* item_ = nullptr;
  bool own_source_ = false;  // the action names a data source of its own
  QCheckBox* same_;
  CSmartEdit* user_;
  CSmartEdit* password_;
  CPageText* user_text_;
  CPageText* password_text_;
};

}  // namespace velmo
