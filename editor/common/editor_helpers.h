#pragma once

#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

class CText;

// Line ends. Texts stored in actions end their lines with a bare CR; editors show CR LF. Each
// replacement goes on after the text it inserted, so CR LF loads as CR LF LF and stores back as
// it was.
void ConvertCRToCRLF(std::string& text);
void ConvertCRLFToCR(std::string& text);
void ConvertCRToCRLF(CText& text);
void ConvertCRLFToCR(CText& text);
// A CR goes before every LF that has none.
void ConvertLFToCRLF(std::string& text);

void SpacesToUnderscores(std::string& text);
std::string FormatLong(int32_t value);
// Reads a decimal number as "%d" does; the count of numbers read, 0 or 1.
int ParseInt(std::string_view text, int* value);
// A text of two or more characters that starts and ends with the same quote (both ' or both ")
// loses them; inside double quotes a doubled quote stands for one, so it is undoubled too.
void StripQuotes(std::string& text);
// "&", "<", ">" and the double quote become HTML entities.
void HtmlEncodeString(std::string& text);

// "<@" + text + ">".
void MakeMetaTag(std::string& text);
// A text that starts with '<' and ends with '>' loses its first two and its last character
// (<@NAME> becomes NAME); false, and the text unchanged, otherwise.
bool UnwrapMetaTag(std::string& text);

// Encloses a table or column name in double quotes when it holds anything but letters, digits,
// '_', '.' or bytes of 128 and above, doubling every quote inside, so that no name can change the
// SQL around it. A name that names a known table of another spelling (an owner-qualified
// reference) stays as it is.
void QuoteSQLIdentifier(std::string& name);

// An exact match first, then one without regard to ASCII case.
bool StringListContainsNoCase(const QStringList& list, const QString& text);

// The display title of a column: the one stored in the preferences file for "table.column";
// else the caller's title when it is not empty; else the column name with '_' as blanks and its
// first character upper-cased.
void GetFieldTitle(const std::string& table, const std::string& column, std::string& title);
// Stores the column's title in the preferences file in place of any stored before. A record name
// longer than 128 characters is not stored, since it could not be told from another.
void SetFieldTitle(const std::string& table, const std::string& column, const std::string& title);

}  // namespace velmo
