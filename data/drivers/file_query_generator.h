#pragma once

#include <string>
#include <vector>

#include "core/text.h"
#include "data/query_generator.h"

namespace velmo {

class TFileQuerySpecification;

// Runs a File action on the server's file system. BuildQuery checks the feature switches
// ("system" scope: fileReadSwitch, fileWriteSwitch, fileDeleteSwitch), evaluates the file name,
// the content and the variable entries, and in mode 'r' does the whole read; Execute writes,
// appends, creates or deletes. There are no rows.
//
// A file's bytes are never evaluated: a read stores them in the variables as they stand, arrays
// included. A BuildQuery that reported an error leaves nothing to do, and Execute then fails
// without touching the disk. Mode 'w' replaces the file whole or leaves it as it was; mode 'e'
// creates the file and never opens one that exists.
//
// Read template: "%V" (value) and "%X" (skip) read up to the delimiter that follows them in the
// template, after skipping the text before them when the last read was a byte range; "%a.b" reads
// b bytes from offset a, "%a.$" from offset a to the end, "%$.-n" the last n bytes. Each piece but
// the skipped ones goes to the next variable entry in order. An entry is a name followed by
// options (any letter case, values taken in capitals): ROWS=n and COLS=n make the piece an array,
// split at RDELIM and CDELIM; SCOPE=s names the scope ("local" when absent).
class TFileQueryGenerator : public TQueryGenerator {
 public:
  // Longest variable name and option value of an entry; longer ones are cut.
  static constexpr size_t kMaxNameLength = 511;
  static constexpr size_t kMaxOptionLength = 255;

  TFileQueryGenerator(TQueryContext* context, TFileQuerySpecification* action,
                      TDataSource* dataSource);

  void BuildQuery() override;
  // DataSourceError after a failed BuildQuery, a failed open, a short write, a failed close or a
  // failed removal (the last three also reported); Ok otherwise.
  Status Execute() override;
  // By mode: the content and the path written to, the last assignment of a read, the deleted path.
  void Describe(CText& out) override;

  const CText& GetPath() const { return path_; }

  // The path as the file system takes it: '\' becomes '/'; a path beginning with '/' stays; a
  // leading "./" is dropped; any other path is joined to base (which ends with '/').
  static CText NormalisePath(const CText& path, const std::string& base);
  // The folder that relative paths join.
  static constexpr const char* kBaseFolder = "/";

 private:
  struct Entry {
    std::string name;
    std::string scope;
    std::string rowDelimiter;
    std::string columnDelimiter;
    int32_t rows = 0;
    int32_t columns = 0;
    bool isArray = false;
  };

  void RunTemplate(const std::string& data);
  void Assign(size_t index, const std::string& piece);
  static Entry ParseEntry(const CText& text);

  TFileQuerySpecification* fileAction_;
  CText path_;
  char mode_ = 0;
  CText content_;
  CText lastAssignment_;
  std::vector<CText> variables_;
  bool built_ = false;
};

}  // namespace velmo
