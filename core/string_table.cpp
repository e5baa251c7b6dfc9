/*
 * Answers lookups in two constant tables: rows of text found by resource number and 1-based index,
 * and whole pages found by type and number. The Get functions walk their table, hand out a pointer
 * to a literal and log a miss; the Load functions call them and copy the result into a CText. The
 * tables need no set-up call or lock. A row's position is its identity, so inserting or moving one
 * renumbers its neighbours.
 */
#include "core/string_table.h"

#include <array>
#include <span>

#include "core/engine_log.h"

namespace velmo {
namespace {

// clang-format off
constexpr const char* kMemoryLowTexts[] = {
    nullptr,  // index 1 does not exist
    "[Warning] <b>Memory is low!</b>  Debugging information will be truncated.",
};

constexpr const char* kOracleUserTexts[] = {"Velmo"};

// Rows are addressed by position, so the empty row 2 must stay: without it the first "open
// database" text would move from index 4 to 3. Markers in angle brackets, such as user and
// password, are handed out as they stand; the lookup fills nothing in.
constexpr const char* kDalTextRows[] = {
    "DAL ",
    "",
    // Parenthesised: one text over two lines.
    ("printctl 12,12,12,4,5,6,7,8,12,10,11,12;$datefmt = \"MM/DD/YYYY\";$timefmt = \"HH:MM:SS\";"
     "$tsfmt = \"D T\";"),
    "open database \"<***>\";",
    "errorctl 1;\n"
    "use database \"<***>\";\n"
    "if ($sqlcode == -10107) {\n"
    " $sqlcode = 0;\n"
    "  open database \"<***>\";\n"
    "  }\n"
    "if ($sqlcode != 0)\n"
    "  error $sqlcode;\n"
    "errorctl 0;",
    "open <brand> dbms user \"<user>\" password \"<password>\";",
    "describe dbms; printall;",
    "describe databases; printall",
    "close database;printall",
    "close <brand> dbms",
    "Hosts.Dal",
    "open database \"<***>\" user \"<user>\" password \"<password>\"",
};

// Besides tag names the list holds plain words such as "CLASS" (row 12) and "0" (row 20), which
// take up indexes like the rest. A row inserted anywhere but at the end changes which text the
// later indexes give.
constexpr const char* kTagNameTexts[] = {
    "FORM",
    "@COL",
    "@VAR",
    "@CGIPARAM",
    "@NUMROWS",
    "@CURROW",
    "@SEARCHARG",
    "@POSTARG",
    "@ERRORS",
    "/@ERRORS",
    "@ERROR",
    "CLASS",
    "APPFILENAME",
    "APPFILEPATH",
    "POSITION",
    "NUMBER1",
    "NUMBER2",
    "MESSAGE1",
    "MESSAGE2",
    "0",
    "HTML",
    "URL",
    "MULTILINE",
    "@IF",
    "@IFEQUAL",
    "@IFEMPTY",
    "@ELSE",
    "/@IF",
    "@ENDIF",
    "/@IFEQUAL",
    "@INCLUDE",
    "@RESULTS",
    "@PURGERESULTS",
    "@CURRENTDATE",
    "@CURRENTTIME",
    "@CURRENTTIMESTAMP",
    "@DATEDIFF",
    "@DAYS",
    "@DATETOSECS",
    "@TIMETOSECS",
    "@TSTOSECS",
    "@ROWS",
    "/@ROWS",
    "@ACTIONRESULT",
    "@CGIPATH",
    "@CGINAME",
    "@CGI",
    "@USERREFERENCE",
    "@SETCOOKIES",
    "Velmo_UserReference",
    "_UserReference",
    "@USERREFERENCEARGUMENT",
    "@USERREFERENCECOOKIE",
    "@CALC",
    "@VERSION",
    "@DBMS",
    "@DSTYPE",
    "@DSDATE",
    "@DSTIME",
    "@DSTIMESTAMP",
    "@PLATFORM",
    "@CURRENTACTION",
    "@LENGTH",
    "@OMIT",
    "@KEEP",
    "@UPPER",
    "@LOWER",
    "@LEFT",
    "@RIGHT",
    "@SUBSTRING",
    "@REPLACE",
    "@REPLACEALL",
    "@LOCATE",
    "@TRIM",
    "@RTRIM",
    "@LTRIM",
    "@URLENCODE",
    "@HTML",
    "@RANDOM",
    "@ASSIGN",
    "@SET",
    "@TOTALROWS",
    "@MAXROWS",
    "@STARTROW",
    "@ABSROW",
    "@ASCII",
    "@CHAR",
    "@DSNUM",
    "MULTILINEHTML",
    "METAHTML",
    "@COLUMN",
    "@ARRAY",
    "@ARGNAMES",
    "@COLS",
    "/@COLS",
    "@COMMENT",
    "/@COMMENT",
    "@CONNECTIONS",
    "@COOKIENAMES",
    "@CURCOL",
    "@DEBUG",
    "/@DEBUG",
    "@DOCS",
    "@EXIT",
    "@EXPIRE",
    "@ISDATE",
    "@ISNUM",
    "@ISTIME",
    "@ISTIMESTAMP",
    "@JAVA",
    "/@JAVA",
    "@NEXTVAL",
    "@NUMCOLS",
    "@POSTARGNAMES",
    "@SCRIPT",
    "/@SCRIPT",
    "@SEARCHARGNAMES",
    "@VARINFO",
    "@VARNAMES",
    "@ELSEIF",
    "@ELSEIFEMPTY",
    "@ELSEIFEQUAL",
    "@SERVERSTATUS",
    "@URL",
    "@TIMER",
    "@REGEX",
    "@PURGE",
    "@TOKENIZE",
    "@TMPFILENAME",
    "@NEXT",
    "@PREV",
    "@ARG",
    "@FOR",
    "/@FOR",
    "@CIPHER",
    "@SQL",
    "@LITERAL",
    "@DUMPDEBUG",
    "@FORMAT",
    "@APPFILE",
    "@APPFILENAME",
    "@APPFILEPATH",
    "@TOGMT",
    "@SECSTODATE",
    "@SECSTOTIME",
    "@SECSTOTS",
    "JAVASCRIPT",
    "NONE",
    "SQL",
    "@SQ",
    "@DQ",
    "@BS",
    "@SORT",
    "@TRANSPOSE",
    "@UNION",
    "@INTERSECT",
    "@FILTER",
    "@MAP",
    "@PUSH",
    "@POP",
    "@CRLF",
    "@CRYPT",
};
constexpr const char* kRequestVariableNameTexts[] = {
    "HTTP_SEARCH_ARGS",
    "PATH_ARGS",
    "POST_ARGS",
    "METHOD",
    "CLIENT_ADDRESS",
    "FROM_USER",
    "USERNAME",
    "PASSWORD",
    "SERVER_NAME",
    "SERVER_PORT",
    "SCRIPT_NAME",
    "REFERER",
    "USER_AGENT",
    "CONTENT_TYPE",
    "CONTENT_LENGTH",
    "ACTION",
    "ACTION_PATH",
    "CLIENT_IP",
    "FULL_REQUEST",
    "HTTP_COOKIE",
    "PATH_TRANSLATED",
    "SERVER_DIRECTORY_PATH",
};
// Some rows are values, such as "true" (row 8) and "ForceOn" (row 44), and row 25 is a whole
// cookie header with its line end. The empty row 68 keeps "queryTimeout" at 69; being non-null, it
// is found like any other row and gives an empty text.
constexpr const char* kConfigVariableNameTexts[] = {
    "loggingLevel",
    "NoLogging",
    "LogLevel1",
    "LogLevel2",
    "LogLevel3",
    "LogLevel4",
    "logToResults",
    "true",
    "false",
    "dateFormat",
    "timeFormat",
    "timestampFormat",
    "maxSessions",
    "cache",
    "variableTimeout",
    "dataSourceLife",
    "httpHeader",
    "encodeResults",
    "userKey",
    "altuserKey",
    "results",
    "cacheSize",
    "itemBufferSize",
    "postArgFilter",
    "Set-Cookie: Velmo_UserReference=<@USERREFERENCE>; path=/\r\n",
    "decimalChar",
    "thousandsChar",
    "DBdecimalChar",
    "currencyChar",
    "APrefix",
    "ASuffix",
    "RPrefix",
    "RSuffix",
    "CPrefix",
    "CSuffix",
    "DefaultScope",
    "CDelim",
    "RDelim",
    "domainScopeKey",
    "stripChars",
    "resultSet",
    "debugMode",
    "AppFileSetting",
    "ForceOn",
    "ForceOff",
    "variableTimeoutTrigger",
    "javaScriptSwitch",
    "javaSwitch",
    "externalSwitch",
    "mailSwitch",
    "fileReadSwitch",
    "fileWriteSwitch",
    "fileDeleteSwitch",
    "passThroughSwitch",
    "docsSwitch",
    "mailServer",
    "mailPort",
    "mailDefaultFrom",
    "configPasswd",
    "persistentRestart",
    "startupUrl",
    "shutdownUrl",
    "startstopTimeout",
    "maxHeapSize",
    "crontabFile",
    "returnDepth",
    "maxActions",
    "",  // not used by this system
    "queryTimeout",
    "validHosts",
    "listenerPort",
    "enableVelmoUserDocs",
    "headerFile",
    "defaultErrorFile",
    "varCachePath",
    "LibraryPath",
    "timeoutHtml",
    "logDir",
    "pidFile",
    "threadPoolSize",
    "noSQLEncoding",
    "userAgent",
    "MonitorListenerPort",
    "monitorValidHosts",
    "monitorPassword",
};
constexpr const char* kAttributeNameTexts[] = {
    "ACTION",
    "CHARS",
    "ENCODING",
    "EXPR",
    "FORMAT",
    "FROM",
    "HIGH",
    "ITEM",
    "LENGTH",
    "LOW",
    "NAME",
    "NAME1",
    "NAME2",
    "NUM",
    "OFFSET",
    "PATH",
    "PRECISION",
    "RESOLVE",
    "SUBSTRING",
    "TARGET",
    "VALUE",
    "VALUE1",
    "VALUE2",
    "VALUES",
    "SCOPE",
    "SCOPE1",
    "SCOPE2",
    "ROWS",
    "COLS",
    "RDELIM",
    "CDELIM",
    "USERREF",
    "ATTRIBUTE",
    "APREFIX",
    "ASUFFIX",
    "RPREFIX",
    "RSUFFIX",
    "CPREFIX",
    "CSUFFIX",
    "NONE",
    "TYPE",
    "PUSH",
    "ARRAY",
    "STEP",
    "SEARCH",
    "POST",
    "IMAGE",
    "START",
    "STOP",
    "COOKIE",
    "CODE",
    "DATE",
    "DATE1",
    "DATE2",
    "DAYS",
    "FILE",
    "INFORMAT",
    "PART",
    "NUMCHARS",
    "STR",
    "FINDSTR",
    "REPLACESTR",
    "POSITION",
    "TIME",
    "TS",
    "LOCATION",
    "BASE",
    "BLOCK",
    "EXPIRES",
    "DOMAIN",
    "SECURE",
    "LITERAL",
    "LEVEL",
    "KEY",
    "ASTEXT",
    "TRUE",
    "FALSE",
    "USERAGENT",
    "COLUMN",
    "DIRECTION",
    "UNIQUE",
    "SECS",
    "CHAR",
};

// Has a resource number of its own, so it takes no index among the tag names.
constexpr const char* kReferenceTagTexts[] = {"@__REF"};

// Error class 0 is row 1, "Internal"; class 2 is row 3, "SQL".
constexpr const char* kErrorClassTexts[] = {"Internal", "External", "SQL", "DBMS", "JavaScript"};

// The counts catch a row added or dropped by mistake, and a missing comma that joins two literals
// into one. They do not notice rows that changed places.
static_assert(std::size(kTagNameTexts) == 162);
static_assert(std::size(kRequestVariableNameTexts) == 22);
static_assert(std::size(kConfigVariableNameTexts) == 85);
static_assert(std::size(kAttributeNameTexts) == 83);

struct Resource {
  int32_t number;
  std::span<const char* const> texts;  // index 1 first; null where a row does not exist
};

// Each number may stand here once, since the search ends at the first entry that carries it. The
// order of the entries does not matter.
constexpr std::array kResources{
    Resource{kMemoryLowWarning, kMemoryLowTexts},
    Resource{kDefaultOracleUser, kOracleUserTexts},
    Resource{kDalTexts, kDalTextRows},
    Resource{kRequestVariableNames, kRequestVariableNameTexts},
    Resource{kTagNames, kTagNameTexts},
    Resource{kConfigVariableNames, kConfigVariableNameTexts},
    Resource{kAttributeNames, kAttributeNameTexts},
    Resource{kReferenceTagName, kReferenceTagTexts},
    Resource{kErrorClassNames, kErrorClassTexts},
};

// A template, stored with its tags unexpanded. The second error number and the second message
// stand in the else part of a comparison with 0 and with the empty string, so the template leaves
// them out when they say nothing.
constexpr const char kErrorPage[] =
    "<h3>Error</h3>\n"
    "An error occurred while processing your request:<p>\n"
    "\n"
    "<@ERRORS>\n"
    "Position: <b><@ERROR position></b><br>\n"
    "Class: <b><@ERROR class></b><br>\n"
    "Main Error Number: <b><@ERROR number1></b><br>\n"
    "<@ifequal <@ERROR number2> 0>\n"
    "<@else>\n"
    "Secondary Error Number: <b><@ERROR number2></b><br>\n"
    "</@ifequal><p>\n"
    "<i>\n"
    "<@ERROR message1><br>\n"
    "<@ifequal <@ERROR message2> \"\">\n"
    "<@else><@ERROR message2><br>\n"
    "</@ifequal><p>\n"
    "</i>\n"
    "</@ERRORS>";

// The notice page opens every application file; its bytes are part of the file format.
constexpr const char kNoticePageText[] =
    "<HTML>\n"
    "<HEAD>\n"
    "<TITLE>Error - Not a viewable document</TITLE>\n"
    "</HEAD>\n"
    "<BODY>\t\n"
    "<H2>This is a Velmo application file.</H2>\n"
    "\tIt is usable only by the Velmo Application Server.\n"
    "<P>\n"
    "\tYou are probably seeing this message for one of the following reasons:<BR>\n"
    "\t<UL>\n"
    "\t<LI><B>You are trying to load the application file directly instead of specifying it as a "
    "path argument to Velmo.</B><br> Use the correct URL syntax.\n"
    "\t<LI><B>You are using the <@INCLUDE> tag to include it in result HTML.</B><br>\n"
    "You cannot do that because this is not an HTML document.\n"
    "\t<LI><B>(Macintosh only) Your WebSTAR action for Velmo is set up incorrectly.</B><br> "
    "Consult your WebSTAR documentation.\n"
    "\t</UL>\n"
    "</BODY>\n"
    "</HTML>\n"
    "\t<!--\n";
// sizeof counts the closing NUL, which is not part of the page, hence the minus one. An edit that
// changes the length stops the build; one that keeps it passes.
static_assert(sizeof(kNoticePageText) - 1 == 696);
static_assert(sizeof(kErrorPage) - 1 == 419);

constexpr const char kTimedOutPageText[] =
    "<HTML><HEAD><TITLE>Request Timed Out</TITLE></HEAD><BODY><H3>Request Timed Out</H3>Your "
    "request could not be completed within the time allowed by the application server.</BODY>"
    "</HTML>";

// A whole text under a two-part key; type and number must both match.
struct Page {
  FourCC type;
  int32_t number;
  const char* text;
};

// The last row holds header lines, not a page; its line ends are written as tags, unlike the
// newlines inside the HTML texts.
constexpr std::array kPages{
    Page{kPageTypeHtml, kDefaultErrorPage, kErrorPage},
    Page{kPageTypeHtml, kNoticePage, kNoticePageText},
    Page{kPageTypeHtml, kTimedOutPage, kTimedOutPageText},
    Page{kPageTypeHttp, kDefaultHttpHeader,
         "Content-Type: text/html<@CRLF><@SETCOOKIES><@USERREFERENCECOOKIE><@CRLF>"},
};
// clang-format on

}  // namespace

// Finds the table by number, then the row by position. The pointer handed out leads to a literal,
// so it stays valid for the whole run and must not be freed. A null text merely asks whether the
// row exists. Number 13000 with index 3 reads texts[2], "SQL"; 10001 with index 1 meets the null
// row and misses.
bool GetStringResource(int resourceNumber, int index, const char** text) {
  for (const Resource& resource : kResources) {
    if (resource.number != resourceNumber) continue;
    // Testing the signed index first keeps zero and negative values away from the cast, which
    // would turn -1 into a huge size.
    if (index >= 1 && static_cast<size_t>(index) <= resource.texts.size() &&
        resource.texts[index - 1] != nullptr) {
      if (text != nullptr) *text = resource.texts[index - 1];
      return true;
    }
    // The number matched but the row does not exist; no other table can have it.
    break;
  }
  LogLine("RESOURCE", "Failed to get string resource (resID = %d, index = %d)", resourceNumber,
          index);
  return false;
}

// Type and number together pick one text, so there is no index. Type http with number 0 misses,
// although html has a page 0.
bool GetTypedStringResource(FourCC type, int number, const char** text) {
  for (const Page& page : kPages) {
    if (page.type == type && page.number == number) {
      if (text != nullptr) *text = page.text;
      return true;
    }
  }
  LogLine("RESOURCE", "Failed to get string resource resType = %d, resID = %d",
          static_cast<int32_t>(type.Value()), number);
  return false;
}

// A miss passes null, which AssignString takes as empty. A row that is found but empty, such as
// row 2 of the DAL texts, ends the same way, so a caller who must tell them apart needs
// GetStringResource.
void LoadStringResource(int resourceNumber, int index, CText& out) {
  const char* text = nullptr;
  out.AssignString(GetStringResource(resourceNumber, index, &text) ? text : nullptr);
}

// The text is copied as stored, with its tags still in it.
void LoadTypedStringResource(FourCC type, int number, CText& out) {
  const char* text = nullptr;
  out.AssignString(GetTypedStringResource(type, number, &text) ? text : nullptr);
}

}  // namespace velmo
