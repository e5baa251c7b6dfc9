/*
 * Turns a MetaTagChoice into the text of a meta tag and supplies the lists such a choice can be
 * made from. CanBuildMetaTag tells whether the field its category needs is filled; BuildMetaTag
 * does not check this itself, so it is to be asked first. Scope, date kind and request parameter
 * are used as indexes into the tables here, which makes the order of their entries matter. Actions
 * come from a finder installed with SetMetaTagActionFinder, and the two Collect functions take
 * them in the form FindMetaTagActions returns.
 */
#include "editor/common/meta_tag_builder.h"

#include <algorithm>
#include <array>

#include "editor/common/editor_helpers.h"
#include "metatags/formatter.h"
#include "model/actions/assign_action.h"

namespace velmo {
namespace {

// clang-format off
constexpr RequestParameter kRequestParameters[] = {
    {"Client Name", "CGIPARAM USERNAME"},
    {"Client Domain", "CGIPARAM CLIENT_ADDRESS"},
    {"Client IP Address", "CGIPARAM CLIENT_IP"},
    {"Client Browser", "CGIPARAM USER_AGENT"},
    {"Server Address", "CGIPARAM SERVER_NAME"},
    {"Server Port", "CGIPARAM SERVER_PORT"},
    {"Referer Page URL", "CGIPARAM REFERER"},
    {"Method", "CGIPARAM METHOD"},
};

// Indexed by MetaTagChoice::scope; entry 0 stands for no SCOPE attribute and is not written into a
// tag.
constexpr const char* kScopes[] = {"Default", "Local", "User", "Cookie", "Domain", "System"};

constexpr const char* kDatePatterns[] = {
    "%m/%d/%Y", "%d/%m/%Y", "%m/%d/%y", "%d/%m/%y", "%d %B %Y", "%A, %B %d, %Y", "%m-%d-%Y",
    "%m-%d-%y", "%d-%m-%Y", "%d-%m-%y", "%d-%b-%Y", "%d-%b-%y", "%Y-%m-%d", "%y-%m-%d"};
constexpr const char* kTimePatterns[] = {"%I:%M:%S %p", "%I:%M %p", "%H:%M:%S", "%H:%M"};
constexpr const char* kTimestampPatterns[] = {
    "%m/%d/%Y %I:%M:%S %p", "%m/%d/%Y %I:%M %p", "%m/%d/%y %I:%M:%S %p", "%m/%d/%y %I:%M %p",
    "%d/%m/%Y %I:%M:%S %p", "%d/%m/%Y %I:%M %p", "%d-%b-%Y %I:%M:%S %p", "%d-%b-%Y %I:%M %p",
    "%d-%b-%Y %H:%M:%S", "%d-%b-%Y %H:%M", "%Y-%m-%d %H:%M:%S"};

// Indexed by the number of a DateTimeKind, so the entries must keep the order of that enum.
constexpr const char* kDateTags[] = {"CURRENTDATE", "CURRENTTIME", "CURRENTTIMESTAMP"};
// clang-format on

constexpr int kAssignKind = 13;
constexpr std::array kResultKinds{1, 5, 9, 11, 12};  // Search, Direct DBMS, Mail, Script, External
constexpr size_t kMaxVariableNames = 32;
// Must describe the same layout as the strftime pattern in PreviewDateTimeFormat, whose output is
// parsed with it.
constexpr char kInputFormat[] = "datetime:%Y-%m-%d %H:%M:%S";
constexpr size_t kSampleSize = 64;

bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const char* ArgumentWord(ArgumentSource source) {
  switch (source) {
    case ArgumentSource::kEither:
      return "ARG";
    case ArgumentSource::kFormField:
      return "POSTARG";
    case ArgumentSource::kUrlArgument:
      // Leaves the switch for the return below, which also gives a value outside the enum a
      // result.
      break;
  }
  return "SEARCHARG";
}

}  // namespace

std::span<const RequestParameter> RequestParameters() { return kRequestParameters; }

std::span<const char* const> VariableScopes() { return kScopes; }

std::span<const char* const> DateTimePatterns(DateTimeKind kind) {
  switch (kind) {
    case DateTimeKind::kDate:
      return kDatePatterns;
    case DateTimeKind::kTime:
      return kTimePatterns;
    case DateTimeKind::kTimestamp:
      break;
  }
  return kTimestampPatterns;
}

bool CanBuildMetaTag(const MetaTagChoice& choice) {
  switch (choice.category) {
    case MetaTagCategory::kArgument:
      return !choice.argument_name.empty();
    case MetaTagCategory::kVariable:
      return !choice.variable_name.empty();
    case MetaTagCategory::kDateTime:
    case MetaTagCategory::kRequestParameter:
      return true;
    case MetaTagCategory::kActionResult:
      return !choice.item_number.empty();
  }
  return false;
}

std::string BuildMetaTag(const MetaTagChoice& choice) {
  std::string text;
  switch (choice.category) {
    case MetaTagCategory::kArgument:
      // A form field "id" with an array of values gives POSTARG id TYPE=ARRAY, which ends up as
      // <@POSTARG id TYPE=ARRAY>.
      text = std::string(ArgumentWord(choice.source)) + ' ' + choice.argument_name;
      if (choice.array_of_values) text += " TYPE=ARRAY";
      break;
    case MetaTagCategory::kVariable:
      text = "VAR " + choice.variable_name;
      if (choice.array_element) {
        // An empty row or column becomes "*": variable "list" with no row and column 2 gives VAR
        // list[*,2].
        text += '[' + (choice.row.empty() ? std::string("*") : choice.row) + ',' +
                (choice.column.empty() ? std::string("*") : choice.column) + ']';
      }
      // Scope 0 and numbers outside the table add nothing; scope 2 adds SCOPE=User.
      if (choice.scope > 0 && choice.scope < static_cast<int>(std::size(kScopes))) {
        text += std::string(" SCOPE=") + kScopes[choice.scope];
      }
      break;
    case MetaTagCategory::kDateTime:
      text = kDateTags[static_cast<int>(choice.date_kind)];
      // No format leaves the attribute out, whereas a format that is present but empty still
      // writes FORMAT="".
      if (choice.format) text += " FORMAT=\"" + *choice.format + '"';
      break;
    case MetaTagCategory::kRequestParameter: {
      // An index out of range is pulled to the nearest entry: -1 becomes 0 and 9 becomes 7, the
      // last of eight.
      int index = std::clamp(choice.request_parameter, 0,
                             static_cast<int>(std::size(kRequestParameters)) - 1);
      text = kRequestParameters[index].tag;
      break;
    }
    case MetaTagCategory::kActionResult:
      // An item number that is not all digits, such as "2a", passes CanBuildMetaTag but is
      // replaced by 1 here.
      text = "ACTIONRESULT " + choice.action_name + ' ' +
             (AllDigits(choice.item_number) ? choice.item_number : std::string("1"));
      break;
  }
  // Each case leaves only the inner text, so the wrapping is done once for all of them.
  MakeMetaTag(text);
  return text;
}

// Works in two steps: the moment is first written as text in the fixed input layout, then the
// formatter rewrites that text by the pattern. On failure the reason goes to error, which may be
// null.
std::optional<std::string> PreviewDateTimeFormat(const std::string& pattern, const std::tm& moment,
                                                 std::string* error) {
  auto fail = [error](const char* reason) -> std::optional<std::string> {
    if (error != nullptr) *error = reason;
    return std::nullopt;
  };
  CFormatter formatter(("datetime:" + pattern).c_str(), kInputFormat);
  if (formatter.GetCategory() == FormatCategory::None) return fail("GetType Failed.");
  std::array<char, kSampleSize> input{};
  // strftime returns 0 when the result does not fit; this layout is never empty, so 0 can only
  // mean failure.
  if (std::strftime(input.data(), input.size(), "%Y-%m-%d %H:%M:%S", &moment) == 0) {
    return fail("strftime Failed.");
  }
  std::array<char, kSampleSize> sample{};
  if (formatter.Apply(sample.data(), static_cast<int>(sample.size()), input.data()) !=
      FormatStatus::Done) {
    return fail("FormatString failed");
  }
  return std::string(sample.data());
}

std::vector<FormatChoice> BuildFormatChoices(std::span<const char* const> patterns,
                                             const std::tm& moment,
                                             std::vector<std::string>* failures,
                                             const FormatPreviewer& preview) {
  std::vector<FormatChoice> choices;
  for (const char* pattern : patterns) {
    // Fresh for each pattern, so a reason cannot carry over from an earlier one.
    std::string error;
    std::optional<std::string> sample = preview(pattern, moment, &error);
    if (!sample) {
      // A pattern without a sample is left out of the choices and does not stop the rest; failures
      // may be null.
      if (failures != nullptr) failures->push_back(error);
      continue;
    }
    // The bare pattern is kept beside its label: "%H:%M" at five past two in the afternoon is
    // labelled "%H:%M (14:05)".
    choices.push_back({pattern, std::string(pattern) + " (" + *sample + ')'});
  }
  return choices;
}

namespace {
MetaTagActionFinder& Finder() {
  static MetaTagActionFinder finder;
  return finder;
}
}  // namespace

void SetMetaTagActionFinder(MetaTagActionFinder finder) { Finder() = std::move(finder); }

std::vector<MetaTagAction> FindMetaTagActions(QWidget* origin) {
  // Without an installed finder the result is an empty list.
  return Finder() ? Finder()(origin) : std::vector<MetaTagAction>{};
}

std::vector<std::string> CollectVariableNames(std::span<const MetaTagAction> actions) {
  std::vector<std::string> names;
  for (const MetaTagAction& action : actions) {
    if (action.kind != kAssignKind) continue;
    const auto* assign = dynamic_cast<const TAssignSpecification*>(action.specification);
    // Also skips an action whose specification is null, since dynamic_cast passes null through.
    if (assign == nullptr) continue;
    for (const TAssignItem& item : assign->AssignItems()) {
      std::string name(item.name.GetString());
      // Names are compared with case, so "total" and "Total" are both kept; the first occurrence
      // sets the order.
      if (name.empty() || std::find(names.begin(), names.end(), name) != names.end()) continue;
      names.push_back(std::move(name));
      // The limit holds across all the actions together; the 32nd name is still included.
      if (names.size() == kMaxVariableNames) return names;
    }
  }
  return names;
}

std::vector<std::string> CollectResultActions(std::span<const MetaTagAction> actions) {
  std::vector<std::string> names;
  for (const MetaTagAction& action : actions) {
    if (std::find(kResultKinds.begin(), kResultKinds.end(), action.kind) != kResultKinds.end()) {
      // Names are not checked for duplicates here, so two actions of the same name give two
      // entries.
      names.push_back(action.name);
    }
  }
  return names;
}

}  // namespace velmo
