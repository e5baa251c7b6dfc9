#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

#include "editor/framework/command_target.h"
#include "editor/framework/mdi_frame.h"

namespace velmo {

class CDocTemplate;
class CDocument;

// The application object: the main window, the registered document templates, the profile
// settings with the recent-file list, and idle processing. One exists per process; it lives on
// the user-interface thread next to the QApplication.
class CWinApp : public QObject, public CCommandTarget {
  Q_OBJECT

 public:
  CWinApp();
  ~CWinApp() override;

  static CWinApp* Instance();

  // Settings live under HKEY_CURRENT_USER\Software\<key>\<profile name> of the registry store.
  void SetRegistryKey(const QString& key) { registry_key_ = key; }
  void SetProfileName(const QString& name) { profile_name_ = name; }
  QString ProfileKey() const;
  QString GetProfileString(const QString& section, const QString& entry,
                           const QString& default_value = {}) const;
  bool WriteProfileString(const QString& section, const QString& entry, const QString& value);

  // Reads the recent-file list, keeping at most this many entries.
  void LoadStdProfileSettings(int recent_count = 4);
  const QStringList& RecentFiles() const { return recent_files_; }
  virtual void AddToRecentFileList(const QString& path);
  void RemoveFromRecentFileList(int index);

  void SetMainWindow(CMDIFrameWnd* window);
  CMDIFrameWnd* MainWindow() const { return main_window_; }

  void AddDocTemplate(std::unique_ptr<CDocTemplate> doc_template);
  const std::vector<std::unique_ptr<CDocTemplate>>& DocTemplates() const { return templates_; }

  // Opens a file with the first registered template.
  virtual CDocument* OpenDocumentFile(const QString& path);
  void OnFileNew();
  bool SaveAllModified();
  void CloseAllDocuments();

  // Runs from the event loop while the program is idle; true asks for more idle time soon.
  virtual bool OnIdle(long count);
  void StartIdleProcessing();

 private:
  void SaveRecentFiles();
  void IdleTick();

  QString registry_key_;
  QString profile_name_;
  int recent_count_ = 0;
  QStringList recent_files_;
  QPointer<CMDIFrameWnd> main_window_;
  std::vector<std::unique_ptr<CDocTemplate>> templates_;
  QTimer idle_timer_;
  long idle_count_ = 0;
};

}  // namespace velmo
