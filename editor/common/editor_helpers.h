#pragma once

#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/four_cc.h"
#include "data/drivers/catalog.h"
#include "editor/common/row_object.h"

class QWidget;

namespace velmo {

class CColumnInfoArray;
class CDSPref;
class CText;
class TSearchSpecification;
class TSourceSpecification;
struct TColumnInfoRecord;

// Line ends. Texts stored in actions end their lines with a bare CR; editors show CR LF. Each
// replacement goes on after the text it inserted, so CR LF loads as CR LF LF and stores back as
// it was.
// A model text's bytes without its terminator, and back.
std::string TextBytes(const CText& text);
CText BytesText(const std::string& bytes);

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
// The same on a copy.
std::string Stripped(std::string_view text);
// "&", "<", ">" and the double quote become HTML entities.
void HtmlEncodeString(std::string& text);

// "<@" + text + ">".
void MakeMetaTag(std::string& text);
// A text that starts with '<' and ends with '>' loses its first two and its last character
// (<@NAME> becomes NAME); false, and the text unchanged, otherwise.
bool UnwrapMetaTag(std::string& text);

// Makes the text one single-quoted meta-tag argument: an empty text becomes ''; otherwise its
// surrounding quotes go, its inner quotes are written as <@SQ> and <@DQ> unless it holds "<@",
// and it is put between single quotes.
void QuoteTagValueString(std::string& text);

// Encloses a table or column name in double quotes when it holds anything but letters, digits,
// '_', '.' or bytes of 128 and above, doubling every quote inside, so that no name can change the
// SQL around it. A name that names a known table of another spelling (an owner-qualified
// reference) stays as it is.
void QuoteSQLIdentifier(std::string& name);

// Equal but for the case of ASCII letters, as the catalogs compare names.
bool EqualsNoCase(std::string_view a, std::string_view b);
// Equal as UTF-8 texts but for the case of letters of any script, as the windows compare what
// they show.
bool SameNoCase(std::string_view a, std::string_view b);

// UTF-8 bytes as a widget shows them, and a widget's text as UTF-8 bytes.
QString ToQString(std::string_view bytes);
std::string ToUtf8(const QString& text);

// An exact match first, then one without regard to ASCII case.
bool StringListContainsNoCase(const QStringList& list, const QString& text);

// The display title of a column: the one stored in the preferences file for "table.column";
// else the caller's title when it is not empty; else the column name with '_' as blanks and its
// first character upper-cased.
void GetFieldTitle(const std::string& table, const std::string& column, std::string& title);
// Stores the column's title in the preferences file in place of any stored before. A record name
// longer than 128 characters is not stored, since it could not be told from another.
void SetFieldTitle(const std::string& table, const std::string& column, const std::string& title);

// The data-source definition that an action's data-source fields describe; an empty definition
// (no type) for an action that uses the file's default data source. The definition says the
// server uses the editor's credentials when all six pairs are equal; an ODBC, Oracle or DAL
// definition without a name is named after its host (an Oracle one after its database, if any).
std::unique_ptr<CDSPref> MakeDSPrefFromSpecification(const TSourceSpecification& spec);
// Writes a definition into the action's data-source fields. A default ('dflt') definition empties
// the server's fields and keeps the editor's credentials.
void ApplyDSPrefToSpecification(const CDSPref& pref, TSourceSpecification& spec);

// kNoColumnType (the catalog's "no type") stands for "no type given" in AddColumnInfoRecord: a
// named column becomes a custom one.
// A column-info record: names without their surrounding quotes, quoted as SQL identifiers where
// they need it; a 'rowi' column is marked as the row id.
TColumnInfoRecord MakeColumnInfoRecord(const std::string& table, const std::string& column,
                                       FourCC type);
// Replaces the record of the same table and column (quotes and case aside), else appends one.
void AddColumnInfoRecord(CColumnInfoArray& columns, const std::string& table,
                         const std::string& column, FourCC type);

// True when each of two or more tables takes part in one of the joins (CJoinInfo objects; the
// list may be null). Otherwise the tables left over are shown in a modal dialog over the parent.
bool CheckTablesJoined(const QStringList& tables, const CObList* joins, QWidget* parent = nullptr);

// Appends one snippet (CSnippet) for each result column of the Search action: named after the
// column ("table.column", or the inner text of a meta tag), with the text "<@COL n>" and the text
// block <@COLUMN "name"> (blanks as '_').
void BuildColumnSnippets(const TSearchSpecification& search, CObList& out);

}  // namespace velmo
