#pragma once

#include <QString>
#include <string>

#include "editor/controls/property_page_base.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace velmo {

class CActionMatch;
class CPageText;
class CSmartTextEdit;
class TQueryDocument;

// The window that shows an application file's actions, as the file pages need it: the file is
// marked modified through it, and it shows the file's comments in its tree's root row.
class IFilePagesWindow {
 public:
  virtual ~IFilePagesWindow() = default;
  virtual void SetModified(bool modified) = 0;
  // Stores the comments into the window's file and shows them in the root row.
  virtual void SetFileComments(const std::string& comments) = 0;
};

// What the three pages of an application file share: the file they show and change, the window
// to tell, and the file name shown on each.
class CFilePropertyPage : public CPropertyPage {
  Q_OBJECT

 public:
  // Binds the page to a file (null: none; the page then writes nothing).
  void SetDocument(TQueryDocument* document) { document_ = document; }
  TQueryDocument* Document() const { return document_; }
  void SetWindow(IFilePagesWindow* window) { window_ = window; }
  void SetFileName(const QString& name);
  // Fills the controls from the bound file.
  virtual void LoadFromDocument() = 0;

 protected:
  CFilePropertyPage(const QString& caption, QWidget* parent);
  void OnSetActive() override { LoadFromDocument(); }
  void MarkModified();

  TQueryDocument* document_ = nullptr;
  IFilePagesWindow* window_ = nullptr;
  QLabel* file_name_;
};

// "General": the file's name and time, Debug Mode, and its title, author and version.
class CPropertyFilePage1 : public CFilePropertyPage {
  Q_OBJECT

 public:
  explicit CPropertyFilePage1(QWidget* parent = nullptr);

  void SetLastModified(const QString& text);
  void LoadFromDocument() override;
  // Selects a match in the title (field 11), author (12) or version (13).
  void SelectFoundText(const CActionMatch* match);
  // Replaces the selection of the match's field, undoably; stored like typing.
  void ReplaceFoundText(const CActionMatch* match, const QString& text);

  QCheckBox* DebugBox() const { return debug_; }
  QLineEdit* TitleEdit() const { return title_; }
  QLineEdit* AuthorEdit() const { return author_; }
  QLineEdit* VersionEdit() const { return version_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CPageText* FieldText(int field_id) const;
  void Store();

  QLabel* last_modified_;
  QCheckBox* debug_;
  QLineEdit* title_;
  QLineEdit* author_;
  QLineEdit* version_;
  CPageText* title_text_;
  CPageText* author_text_;
  CPageText* version_text_;
};

// "Comments": the file's comments, shown in the root row of its tree as well.
class CPropertyFilePage2 : public CFilePropertyPage {
  Q_OBJECT

 public:
  explicit CPropertyFilePage2(QWidget* parent = nullptr);

  void LoadFromDocument() override;
  // Makes the page active and, for a match in the comments (field 14), selects it.
  void SelectFoundText(const CActionMatch* match);
  void ReplaceCommentText(const QString& text);

  CSmartTextEdit* CommentsEdit() const { return comments_; }

 private:
  void Store();

  CSmartTextEdit* comments_;
  CPageText* comments_text_;
};

// "Advanced": the AST signature, at most three letters, digits or blanks.
class CPropertyFilePage3 : public CFilePropertyPage {
  Q_OBJECT

 public:
  explicit CPropertyFilePage3(QWidget* parent = nullptr);

  void LoadFromDocument() override;

  QLineEdit* SignatureEdit() const { return signature_; }

 private:
  void Store();

  QLineEdit* signature_;
  CPageText* signature_text_;
};

}  // namespace velmo
