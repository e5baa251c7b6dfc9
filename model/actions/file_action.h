#pragma once

#include <vector>

#include "model/query_specification.h"

namespace velmo {

// Reads a server file into variables, writes or appends its content text to one, creates a new
// file or deletes one. The texts may hold meta tags. Running it is the data layer's.
class TFileQuerySpecification : public TQuerySpecification {
 public:
  // What the action does with its file.
  static constexpr char kRead = 'r';
  static constexpr char kWrite = 'w';  // replaces the file
  static constexpr char kAppend = 'a';
  static constexpr char kCreate = 'e';  // refused when the file exists
  static constexpr char kDelete = 'd';

  TFileQuerySpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }
  void Describe(CText& label, CText& detail) const override;

  const CText& FileName() const { return fileName_; }
  void SetFileName(const CText& name) { fileName_ = name; }
  // One of the modes above; any other reads.
  char GetMode() const { return mode_; }
  void SetMode(char mode) { mode_ = mode; }
  // What the writing modes write; the read template in mode 'r'.
  const CText& Content() const { return content_; }
  void SetContent(const CText& content) { content_ = content; }
  // The variable that receives the resolved file name at run time.
  const CText& FileNameVariable() const { return fileNameVariable_; }
  void SetFileNameVariable(const CText& name) { fileNameVariable_ = name; }
  const CText& MacFileType() const { return macType_; }
  void SetMacFileType(const CText& type) { macType_ = type; }
  const CText& MacCreator() const { return macCreator_; }
  void SetMacCreator(const CText& creator) { macCreator_ = creator; }

  // The variable entries that a read fills, in order (name and options).
  int32_t GetVariableCount() const { return static_cast<int32_t>(variables_.size()); }
  // The entry at index (from 0); null past the last.
  CText* GetVariable(int32_t index);
  void AddVariable(const CData& text);

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  CText fileName_;                // 'flnm'
  char mode_ = kRead;             // 'flmd'
  std::vector<CText> variables_;  // 'vbls', a section for each entry
  CText content_;                 // 'acsg'
  CText fileNameVariable_;        // 'fnvr'
  CText macType_;                 // 'mctp'; stored and searched only
  CText macCreator_;              // 'mccr'; stored and searched only
};

}  // namespace velmo
