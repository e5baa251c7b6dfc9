#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QWidget;

namespace velmo {

class TQuerySpecification;

// What the Insert Meta Tag dialog builds a tag from, without its widgets.
enum class MetaTagCategory : int {
  kArgument = 0,  // a form field or URL argument
  kVariable = 1,
  kDateTime = 2,  // the current date, time or timestamp
  kRequestParameter = 3,
  kActionResult = 4,
};

enum class ArgumentSource : int { kEither = 0, kFormField = 1, kUrlArgument = 2 };
enum class DateTimeKind : int { kDate = 0, kTime = 1, kTimestamp = 2 };

struct MetaTagChoice {
  MetaTagCategory category = MetaTagCategory::kArgument;

  std::string argument_name;
  bool array_of_values = false;
  ArgumentSource source = ArgumentSource::kEither;

  std::string variable_name;
  bool array_element = false;
  std::string row;     // empty stands for every row, "*"
  std::string column;  // likewise
  int scope = 0;       // index in VariableScopes(); 0 is "Default" and writes no scope

  DateTimeKind date_kind = DateTimeKind::kDate;
  std::optional<std::string> format;  // none for "Default"

  int request_parameter = 0;  // index in RequestParameters()

  std::string action_name;
  std::string item_number;
};

// One of the request parameters: how the dialog shows it and the tag it stands for.
struct RequestParameter {
  const char* label;
  const char* tag;
};
std::span<const RequestParameter> RequestParameters();

std::span<const char* const> VariableScopes();

// The strftime patterns offered for dates, times and timestamps.
std::span<const char* const> DateTimePatterns(DateTimeKind kind);

// True when the choice holds what its category needs: an argument name, a variable name or an
// item number; the date and request-parameter categories need nothing.
bool CanBuildMetaTag(const MetaTagChoice& choice);

// The tag, "<@" ... ">": for example "<@POSTARG customer TYPE=ARRAY>", "<@VAR total[2,*]
// SCOPE=User>", "<@CURRENTTIME FORMAT="%H:%M">". Names are written as given.
std::string BuildMetaTag(const MetaTagChoice& choice);

// The pattern applied to the moment, as FORMAT would write it; none, with the reason in error,
// when the pattern cannot be previewed.
std::optional<std::string> PreviewDateTimeFormat(const std::string& pattern, const std::tm& moment,
                                                 std::string* error = nullptr);

// One entry of the format list: the pattern and how the list shows it, "pattern (sample)".
struct FormatChoice {
  std::string pattern;
  std::string label;
};
using FormatPreviewer = std::function<std::optional<std::string>(
    const std::string& pattern, const std::tm& moment, std::string* error)>;
// The patterns that could be previewed on the moment, each with its own label; a pattern that
// could not is left out and its reason added to failures. The entries keep their patterns, so a
// pattern left out moves no other.
std::vector<FormatChoice> BuildFormatChoices(
    std::span<const char* const> patterns, const std::tm& moment,
    std::vector<std::string>* failures, const FormatPreviewer& preview = PreviewDateTimeFormat);

// One action of the application file as the dialog needs it: its kind (the editor's numbering),
// its name and its specification (may be null).
struct MetaTagAction {
  int kind = 0;
  std::string name;
  const TQuerySpecification* specification = nullptr;
};

// The actions the dialog offers to a control: those of the action editor or application file
// around it. The windows that know them install the finder; without one there are none.
using MetaTagActionFinder = std::function<std::vector<MetaTagAction>(QWidget* origin)>;
void SetMetaTagActionFinder(MetaTagActionFinder finder);
std::vector<MetaTagAction> FindMetaTagActions(QWidget* origin);

// The distinct, non-empty names that the Assign actions set, in the order first met, at most 32.
std::vector<std::string> CollectVariableNames(std::span<const MetaTagAction> actions);
// The names of the actions whose results the ACTIONRESULT tag reads (Search, Direct DBMS, Mail,
// Script and External), in order.
std::vector<std::string> CollectResultActions(std::span<const MetaTagAction> actions);

}  // namespace velmo
