#pragma once

#include <QPointer>
#include <optional>
#include <string>
#include <string_view>

#include "editor/common/row_object.h"

class QObject;

namespace velmo {

// A ready-made piece of HTML or meta-tag text. A file snippet mirrors one file (its whole content
// is the text); others live in memory only. The byte 0xA5 in a text stands for the selection of
// the text it is inserted into.
class CSnippet : public CObject {
 public:
  CSnippet() = default;
  // An empty snippet when the name is empty.
  CSnippet(const std::string& name, const std::string& text);
  ~CSnippet() override;
  CSnippet(const CSnippet&) = delete;
  CSnippet& operator=(const CSnippet&) = delete;

  const std::string& GetName() const { return name_; }
  // Renames; a file snippet renames its file, keeping folder and extension. True only when a file
  // was renamed; an equal name, or a file that cannot be renamed, changes nothing.
  bool SetName(const std::string& name);
  std::string GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  const std::string& GetPath() const { return path_; }
  int GetGroup() const { return group_; }

  // Reads the whole file (the text ending at a NUL); the name is the file's name without its
  // extension. False when the file cannot be read.
  bool LoadFromFile(const std::string& path);
  // A built-in snippet "group~title~text": lines get CR LF ends, and the characters that no file
  // name may hold become '_' in the title. False when the form is wrong.
  bool LoadFromResourceText(std::string_view resource);
  // A 'SNPT' record of the old preferences: the name (NUL-terminated, in the first 32 bytes), a
  // 32-bit little-endian length at 32 and the text from 36. False when the payload is too short
  // for what it claims.
  bool LoadFromPreferenceRecord(std::string_view payload);
  // Writes the whole text to the path; true only when all of it was written.
  bool Save() const;
  bool SaveAs(const std::string& path);

  // The second text of the column snippets; empty without one.
  void SetTextBlock(const std::string& text) { text_block_ = text; }
  std::string GetTextBlock() const { return text_block_.value_or(std::string()); }

  // The window that edits this snippet; it is closed with the snippet.
  void SetEditorWindow(QObject* window) { editor_window_ = window; }
  QObject* EditorWindow() const { return editor_window_; }

 private:
  std::string name_;
  std::optional<std::string> text_block_;
  std::string text_;
  std::string path_;
  QPointer<QObject> editor_window_;
  int group_ = 0;
};

}  // namespace velmo
