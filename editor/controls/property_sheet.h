#pragma once

#include <QTabWidget>

namespace velmo {

// What an embedded sheet asks of its pages.
class ISizablePage {
 public:
  virtual ~ISizablePage() = default;
  // Lays the page's controls out for its current size.
  virtual void LayoutControls() = 0;
  // Fills the controls again from the data.
  virtual void RefreshControls() = 0;
  virtual void SetDataSourceName(const QString& name) = 0;
};

// A property sheet that lives inside a view and keeps its tabs and pages fitted to it. Ctrl+Tab
// changes the page only while the tabs have the focus; F4 and F6 go on to the frame.
class TPubPropertySheet : public QTabWidget {
  Q_OBJECT

 public:
  TPubPropertySheet(const QString& caption, QWidget* parent, int first_page);
  ~TPubPropertySheet() override;

  // Pages that are also sizable pages take part in what the sheet tells its pages.
  int AddPage(QWidget* page, const QString& title);
  // Hands the name to every page and shows it in the status bar.
  void SetDataSourceName(const QString& name);
  // Data into the controls of every page.
  void RefreshPages();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void LayoutActivePage();

  int first_page_;
  bool shown_ = false;
};

}  // namespace velmo
