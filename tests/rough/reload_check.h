#pragma once

#include "tests/rough/rough_user.h"
#include "tests/rough/session.h"

namespace velmo {
class CAdminApplication;
}

namespace velmo::rough {

// Saves every open application file, closes its windows, opens it again and saves it once more.
// Each file must save, reopen and then write exactly the bytes of its first save; anything else
// fails the session. A file without a name, or with one that another open file shares, is saved
// under a new name in the scratch folder. The open project goes the same way afterwards: written,
// closed, read again with the same files in the same order, and written to the same bytes.
class ReloadCheck {
 public:
  ReloadCheck(Session& session, RoughUser& user) : session_(session), user_(user) {}

  void Run(CAdminApplication& app);
  long FilesChecked() const { return files_checked_; }
  long ProjectsChecked() const { return projects_checked_; }

 private:
  void CheckProject(CAdminApplication& app);

  Session& session_;
  RoughUser& user_;
  long files_checked_ = 0;
  long projects_checked_ = 0;
  int names_ = 0;
};

// Runs what the event loop would run before the next input: posted events, then the deletions
// that windows asked for.
void SettleEvents();

}  // namespace velmo::rough
