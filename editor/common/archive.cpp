#include "editor/common/archive.h"

#include <cstring>
#include <utility>

#include "core/cipher_text.h"
#include "editor/common/column_rows.h"
#include "editor/common/ds_pref.h"
#include "editor/common/join_info.h"

namespace velmo {
namespace {

constexpr uint8_t kLongString8 = 0xFF;
constexpr uint16_t kLongString16 = 0xFFFF;
constexpr uint16_t kLongCount = 0xFFFF;
// From this schema on the definition carries its database and DBMS logins.
constexpr uint16_t kSchemaWithLogins = 14;
// From this schema on its passwords are enciphered.
constexpr uint16_t kSchemaEnciphered = 16;

std::string Enciphered(const std::string& text) {
  if (text.empty()) return text;
  CCipherText cipher;
  cipher.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
  (void)cipher.Encipher(kBitRoll, nullptr);
  return std::string(cipher.GetString(), cipher.GetCharCount());
}

std::string Deciphered(const std::string& text) {
  if (text.empty()) return text;
  CCipherText cipher;
  cipher.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
  (void)cipher.Decipher(kBitRoll, nullptr);
  return std::string(cipher.GetString(), cipher.GetCharCount());
}

}  // namespace

CArchive::CArchive() : storing_(true) {}

CArchive::CArchive(std::vector<uint8_t> bytes) : storing_(false), bytes_(std::move(bytes)) {}

void CArchive::WriteUInt16(uint16_t value) {
  bytes_.push_back(static_cast<uint8_t>(value));
  bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void CArchive::WriteInt32(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(bits >> shift));
}

void CArchive::WriteCount(uint32_t count) {
  if (count < kLongCount) {
    WriteUInt16(static_cast<uint16_t>(count));
    return;
  }
  WriteUInt16(kLongCount);
  WriteInt32(static_cast<int32_t>(count));
}

void CArchive::WriteString(const std::string& text) {
  const size_t size = text.size();
  if (size < kLongString8) {
    bytes_.push_back(static_cast<uint8_t>(size));
  } else {
    bytes_.push_back(kLongString8);
    if (size < kLongString16) {
      WriteUInt16(static_cast<uint16_t>(size));
    } else {
      WriteUInt16(kLongString16);
      WriteInt32(static_cast<int32_t>(size));
    }
  }
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

bool CArchive::Take(size_t count, const uint8_t*& out) {
  if (!ok_ || storing_ || bytes_.size() - position_ < count) {
    ok_ = false;
    return false;
  }
  out = bytes_.data() + position_;
  position_ += count;
  return true;
}

bool CArchive::ReadUInt16(uint16_t& value) {
  const uint8_t* bytes = nullptr;
  if (!Take(2, bytes)) return false;
  value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
  return true;
}

bool CArchive::ReadInt16(int16_t& value) {
  uint16_t bits = 0;
  if (!ReadUInt16(bits)) return false;
  value = static_cast<int16_t>(bits);
  return true;
}

bool CArchive::ReadInt32(int32_t& value) {
  const uint8_t* bytes = nullptr;
  if (!Take(4, bytes)) return false;
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = bits << 8 | bytes[i];
  value = static_cast<int32_t>(bits);
  return true;
}

bool CArchive::ReadFourCC(FourCC& value) {
  int32_t bits = 0;
  if (!ReadInt32(bits)) return false;
  value = FourCC(static_cast<uint32_t>(bits));
  return true;
}

bool CArchive::ReadCount(uint32_t& count, uint32_t least_size) {
  uint16_t short_count = 0;
  if (!ReadUInt16(short_count)) return false;
  count = short_count;
  if (short_count == kLongCount) {
    int32_t long_count = 0;
    if (!ReadInt32(long_count)) return false;
    count = static_cast<uint32_t>(long_count);
  }
  if (least_size == 0) least_size = 1;
  if (static_cast<uint64_t>(count) * least_size > bytes_.size() - position_) {
    ok_ = false;
    return false;
  }
  return true;
}

bool CArchive::ReadString(std::string& text) {
  const uint8_t* bytes = nullptr;
  if (!Take(1, bytes)) return false;
  uint32_t size = bytes[0];
  if (size == kLongString8) {
    uint16_t medium = 0;
    if (!ReadUInt16(medium)) return false;
    size = medium;
    if (medium == kLongString16) {
      int32_t large = 0;
      if (!ReadInt32(large)) return false;
      size = static_cast<uint32_t>(large);
    }
  }
  if (!Take(size, bytes)) return false;
  text.assign(reinterpret_cast<const char*>(bytes), size);
  return true;
}

void CArchive::Serialize(int32_t& value) {
  if (storing_) {
    WriteInt32(value);
  } else {
    (void)ReadInt32(value);
  }
}

void CArchive::Serialize(int16_t& value) {
  if (storing_) {
    WriteInt16(value);
  } else {
    (void)ReadInt16(value);
  }
}

void CArchive::Serialize(FourCC& value) {
  if (storing_) {
    WriteFourCC(value);
  } else {
    (void)ReadFourCC(value);
  }
}

void CArchive::Serialize(std::string& text) {
  if (storing_) {
    WriteString(text);
  } else {
    (void)ReadString(text);
  }
}

void CArchive::SerializeClassName(const char* name) {
  if (storing_) {
    WriteString(name);
    return;
  }
  std::string read;
  if (ReadString(read) && read != name) ok_ = false;
}

// --- Shared value types --------------------------------------------------------------------------

void Serialize(CArchive& archive, CDSPref& definition) {
  FourCC type = definition.TypeCode();
  archive.Serialize(type);
  if (archive.IsLoading()) definition.SetTypeCode(type);
  const auto text = [&](DSText field, bool password) {
    std::string value = definition.Text(field);
    if (archive.IsStoring()) {
      archive.WriteString(password ? Enciphered(value) : value);
      return;
    }
    if (!archive.ReadString(value)) return;
    if (password && archive.GetSchema() >= kSchemaEnciphered) value = Deciphered(value);
    definition.SetText(field, std::move(value));
  };
  text(DSText::kName, false);
  text(DSText::kHost, false);
  text(DSText::kDatabase, false);
  text(DSText::kPassword, true);
  text(DSText::kUser, false);
  if (archive.IsLoading() && archive.GetSchema() < kSchemaWithLogins) return;
  text(DSText::kDatabaseUser, false);
  text(DSText::kDatabasePassword, true);
  text(DSText::kDBMSName, false);
  text(DSText::kDBMSUser, false);
  text(DSText::kDBMSPassword, true);
}

void Serialize(CArchive& archive, CJoinInfo& join) {
  archive.Serialize(join.table1);
  archive.Serialize(join.column1);
  archive.Serialize(join.table2);
  archive.Serialize(join.column2);
  archive.Serialize(join.op);
  int32_t outer = join.outer_join ? 1 : 0;
  archive.Serialize(outer);
  join.outer_join = outer != 0;
}

void Serialize(CArchive& archive, CColumnBaseInfo& column) {
  std::string name = column.GetName();
  int32_t type = column.GetDataType();
  std::string table = column.GetTable();
  std::string owner = column.GetOwner();
  archive.Serialize(name);
  archive.Serialize(type);
  archive.Serialize(table);
  archive.Serialize(owner);
  if (archive.IsLoading() && archive.Ok()) {
    column.SetName(std::move(name));
    column.SetDataType(type);
    column.SetOwner(std::move(owner));
    column.SetTable(table);
  }
}

}  // namespace velmo
