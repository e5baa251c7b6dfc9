/*
 * Saves, closes, reopens and saves again what the editor has open, and ends the run at the first
 * difference. Run takes the application files in three rounds (save all, close all, reopen each),
 * holding the bytes of each first save in a map by path, and then hands over to CheckProject for
 * the project. Error messages that the RoughUser collected go into the failure text, so older ones
 * are dropped before each check. Session::Fail does not return, so the code after a test may rely
 * on it having passed.
 */
#include "tests/rough/reload_check.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <map>
#include <utility>
#include <vector>

#include "editor/appfile/win_query_document.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/view.h"
#include "editor/shell/admin_application.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/project_view.h"

namespace velmo::rough {
namespace {

// Gives empty bytes also when the file cannot be opened, so a caller that tests for empty catches
// a missing file too.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

std::string Describe(const QString& path, const QStringList& errors) {
  std::string text = path.toStdString();
  for (const QString& error : errors) text += "\n  shown: " + error.toStdString();
  return text;
}

// What a project holds, in its order: each file's name and full path.
std::vector<std::pair<QString, QString>> FilesOf(const CProjectView& project) {
  std::vector<std::pair<QString, QString>> files;
  for (const auto& item : project.Items()) files.emplace_back(item->Name(), item->Path());
  return files;
}

std::string Describe(const std::vector<std::pair<QString, QString>>& files) {
  std::string text;
  for (const auto& [name, path] : files) {
    text += "\n  " + name.toStdString() + " at " + path.toStdString();
  }
  return text.empty() ? "\n  no files" : text;
}

// Keeps the bytes of a first write beside the file whose second write differs.
void KeepFirst(const QString& path, const QByteArray& bytes) {
  QFile first(path + QStringLiteral(".first"));
  if (first.open(QIODevice::WriteOnly)) first.write(bytes);
}

}  // namespace

// processEvents does not carry out deleteLater requests, so they are sent by hand, for every
// object; the last pass handles what those deletions posted.
void SettleEvents() {
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

void ReloadCheck::Run(CAdminApplication& app) {
  session_.Note("reload check: saving");
  (void)user_.TakeErrors();
  std::map<QString, QByteArray> saved;
  for (CWinQueryDocument* document : app.OpenApplicationFiles()) {
    // The map holds one entry per path, so two documents of one name would overwrite each other's
    // file and bytes. names_ goes on counting from one check to the next: the first renamed file
    // is reload-1.vaf and the next reload-2.vaf, even if it comes in a later check.
    QString path = document->PathName();
    if (path.isEmpty() || saved.count(path) != 0 ||
        !path.endsWith(QLatin1String(".vaf"), Qt::CaseInsensitive)) {
      path = QString::fromStdString(
          (session_.Folder() / ("reload-" + std::to_string(++names_) + ".vaf")).string());
    }
    if (!document->DoSave(path)) {
      session_.Fail("saving failed: " + Describe(path, user_.TakeErrors()));
    }
    saved[path] = ReadBytes(path);
    if (saved[path].isEmpty()) session_.Fail("a saved file is empty: " + path.toStdString());
  }

  session_.Note("reload check: closing");
  for (CWinQueryDocument* document : app.OpenApplicationFiles()) {
    QPointer<CWinQueryDocument> alive(document);
    // A file saved a moment ago asks no question; the answer would keep it open.
    if (document->IsModified()) {
      session_.Fail("modified at once after saving: " + document->PathName().toStdString());
    }
    // The frames are gathered before any is closed, so that the walk over the views does not
    // depend on what closing does to them.
    std::vector<CMDIChildWnd*> frames;
    for (CView* view : document->Views()) {
      if (CMDIChildWnd* frame = view->ParentFrame()) frames.push_back(frame);
    }
    for (CMDIChildWnd* frame : frames) frame->close();
    SettleEvents();
  }
  if (!app.OpenApplicationFiles().empty()) session_.Fail("a file stayed open after closing");

  // Goes in the path order of the map, not in the order of opening. Nothing here closes the files
  // again, so the run goes on with them.
  for (const auto& [path, bytes] : saved) {
    session_.Note("reload check: reopening " + path.toStdString());
    // The cast gives null both when nothing opened and when the path opened as another kind of
    // document.
    auto* document = dynamic_cast<CWinQueryDocument*>(app.OpenDocumentFile(path));
    if (document == nullptr) {
      session_.Fail("a saved file does not open again: " + Describe(path, user_.TakeErrors()));
    }
    if (!document->OnSaveDocument(path)) {
      session_.Fail("a reopened file does not save: " + Describe(path, user_.TakeErrors()));
    }
    if (ReadBytes(path) != bytes) {
      KeepFirst(path, bytes);
      session_.Fail("a reopened file saves other bytes than its first save: " + path.toStdString() +
                    " (the first save is beside it, .first)");
    }
    ++files_checked_;
  }
  SettleEvents();
  CheckProject(app);
}

void ReloadCheck::CheckProject(CAdminApplication& app) {
  CProjectView* project = app.MainFrame()->ProjectView();
  if (project == nullptr || !project->IsOpen()) return;
  const QString path = project->PathName();
  session_.Note("reload check: saving the project " + path.toStdString());
  (void)user_.TakeErrors();
  // Save Project writes what changed without asking; the second write makes the file hold the
  // project as it stands also when an earlier save question was answered No.
  if (!project->SaveProjectNow() || project->IsModified() || !project->WriteProjectFile()) {
    session_.Fail("the project does not save: " + Describe(path, user_.TakeErrors()));
  }
  // The bytes and the list describe the project before it closes; what is read back is held
  // against both.
  const QByteArray bytes = ReadBytes(path);
  const auto files = FilesOf(*project);

  session_.Note("reload check: closing the project");
  // Whether its open files close with it is the user's answer; they were saved a moment ago.
  if (!project->CloseProject() || project->IsOpen()) {
    session_.Fail("a saved project does not close: " + path.toStdString());
  }
  SettleEvents();

  session_.Note("reload check: reopening the project");
  if (!project->ReadProject(path)) {
    session_.Fail("a saved project does not open again: " + Describe(path, user_.TakeErrors()));
  }
  if (FilesOf(*project) != files) {
    session_.Fail(
        "a reopened project holds other files than it was saved with: " + path.toStdString() +
        "\nsaved with:" + Describe(files) + "\nreopened with:" + Describe(FilesOf(*project)));
  }
  // A project just read must count as unmodified; this is asked before the write, which might
  // clear that state.
  if (project->IsModified() || !project->WriteProjectFile()) {
    session_.Fail("a reopened project does not save: " + Describe(path, user_.TakeErrors()));
  }
  if (ReadBytes(path) != bytes) {
    KeepFirst(path, bytes);
    session_.Fail("a reopened project saves other bytes than its first save: " +
                  path.toStdString() + " (the first save is beside it, .first)");
  }
  ++projects_checked_;
  SettleEvents();
}

}  // namespace velmo::rough
