/*
 * Holds what the whole program shares: the document templates, the main window pointer, the
 * profile settings with the recent-file list, and the idle timer. The constructor binds the menu
 * commands to these methods. Settings are addressed through ProfileKey, so the registry key and
 * profile name must be set before LoadStdProfileSettings reads the list. Every change to the list
 * is written back at once.
 */
#include "editor/framework/application.h"

#include <QFileInfo>

#include "editor/framework/doc_template.h"
#include "editor/framework/document.h"
#include "editor/framework/mdi_frame.h"
#include "editor/framework/messages.h"
#include "editor/framework/registry.h"
#include "editor/framework/view.h"

namespace velmo {
namespace {

// Set by the constructor and cleared by the destructor; not an owner.
CWinApp* g_instance = nullptr;

std::string Bytes(const QString& text) { return text.toUtf8().toStdString(); }

constexpr char kRecentSection[] = "Recent File List";

}  // namespace

CWinApp::CWinApp() {
  g_instance = this;
  Commands().Add(Command::kFileNew, [this] { OnFileNew(); });
  Commands().AddRange(
      Command::kFileRecentFirst, Command::kFileRecentLast,
      [this](Command id) {
        int index = id - Command::kFileRecentFirst;
        if (index >= recent_files_.size()) return;
        // A copy, because opening a file may reorder the list. The entry is dropped only when the
        // open failed and the file no longer exists; a file that is there but would not open stays
        // listed.
        QString path = recent_files_[index];
        if (OpenDocumentFile(path) == nullptr && !QFileInfo::exists(path)) {
          RemoveFromRecentFileList(index);
        }
      },
      [this](Command id, CommandState& state) {
        int index = id - Command::kFileRecentFirst;
        state.visible = index < recent_files_.size();
        if (state.visible) {
          // Ampersands are doubled so the menu shows them instead of taking them as access keys:
          // entry 0 with "R&D.txt" becomes "&1 R&&D.txt". The path is inserted last, so a percent
          // sign in it is not taken for a placeholder.
          state.text = QStringLiteral("&%1 %2").arg(index + 1).arg(
              QString(recent_files_[index]).replace(QLatin1Char('&'), QStringLiteral("&&")));
        }
      });
  Commands().Add(Command::kAppExit, [this] {
    // Closing the window, not quitting directly, lets its close handling refuse. The QPointer is
    // null once the window is gone.
    if (main_window_ != nullptr) main_window_->close();
  });
  idle_timer_.setInterval(100);
  connect(&idle_timer_, &QTimer::timeout, this, &CWinApp::IdleTick);
}

CWinApp::~CWinApp() {
  idle_timer_.stop();
  // Cleared by hand while Instance() still answers and the other members still exist, for code
  // that runs as the templates are destroyed.
  templates_.clear();
  if (g_instance == this) g_instance = nullptr;
}

CWinApp* CWinApp::Instance() { return g_instance; }

// With key "Editor" and profile "Main" this gives "Software\Editor\Main"; without a profile name,
// "Software\Editor".
QString CWinApp::ProfileKey() const {
  QString key = QStringLiteral("Software\\") + registry_key_;
  if (!profile_name_.isEmpty()) key += QLatin1Char('\\') + profile_name_;
  return key;
}

QString CWinApp::GetProfileString(const QString& section, const QString& entry,
                                  const QString& default_value) const {
  auto value =
      CRegistry::User().GetString(Bytes(ProfileKey() + QLatin1Char('\\') + section), Bytes(entry));
  // The default stands in only for a missing value; a stored empty string comes back empty.
  return value ? QString::fromStdString(*value) : default_value;
}

bool CWinApp::WriteProfileString(const QString& section, const QString& entry,
                                 const QString& value) {
  return CRegistry::User().SetString(Bytes(ProfileKey() + QLatin1Char('\\') + section),
                                     Bytes(entry), Bytes(value));
}

void CWinApp::LoadStdProfileSettings(int recent_count) {
  recent_count_ = recent_count;
  recent_files_.clear();
  for (int i = 1; i <= recent_count_; ++i) {
    QString path =
        GetProfileString(QString::fromLatin1(kRecentSection), QStringLiteral("File%1").arg(i));
    // Gaps and duplicates are skipped: File1 "a", File2 empty and File3 "a" load as the single
    // entry "a".
    if (!path.isEmpty() && !recent_files_.contains(path)) recent_files_ << path;
  }
}

void CWinApp::AddToRecentFileList(const QString& path) {
  // The count is 0 until LoadStdProfileSettings runs, so nothing is recorded before then.
  if (path.isEmpty() || recent_count_ <= 0) return;
  QString absolute = QFileInfo(path).absoluteFilePath();
  // Removing first moves a known file to the front: with a limit of 4, a b c d becomes c a b d
  // after opening c, and e a b c after opening e.
  recent_files_.removeAll(absolute);
  recent_files_.prepend(absolute);
  while (recent_files_.size() > recent_count_) recent_files_.removeLast();
  SaveRecentFiles();
}

void CWinApp::RemoveFromRecentFileList(int index) {
  if (index < 0 || index >= recent_files_.size()) return;
  recent_files_.removeAt(index);
  SaveRecentFiles();
}

void CWinApp::SaveRecentFiles() {
  for (int i = 0; i < recent_count_; ++i) {
    QString entry = QStringLiteral("File%1").arg(i + 1);
    QString key = ProfileKey() + QLatin1Char('\\') + QString::fromLatin1(kRecentSection);
    if (i < recent_files_.size()) {
      WriteProfileString(QString::fromLatin1(kRecentSection), entry, recent_files_[i]);
    } else {
      (void)CRegistry::User().DeleteValue(Bytes(key), Bytes(entry));
    }
  }
}

void CWinApp::SetMainWindow(CMDIFrameWnd* window) {
  main_window_ = window;
  SetMessageMainWindow(window);
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> doc_template) {
  templates_.push_back(std::move(doc_template));
}

CDocument* CWinApp::OpenDocumentFile(const QString& path) {
  if (templates_.empty()) return nullptr;
  // A file that is open already is brought forward instead of opened twice.
  QString absolute = QFileInfo(path).absoluteFilePath();
  for (const auto& doc_template : templates_) {
    for (CDocument* document : doc_template->Documents()) {
      // Untitled documents have an empty path and must not match. The comparison is exact,
      // including case.
      if (!document->PathName().isEmpty() && document->PathName() == absolute) {
        if (CView* view = document->FirstView()) {
          if (QWidget* frame = view->parentWidget()) frame->setFocus();
          view->setFocus();
        }
        return document;
      }
    }
  }
  return templates_.front()->OpenDocumentFile(path);
}

void CWinApp::OnFileNew() {
  if (!templates_.empty()) templates_.front()->OpenDocumentFile({});
}

bool CWinApp::SaveAllModified() {
  for (const auto& doc_template : templates_) {
    // The first refusal ends the round; later templates are not asked.
    if (!doc_template->SaveAllModified()) return false;
  }
  return true;
}

void CWinApp::CloseAllDocuments() {
  for (const auto& doc_template : templates_) doc_template->CloseAllDocuments();
}

bool CWinApp::OnIdle(long count) {
  (void)count;
  return false;
}

void CWinApp::StartIdleProcessing() {
  idle_count_ = 0;
  idle_timer_.start();
}

// The count tells OnIdle how many calls in a row wanted more: results true, true, false are called
// with 0, 1, 2, and the next call gets 0. The timer runs on either way.
void CWinApp::IdleTick() {
  if (!OnIdle(idle_count_)) {
    idle_count_ = 0;
  } else {
    ++idle_count_;
  }
}

}  // namespace velmo
