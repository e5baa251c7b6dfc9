#include "model/actions/assign_action.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/field_codec.h"
#include "model/convert/tag_values.h"

namespace velmo {

namespace {

constexpr int32_t kNameField = 200;
constexpr int32_t kValueField = 201;

// An item in the file: the value's length, the value, the five fixed texts and the flag.
constexpr size_t kItemFixedBytes = 256 + 128 + 128 + 256 + 256 + 4;
constexpr int32_t kMaxItems = 32767;

std::string View(const CText& text) { return std::string(text.GetString(), text.GetCharCount()); }

// CR LF and LF become a single CR.
std::string BareCarriageReturns(const CText& text) {
  std::string in = View(text), out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
      out += '\r';
      ++i;
    } else {
      out += in[i] == '\n' ? '\r' : in[i];
    }
  }
  return out;
}

std::string Quoted(std::string text) {
  CText value;
  value.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
  QuoteTagValue(value);
  return View(value);
}

std::string CookieAttributes(const TAssignItem& item) {
  std::string attributes;
  if (!item.expires.IsEmpty()) {
    int64_t seconds = int64_t{std::atol(std::string(item.expires.View()).c_str())} * 60;
    attributes += " EXPIRES=\"<@TOGMT <@SECSTOTS <@CALC EXPR='<@TSTOSECS <@CURRENTTIMESTAMP>>+" +
                  std::to_string(seconds) + "' >> FORMAT=datetime:http>\"";
  }
  if (!item.domain.IsEmpty()) attributes += " DOMAIN=\"" + std::string(item.domain.View()) + "\" ";
  attributes += " PATH=\"" + std::string(item.path.View()) + "\" ";
  attributes += std::string(" SECURE=\"") + (item.secure != 0 ? "yes" : "no") + "\" ";
  return attributes;
}

}  // namespace

void BuildAssignTags(const TAssignItemArray& items, CText& out) {
  std::string html;
  for (const TAssignItem& item : items) {
    if (item.name.IsEmpty()) continue;
    std::string name = Quoted(std::string(item.name.View()));
    std::string value = Quoted(BareCarriageReturns(item.value));
    std::string_view scope = item.scope.View();
    if (scope == "Default") {
      html.append("<@ASSIGN ").append(name).append(" ").append(value).append(">");
    } else {
      html.append("<@ASSIGN SCOPE=").append(scope).append(" NAME=").append(name);
      html.append(" VALUE=").append(value);
      if (scope == "Cookie") html += " " + CookieAttributes(item);
      html += ">";
    }
  }
  out.AssignBytes(html.data(), static_cast<uint32_t>(html.size()));
}

TAssignSpecification::TAssignSpecification() : TQuerySpecification("asgn"_cc) {
  SetMemorySizeBase(sizeof(TAssignSpecification));
}

void TAssignSpecification::RebuildResultsHTML() {
  CText html;
  BuildAssignTags(items_, html);
  SetResultsHTML(&html);
}

const ActionDescription& TAssignSpecification::ClassDescription() {
  using T = TAssignSpecification;
  static constexpr ActionSection kSections[] = {{"agit"_cc, &T::ReadItems, &T::WriteItems}};
  // The results HTML is derived from the items, so the walk passes over it; a change of an
  // item's name or value rebuilds it.
  static const std::vector<TextField> kTextFields = [] {
    std::span<const TextField> base = TQuerySpecification::ClassDescription().textFields;
    TextField results = VisitedWhen(base[2], [](const TQuerySpecification&) { return false; });
    constexpr TextField kName = RowTextOf<&T::items_, &TAssignItem::name>(kNameField);
    constexpr TextField kValue = RowTextOf<&T::items_, &TAssignItem::value>(kValueField);
    TextField name = kName, value = kValue;
    name.set = [](TQuerySpecification& action, int32_t index, const CText& text) {
      if (!kName.set(action, index, text)) return false;
      static_cast<T&>(action).RebuildResultsHTML();
      return true;
    };
    value.set = [](TQuerySpecification& action, int32_t index, const CText& text) {
      if (!kValue.set(action, index, text)) return false;
      static_cast<T&>(action).RebuildResultsHTML();
      return true;
    };
    return std::vector<TextField>{base[0], base[1], results, base[3], base[4], name, value};
  }();
  static const ActionDescription kDescription{
      kSections, kTextFields, &TQuerySpecification::ClassDescription(), BaseOrder::After, false};
  return kDescription;
}

Status TAssignSpecification::ReadItems(TQuerySpecification& action, TDiskFile& file,
                                       const TQuerySection& section) {
  CData data;
  if (Status status = file.ReadData(section.tag, section.offset, section.size, data);
      status != Status::Ok) {
    return status;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.GetData());
  size_t length = data.GetLength();
  if (length < 4) return Status::BadAppFile;
  auto count = static_cast<int32_t>(LoadUInt32(bytes, Endian::Big));
  if (count > kMaxItems) count = 0;
  TAssignItemArray items;
  size_t at = 4;
  for (int32_t i = 0; i < count; ++i) {
    if (length - at < 4) return Status::BadAppFile;
    uint32_t valueLength = LoadUInt32(bytes + at, Endian::Big);
    at += 4;
    if (valueLength > length - at || kItemFixedBytes > length - at - valueLength) {
      return Status::BadAppFile;
    }
    TAssignItem& item = items.emplace_back();
    item.value.AssignBytes(bytes + at, valueLength);
    const uint8_t* fixed = bytes + at + valueLength;
    item.name.Decode(fixed, 256);
    item.scope.Decode(fixed + 256, 128);
    item.expires.Decode(fixed + 384, 128);
    item.path.Decode(fixed + 512, 256);
    item.domain.Decode(fixed + 768, 256);
    item.secure = static_cast<int32_t>(LoadUInt32(fixed + 1024, Endian::Big));
    at += valueLength + kItemFixedBytes;
  }
  static_cast<TAssignSpecification&>(action).items_ = std::move(items);
  return Status::Ok;
}

Status TAssignSpecification::WriteItems(const TQuerySpecification& action, TDiskFile& file,
                                        FourCC tag, int32_t offset, int32_t& size) {
  const TAssignItemArray& items = static_cast<const TAssignSpecification&>(action).items_;
  std::vector<uint8_t> bytes(4);
  StoreUInt32(bytes.data(), static_cast<uint32_t>(items.size()), Endian::Big);
  for (const TAssignItem& item : items) {
    size_t at = bytes.size();
    uint32_t valueLength = item.value.GetCharCount();
    bytes.resize(at + 4 + valueLength + kItemFixedBytes, 0);
    uint8_t* cursor = bytes.data() + at;
    StoreUInt32(cursor, valueLength, Endian::Big);
    if (valueLength > 0) std::memcpy(cursor + 4, item.value.GetString(), valueLength);
    uint8_t* fixed = cursor + 4 + valueLength;
    item.name.Encode(fixed);
    item.scope.Encode(fixed + 256);
    item.expires.Encode(fixed + 384);
    item.path.Encode(fixed + 512);
    item.domain.Encode(fixed + 768);
    StoreUInt32(fixed + 1024, static_cast<uint32_t>(item.secure), Endian::Big);
    if (bytes.size() > INT32_MAX) return kSectionFileFailed;
  }
  size = static_cast<int32_t>(bytes.size());
  return file.WriteBytes(tag, offset, size, bytes.data());
}

void TAssignSpecification::Describe(CText& label, CText& detail) const {
  label = "[Assign Action] ";
  detail.Empty();
}

}  // namespace velmo
