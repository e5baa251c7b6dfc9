/*
 * Holds the English texts of the small action editors and hands them out by id. The first call of
 * SmallEditorString adds the table to the program's strings, and that call and each later one then
 * look the id up with LoadString. The editors therefore need no setup step of their own, but they
 * must ask through this function, since a lookup made before its first call would not find the
 * table added.
 */
#include "editor/actions/small_editor_strings.h"

#include "editor/actions/action_strings.h"

namespace velmo {
namespace {

// Pairs each id of sml with its text. The rows are not in the order of the numbers: 4133 is
// followed by 64054 and then 64052, so nothing may rely on a sorted table. An ampersand marks the
// shortcut letter in Qt, as the M in "Incre&ment By:", and a new letter must not clash with
// another in the same window. A %s is part of the stored text, and the code that shows the message
// has to fill it. Some texts stand under two ids, such as "&To:" for the loop and for the mail, so
// that one can change without the other.
constexpr StringEntry kSmallEditorStrings[] = {
    {sml::kIfLabel, "&If the following evaluate to true..."},
    {sml::kIfExpressionLabel, "If the following e&xpression evaluates to true..."},
    {sml::kElseIfLabel, "Else &if the following evaluate to true..."},
    {sml::kElseIfExpressionLabel, "Else if the following e&xpression evaluates to true..."},
    {sml::kBasic, "&Basic <<"},
    {sml::kAdvanced, "&Advanced >>"},
    {sml::kLoseExpression,
     "The changes you made to the expression will be lost if you switch back to the Basic "
     "view. Are you sure you want to continue?"},
    {sml::kIncrementBy, "Incre&ment By:"},
    {sml::kDecrementBy, "Decre&ment By:"},
    {sml::kOtherFile, "Other..."},
    {sml::kCurrentFile, "(Current)"},
    {sml::kLookForFile,
     "This action's destination application file, %s, cannot be found. Do you want to look for "
     "it now?"},
    {sml::kDestinationMissing,
     "The destination action, %s, cannot be found in the application file. Please select a new "
     "destination."},
    {sml::kNoMoreCharacters, "Cannot add any more characters here."},
    {sml::kAction, "A&ction:"},
    {sml::kIf, "If"},
    {sml::kElseIf, "Else if"},
    {sml::kElse, "Else"},
    {sml::kWhileLabel, "&Repeat the contained actions while the following is true:"},
    {sml::kWhileExpressionLabel,
     "Repeat the contained actions while the following e&xpression is true:"},
    {sml::kRepeatFor, "Repeat the contained actions for"},
    {sml::kCounterVariable, "Counter &Variable (local):"},
    {sml::kStartValue, "&Start Value:"},
    {sml::kCount, "&Count:"},
    {sml::kUp, "Up"},
    {sml::kDown, "Down"},
    {sml::kTo, "&To:"},
    {sml::kScriptScope, "JavaScript object and variable sc&ope:"},
    {sml::kScopeLocal, "Local"},
    {sml::kScopeImmediate, "Immediate"},
    {sml::kScript, "JavaScript sc&ript:"},
    {sml::kFrom, "&From:"},
    {sml::kToRecipients, "&To:"},
    {sml::kCc, "&Cc:"},
    {sml::kBcc, "&Bcc:"},
    {sml::kSubject, "&Subject:"},
    {sml::kMessage, "&Message:"},
    {sml::kFileOperation, "File &Operation:"},
    {sml::kRead, "Read"},
    {sml::kWrite, "Write"},
    {sml::kDelete, "Delete"},
    {sml::kFile, "Fil&e:"},
    {sml::kTemporaryFile, "Temporary File"},
    {sml::kEntireFile, "E&ntire file"},
    {sml::kFirst, "Fir&st"},
    {sml::kLast, "&Last"},
    {sml::kBytes, "&Bytes"},
    {sml::kBytesOfTheFile, "bytes of the file"},
    {sml::kThrough, "throu&gh"},
    {sml::kOfFile, "of file"},
    {sml::kReadVariable, "Store data in local &variable:"},
    {sml::kDataToWrite, "Data to wr&ite:"},
    {sml::kIfFileExists, "If file exists"},
    {sml::kAppend, "A&ppend to it"},
    {sml::kOverwrite, "Ove&rwrite it"},
    {sml::kGenerateError, "&Generate an error"},
    {sml::kFileAttributes, "File Attributes"},
    {sml::kMacOnly, "Used by Mac OS servers only."},
    {sml::kType, "&Type:"},
    {sml::kCreator, "&Creator:"},
    {sml::kFileNameVariable, "Store file name in local &variable:"},
    {sml::kExternalType, "&Type:"},
    {sml::kTypeDll, "DLL (Windows)"},
    {sml::kTypeAppleEvent, "Apple Event (Mac OS)"},
    {sml::kTypeCommandLine, "Command Line (Windows and UNIX)"},
    {sml::kTypeJava, "Java"},
    {sml::kDll, "D&LL:"},
    {sml::kParameters, "&Parameters:"},
    {sml::kCommand, "&Command:"},
    {sml::kEnvironment, "&Environment Variables:"},
    {sml::kTargetApplication, "Target &Application:"},
    {sml::kEventClass, "Event &Class Code:"},
    {sml::kEventCode, "&Event Code:"},
    {sml::kJavaServer, "Java &Server: "},
    {sml::kPort, "P&ort :"},
    {sml::kJavaClass, "Java &Class"},
    {sml::kJavaBean, "Java &Bean"},
    {sml::kPath, "&Path: "},
    {sml::kArguments, "&Arguments:"},
    {sml::kHeaderNum, "Num"},
    {sml::kHeaderKeyword, "Keyword"},
    {sml::kApplicationFile, "A&pplication File:"},
    {sml::kServerPath, "File path on server"},
    {sml::kSameAsThisFile, "&Same as this file's"},
    {sml::kOtherPath, "&Other:"},
    {sml::kReturnAfterBranch, "&Return to next action after branch"},
    {sml::kActionTree, "A&ction:"},
};

}  // namespace

// Returns the text as stored, with its ampersands and any %s still in it.
QString SmallEditorString(Str id) {
  // A static local is initialized once, on the first call, and C++ makes other threads wait for
  // it, so the table is added a single time however many labels are built. The ActionString call
  // is made for its effect alone, as its result is dropped, and it runs before this table is
  // added.
  static const bool added = [] {
    (void)ActionString(act::kAppName);
    // The array lives as long as the program, so its entries stay valid after this call.
    AddStrings(kSmallEditorStrings);
    // The value carries no meaning; the static needs something to hold so that the lambda runs
    // once.
    return true;
  }();
  (void)added;
  // Reached only after the static above is set, so the ids of sml are known by now.
  return LoadString(id);
}

}  // namespace velmo
