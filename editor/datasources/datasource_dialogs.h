#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace velmo {

class CDataSourceInfo;
class CDSPref;

// "Oracle Data Source": the name and the SQL connect string of an Oracle definition. OK is
// enabled while both are filled in.
class COCIDataSourceDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kConnectStringMax = 255;

  explicit COCIDataSourceDlg(QWidget* parent = nullptr);

  // Before the dialog runs; an empty name shows "Untitled".
  void SetName(const std::string& name);
  void SetConnectString(const std::string& text);
  std::string GetName() const;
  std::string GetConnectString() const;

 private:
  void UpdateOk();

  QLineEdit* name_;
  QLineEdit* connect_;
  QPushButton* ok_ = nullptr;
};

// What the DAL Data Source dialog asks of a DAL server: its known hosts, and for one host a
// session in which DBMSs and their databases are listed. The DAL driver supplies it.
class IDalBrowser {
 public:
  virtual ~IDalBrowser() = default;
  virtual std::vector<std::string> Hosts() = 0;
  // Opens a session on the host with the login; false when the server refuses or cannot be had.
  virtual bool OpenSession(const std::string& host, const std::string& user,
                           const std::string& password) = 0;
  virtual std::vector<std::string> ListDBMSs(const std::string& host) = 0;
  virtual bool OpenDBMS(const std::string& host, const std::string& dbms, const std::string& user,
                        const std::string& password) = 0;
  virtual std::vector<std::string> ListDatabases(const std::string& host) = 0;
};
// The browser the dialog uses; none until a DAL driver installs one (tests install their own).
void SetDalBrowser(IDalBrowser* browser);
IDalBrowser* DalBrowser();

// "DAL Data Source": a DAL definition chosen by browsing a DAL server: host and its login, DBMS
// and its login, database. Sessions opened are kept per host while the dialog lives, so going
// back to a host reuses its session and login. OK closes only with a DBMS and a database.
class CDalDataSourceDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CDalDataSourceDlg(QWidget* parent = nullptr);

  void SetDefinition(const CDSPref* definition);
  // Name, host, user, password, database, DBMS name, DBMS user and password into the definition.
  void GetDefinition(CDSPref* definition) const;

  void accept() override;

 private:
  struct Session {
    std::string host;
    std::string user;
    std::string password;
  };

  void FillHosts();
  void ConnectHost();
  void FillDBMSList();
  void OpenSelectedDBMS();
  void FillDatabaseList();
  void HostChosen();
  void DBMSChosen();
  void DatabaseChosen();
  void UpdateOk();
  Session* FindSession(const std::string& host);

  QLineEdit* name_;
  QComboBox* host_;
  QLineEdit* user_;
  QLineEdit* password_;
  QPushButton* getDbms_;
  QComboBox* dbms_;
  QLineEdit* dbmsUser_;
  QLineEdit* dbmsPassword_;
  QPushButton* getDatabases_;
  QComboBox* database_;
  QPushButton* ok_ = nullptr;
  std::string hostText_;
  std::string dbmsText_;
  std::string databaseText_;
  std::vector<Session> sessions_;
  Session* current_ = nullptr;
};

// "DAL Login Information": the connection, DBMS and database logins of a DAL definition.
class CDalLoginDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CDalLoginDlg(QWidget* parent = nullptr);

  void SetLogins(const std::string& user, const std::string& password, const std::string& dbmsUser,
                 const std::string& dbmsPassword);
  std::string GetUser() const;
  std::string GetPassword() const;
  std::string GetDBMSUser() const;
  std::string GetDBMSPassword() const;
  std::string GetDatabaseUser() const;
  std::string GetDatabasePassword() const;

 private:
  QLineEdit* edits_[6];
};

// Asks for the user name and password of a data source and connects with them; OK closes only
// once connected, otherwise the dialog says so and stays open.
class CDataSourceLoginDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CDataSourceLoginDlg(QWidget* parent = nullptr);

  // The connection to make (not owned) and the name shown as caption.
  void SetDataSource(CDataSourceInfo* source, const std::string& name);
  void SetLogin(const std::string& user, const std::string& password, bool remember);
  std::string GetUser() const;
  std::string GetPassword() const;
  bool GetRemember() const;

  void accept() override;

 private:
  CDataSourceInfo* source_ = nullptr;
  std::string name_;
  QLineEdit* user_;
  QLineEdit* password_;
  QCheckBox* remember_;
};

}  // namespace velmo
