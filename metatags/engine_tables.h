#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "core/error_table.h"
#include "core/text.h"
#include "core/text_fixed.h"

namespace velmo {

// The tag table: the index of a name in g_tagNames, which is also the index of its handler in the
// The request-variable names: indexes of g_requestVariableNames.uest engine. Names without '@' are
// words of the language (keywords and attribute values) in the same index space.
enum class TagId : int {
  Form = 0,
  Col = 1,                      // @COL
  Var = 2,                      // @VAR
  CgiParam = 3,                 // @CGIPARAM
  NumRows = 4,                  // @NUMROWS
  CurRow = 5,                   // @CURROW
  SearchArg = 6,                // @SEARCHARG
  PostArg = 7,                  // @POSTARG
  Errors = 8,                   // @ERRORS
  CloseErrors = 9,              // /@ERRORS
  Error = 10,                   // @ERROR
  WordClass = 11,               // CLASS
  WordAppFileName = 12,         // APPFILENAME
  WordAppFilePath = 13,         // APPFILEPATH
  WordPosition = 14,            // POSITION
  WordNumber1 = 15,             // NUMBER1
  WordNumber2 = 16,             // NUMBER2
  WordMessage1 = 17,            // MESSAGE1
  WordMessage2 = 18,            // MESSAGE2
  WordZero = 19,                // 0
  WordHtml = 20,                // HTML
  WordUrl = 21,                 // URL
  WordMultiline = 22,           // MULTILINE
  If = 23,                      // @IF
  IfEqual = 24,                 // @IFEQUAL
  IfEmpty = 25,                 // @IFEMPTY
  Else = 26,                    // @ELSE
  CloseIf = 27,                 // /@IF
  EndIf = 28,                   // @ENDIF
  CloseIfEqual = 29,            // /@IFEQUAL
  Include = 30,                 // @INCLUDE
  Results = 31,                 // @RESULTS
  PurgeResults = 32,            // @PURGERESULTS
  CurrentDate = 33,             // @CURRENTDATE
  CurrentTime = 34,             // @CURRENTTIME
  CurrentTimestamp = 35,        // @CURRENTTIMESTAMP
  DateDiff = 36,                // @DATEDIFF
  Days = 37,                    // @DAYS
  DateToSecs = 38,              // @DATETOSECS
  TimeToSecs = 39,              // @TIMETOSECS
  TsToSecs = 40,                // @TSTOSECS
  Rows = 41,                    // @ROWS
  CloseRows = 42,               // /@ROWS
  ActionResult = 43,            // @ACTIONRESULT
  CgiPath = 44,                 // @CGIPATH
  CgiName = 45,                 // @CGINAME
  Cgi = 46,                     // @CGI
  UserReference = 47,           // @USERREFERENCE
  SetCookies = 48,              // @SETCOOKIES
  WordVelmoUserReference = 49,  // Velmo_UserReference
  WordUserReference = 50,       // _UserReference
  UserReferenceArgument = 51,   // @USERREFERENCEARGUMENT
  UserReferenceCookie = 52,     // @USERREFERENCECOOKIE
  Calc = 53,                    // @CALC
  Version = 54,                 // @VERSION
  Dbms = 55,                    // @DBMS
  DsType = 56,                  // @DSTYPE
  DsDate = 57,                  // @DSDATE
  DsTime = 58,                  // @DSTIME
  DsTimestamp = 59,             // @DSTIMESTAMP
  Platform = 60,                // @PLATFORM
  CurrentAction = 61,           // @CURRENTACTION
  Length = 62,                  // @LENGTH
  Omit = 63,                    // @OMIT
  Keep = 64,                    // @KEEP
  Upper = 65,                   // @UPPER
  Lower = 66,                   // @LOWER
  Left = 67,                    // @LEFT
  Right = 68,                   // @RIGHT
  Substring = 69,               // @SUBSTRING
  Replace = 70,                 // @REPLACE
  ReplaceAll = 71,              // @REPLACEALL
  Locate = 72,                  // @LOCATE
  Trim = 73,                    // @TRIM
  RTrim = 74,                   // @RTRIM
  LTrim = 75,                   // @LTRIM
  UrlEncode = 76,               // @URLENCODE
  Html = 77,                    // @HTML
  Random = 78,                  // @RANDOM
  Assign = 79,                  // @ASSIGN
  Set = 80,                     // @SET
  TotalRows = 81,               // @TOTALROWS
  MaxRows = 82,                 // @MAXROWS
  StartRow = 83,                // @STARTROW
  AbsRow = 84,                  // @ABSROW
  Ascii = 85,                   // @ASCII
  Char = 86,                    // @CHAR
  DsNum = 87,                   // @DSNUM
  WordMultilineHtml = 88,       // MULTILINEHTML
  WordMetaHtml = 89,            // METAHTML
  Column = 90,                  // @COLUMN
  Array = 91,                   // @ARRAY
  ArgNames = 92,                // @ARGNAMES
  Cols = 93,                    // @COLS
  CloseCols = 94,               // /@COLS
  Comment = 95,                 // @COMMENT
  CloseComment = 96,            // /@COMMENT
  Connections = 97,             // @CONNECTIONS
  CookieNames = 98,             // @COOKIENAMES
  CurCol = 99,                  // @CURCOL
  Debug = 100,                  // @DEBUG
  CloseDebug = 101,             // /@DEBUG
  Docs = 102,                   // @DOCS
  Exit = 103,                   // @EXIT
  Expire = 104,                 // @EXPIRE
  IsDate = 105,                 // @ISDATE
  IsNum = 106,                  // @ISNUM
  IsTime = 107,                 // @ISTIME
  IsTimestamp = 108,            // @ISTIMESTAMP
  Java = 109,                   // @JAVA
  CloseJava = 110,              // /@JAVA
  NextVal = 111,                // @NEXTVAL
  NumCols = 112,                // @NUMCOLS
  PostArgNames = 113,           // @POSTARGNAMES
  Script = 114,                 // @SCRIPT
  CloseScript = 115,            // /@SCRIPT
  SearchArgNames = 116,         // @SEARCHARGNAMES
  VarInfo = 117,                // @VARINFO
  VarNames = 118,               // @VARNAMES
  ElseIf = 119,                 // @ELSEIF
  ElseIfEmpty = 120,            // @ELSEIFEMPTY
  ElseIfEqual = 121,            // @ELSEIFEQUAL
  ServerStatus = 122,           // @SERVERSTATUS
  Url = 123,                    // @URL
  Timer = 124,                  // @TIMER
  Regex = 125,                  // @REGEX
  Purge = 126,                  // @PURGE
  Tokenize = 127,               // @TOKENIZE
  TmpFileName = 128,            // @TMPFILENAME
  NextPage = 129,               // @NEXT
  PrevPage = 130,               // @PREV
  Arg = 131,                    // @ARG
  For = 132,                    // @FOR
  CloseFor = 133,               // /@FOR
  Cipher = 134,                 // @CIPHER
  Sql = 135,                    // @SQL
  Literal = 136,                // @LITERAL
  DumpDebug = 137,              // @DUMPDEBUG
  Format = 138,                 // @FORMAT
  AppFile = 139,                // @APPFILE
  AppFileName = 140,            // @APPFILENAME
  AppFilePath = 141,            // @APPFILEPATH
  ToGmt = 142,                  // @TOGMT
  SecsToDate = 143,             // @SECSTODATE
  SecsToTime = 144,             // @SECSTOTIME
  SecsToTs = 145,               // @SECSTOTS
  WordJavaScript = 146,         // JAVASCRIPT
  WordNone = 147,               // NONE
  WordSql = 148,                // SQL
  Sq = 149,                     // @SQ
  Dq = 150,                     // @DQ
  Bs = 151,                     // @BS
  Sort = 152,                   // @SORT
  Transpose = 153,              // @TRANSPOSE
  Union = 154,                  // @UNION
  Intersect = 155,              // @INTERSECT
  Filter = 156,                 // @FILTER
  Map = 157,                    // @MAP
  Push = 158,                   // @PUSH
  Pop = 159,                    // @POP
  CrLf = 160,                   // @CRLF
  Crypt = 161,                  // @CRYPT
};

// The attribute names of the tags: indexes of g_attributeNames.
enum class AttributeId : int {
  Action = 0,
  Chars = 1,
  Encoding = 2,
  Expr = 3,
  Format = 4,
  From = 5,
  High = 6,
  Item = 7,
  Length = 8,
  Low = 9,
  Name = 10,
  Name1 = 11,
  Name2 = 12,
  Num = 13,
  Offset = 14,
  Path = 15,
  Precision = 16,
  Resolve = 17,
  Substring = 18,
  Target = 19,
  Value = 20,
  Value1 = 21,
  Value2 = 22,
  Values = 23,
  Scope = 24,
  Scope1 = 25,
  Scope2 = 26,
  Rows = 27,
  Cols = 28,
  RDelim = 29,
  CDelim = 30,
  UserRef = 31,
  Attribute = 32,
  APrefix = 33,
  ASuffix = 34,
  RPrefix = 35,
  RSuffix = 36,
  CPrefix = 37,
  CSuffix = 38,
  None = 39,
  Type = 40,
  Push = 41,
  Array = 42,
  Step = 43,
  Search = 44,
  Post = 45,
  Image = 46,
  Start = 47,
  Stop = 48,
  Cookie = 49,
  Code = 50,
  Date = 51,
  Date1 = 52,
  Date2 = 53,
  Days = 54,
  File = 55,
  InFormat = 56,
  Part = 57,
  NumChars = 58,
  Str = 59,
  FindStr = 60,
  ReplaceStr = 61,
  Position = 62,
  Time = 63,
  Ts = 64,
  Location = 65,
  Base = 66,
  Block = 67,
  Expires = 68,
  Domain = 69,
  Secure = 70,
  Literal = 71,
  Level = 72,
  Key = 73,
  AsText = 74,
  True = 75,
  False = 76,
  UserAgent = 77,
  Column = 78,
  Direction = 79,
  Unique = 80,
  Secs = 81,
  Char = 82,
};

// The configuration-variable names and the words of their values: indexes of
// g_configVariableNames.
enum class ConfigVariableId : int {
  LoggingLevel = 0,
  NoLogging = 1,
  LogLevel1 = 2,
  LogLevel2 = 3,
  LogLevel3 = 4,
  LogLevel4 = 5,
  LogToResults = 6,
  True = 7,
  False = 8,
  DateFormat = 9,
  TimeFormat = 10,
  TimestampFormat = 11,
  MaxSessions = 12,
  Cache = 13,
  VariableTimeout = 14,
  DataSourceLife = 15,
  HttpHeader = 16,
  EncodeResults = 17,
  UserKey = 18,
  AltUserKey = 19,
  Results = 20,
  CacheSize = 21,
  ItemBufferSize = 22,
  PostArgFilter = 23,
  DefaultHttpHeader = 24,  // the default httpHeader value, a Set-Cookie line
  DecimalChar = 25,
  ThousandsChar = 26,
  DbDecimalChar = 27,
  CurrencyChar = 28,
  APrefix = 29,
  ASuffix = 30,
  RPrefix = 31,
  RSuffix = 32,
  CPrefix = 33,
  CSuffix = 34,
  DefaultScope = 35,
  CDelim = 36,
  RDelim = 37,
  DomainScopeKey = 38,
  StripChars = 39,
  ResultSet = 40,
  DebugMode = 41,
  AppFileSetting = 42,
  ForceOn = 43,
  ForceOff = 44,
  VariableTimeoutTrigger = 45,
  JavaScriptSwitch = 46,
  JavaSwitch = 47,
  ExternalSwitch = 48,
  MailSwitch = 49,
  FileReadSwitch = 50,
  FileWriteSwitch = 51,
  FileDeleteSwitch = 52,
  PassThroughSwitch = 53,
  DocsSwitch = 54,
  MailServer = 55,
  MailPort = 56,
  MailDefaultFrom = 57,
  ConfigPasswd = 58,
  PersistentRestart = 59,
  StartupUrl = 60,
  ShutdownUrl = 61,
  StartStopTimeout = 62,
  MaxHeapSize = 63,
  CrontabFile = 64,
  ReturnDepth = 65,
  MaxActions = 66,
  Unused = 67,  // an empty text, which no name matches
  QueryTimeout = 68,
  ValidHosts = 69,
  ListenerPort = 70,
  EnableVelmoUserDocs = 71,
  HeaderFile = 72,
  DefaultErrorFile = 73,
  VarCachePath = 74,
  LibraryPath = 75,
  TimeoutHtml = 76,
  LogDir = 77,
  PidFile = 78,
  ThreadPoolSize = 79,
  NoSqlEncoding = 80,
  UserAgent = 81,
  MonitorListenerPort = 82,
  MonitorValidHosts = 83,
  MonitorPassword = 84,
};

// The request-variable names: indexes of g_requestVariableNames.
enum class RequestVariableId : int {
  HttpSearchArgs = 0,
  PathArgs = 1,
  PostArgs = 2,
  Method = 3,
  ClientAddress = 4,
  FromUser = 5,
  Username = 6,
  Password = 7,
  ServerName = 8,
  ServerPort = 9,
  ScriptName = 10,
  Referer = 11,
  UserAgent = 12,
  ContentType = 13,
  ContentLength = 14,
  Action = 15,
  ActionPath = 16,
  ClientIp = 17,
  FullRequest = 18,
  HttpCookie = 19,
  PathTranslated = 20,
  ServerDirectoryPath = 21,
};

inline constexpr int kTagNameCount = 162;
inline constexpr int kRequestVariableNameCount = 22;
inline constexpr int kErrorClassNameCount = 5;
inline constexpr int kConfigVariableNameCount = 85;
inline constexpr int kAttributeNameCount = 83;
inline constexpr int kMonthCount = 12;

// The engine's process-wide name tables, copied from the built-in string tables by
// InitEngineTables at start-up. Every slot is null before it and after FreeEngineTables; in
// between the tables are only read, from any thread.
extern std::array<std::unique_ptr<CText>, kTagNameCount> g_tagNames;
extern std::array<std::unique_ptr<CText>, kRequestVariableNameCount> g_requestVariableNames;
// Indexed by ErrorClass.
extern std::array<std::unique_ptr<CText>, kErrorClassNameCount> g_errorClassNames;
extern std::array<std::unique_ptr<CText>, kConfigVariableNameCount> g_configVariableNames;
extern std::array<std::unique_ptr<CText>, kAttributeNameCount> g_attributeNames;
// "@__REF": the tag name of the references that stand for an array value inside a text.
extern std::unique_ptr<CText> g_referenceTagName;
// The month names and the PM text of the "C" locale ("Jan", "January", "PM"), whatever locale
// the process runs in. The date library has its own names and does not use these.
extern std::array<std::unique_ptr<CText31>, kMonthCount> g_shortMonthNames;
extern std::array<std::unique_ptr<CText31>, kMonthCount> g_longMonthNames;
extern std::unique_ptr<CText31> g_pmText;

// Fills the name tables and builds the tag trie (tag_trie.h). Called once, at the end of the
// application's start-up; a second call rebuilds them.
void InitEngineTables();
// Deletes the texts of the name tables and clears their slots. The trie lives on until the
// process ends.
void FreeEngineTables();

// The names by id, from the loaded tables: an empty text before InitEngineTables.
const CText& TagName(TagId id);
const CText& AttributeName(AttributeId id);
const CText& ConfigVariableName(ConfigVariableId id);
const CText& RequestVariableName(RequestVariableId id);
const CText& ErrorClassName(ErrorClass errorClass);

// The tag table's own text of a name, available before InitEngineTables.
std::string_view TagNameText(TagId id);

// The configuration variable or value word of that name, ignoring case. The unused row matches
// nothing, the empty name included.
std::optional<ConfigVariableId> FindConfigVariable(std::string_view name);

}  // namespace velmo
