#pragma once

#include <QDockWidget>
#include <QTabWidget>
#include <vector>

class QAbstractButton;

namespace velmo {

// The page the Properties bar shows when there is nothing else: "No properties available."
class CPropertyDlgPage : public QWidget {
  Q_OBJECT

 public:
  explicit CPropertyDlgPage(QWidget* parent = nullptr);
};

// The tabbed pages of the Properties bar. It always holds a page, the placeholder when nothing
// else is shown. Pages belong to the windows that made them: removing them hands them back.
class CPropertyDlgSheet : public QTabWidget {
  Q_OBJECT

 public:
  explicit CPropertyDlgSheet(QWidget* parent = nullptr);

  // Shows exactly this page (the placeholder for null). Showing the page that is shown already
  // only reloads its controls.
  void SetSinglePage(QWidget* page);
  // Shows the pages, the first active (the placeholder for none). The same pages in any order
  // only reload their controls.
  void SetPages(const std::vector<QWidget*>& pages);
  // The placeholder, unless it is shown already.
  void ShowPlaceholder();
  void RemoveAllPages();

  CPropertyDlgPage* Placeholder() const { return placeholder_; }
  std::vector<QWidget*> Pages() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Puts the pages in, keeping the focus where it was.
  void Replace(const std::vector<QWidget*>& pages);
  void ReloadPages();

  CPropertyDlgPage* placeholder_ = nullptr;
};

// The floating Properties bar: the sheet of the pages of whatever is selected, sized to the kind
// of page it shows. It never docks.
class CPropertyDlg : public QDockWidget {
  Q_OBJECT

 public:
  explicit CPropertyDlg(QWidget* parent = nullptr);

  // The caption; an unchanged title changes nothing.
  void SetTitle(const QString& title);
  const QString& Title() const { return title_; }

  void ShowPage(QWidget* page);
  void ShowPages(const std::vector<QWidget*>& pages);
  // Gives the floating bar the size that pages of this kind need (none: the default kind).
  void SizeForPage(QWidget* page);

  CPropertyDlgSheet* Sheet() const { return sheet_; }
  QSize DefaultSize() const { return default_size_; }

  // The bar's size for a page, by the page's class; larger with large fonts, wider for Japanese.
  static QSize PageSize(const QWidget* page);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAbstractButton* float_button_ = nullptr;
  QString title_;
  CPropertyDlgSheet* sheet_ = nullptr;
  QSize default_size_;
};

}  // namespace velmo
