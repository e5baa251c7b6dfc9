#pragma once

#include <cstdint>

namespace velmo {

// Where a search found its pattern in one subject text: a position in characters (-1 when nothing
// was found) and a length. The search engine fills it; the caller owns it.
class CTextMatch {
 public:
  CTextMatch() = default;
  CTextMatch(const CTextMatch&) = default;
  CTextMatch& operator=(const CTextMatch&) = default;
  virtual ~CTextMatch() = default;

  // Back to "nothing found": position -1, length 0. A found match is reset before it is stored,
  // so that a derived match forgets where it was found as well.
  virtual void Reset() {
    position_ = -1;
    length_ = 0;
  }

  int32_t GetPosition() const { return position_; }
  int32_t GetLength() const { return length_; }
  bool IsFound() const { return position_ >= 0; }
  void SetMatch(int32_t position, int32_t length) {
    position_ = position;
    length_ = length;
  }

 private:
  int32_t position_ = -1;
  int32_t length_ = 0;
};

// A match inside one of an action's text fields: the field's id (0 for none) and its index within
// the id, for list-valued fields.
class CActionMatch : public CTextMatch {
 public:
  void Reset() override {
    CTextMatch::Reset();
    fieldId_ = 0;
    fieldIndex_ = 0;
    fieldChanged_ = false;
  }

  // Stores the field; the field counts as changed when its id differs from the one stored before.
  void SetTextField(int32_t id, int32_t index) {
    fieldChanged_ = id != fieldId_;
    fieldId_ = id;
    fieldIndex_ = index;
  }
  int32_t GetTextFieldId() const { return fieldId_; }
  int32_t GetTextFieldIndex() const { return fieldIndex_; }
  bool IsFieldChanged() const { return fieldChanged_; }

 private:
  int32_t fieldId_ = 0;
  int32_t fieldIndex_ = 0;
  bool fieldChanged_ = false;
};

}  // namespace velmo
