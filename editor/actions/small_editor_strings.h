/*
 * Names the text ids that the condition, loop, branch, script, mail, file and external editors
 * share. An editor passes one of these constants to SmallEditorString, which looks up the text. A
 * new text needs both a constant here and a row in the table behind that function, since neither
 * makes the other.
 */
#pragma once

#include <QString>

#include "editor/framework/strings.h"

namespace velmo {

// The texts of the condition, loop, branch, script, mail, file and external editors.
namespace sml {
// If and Else if each have two labels, one for the list of conditions and one for the typed
// expression, so a view that switches between the two must change its label as well.
inline constexpr Str kIfLabel{4128};
inline constexpr Str kIfExpressionLabel{4129};
inline constexpr Str kElseIfLabel{4130};
inline constexpr Str kElseIfExpressionLabel{4131};
inline constexpr Str kBasic{4132};
inline constexpr Str kAdvanced{4133};
// The three ids from here on are not in the order of their numbers: 64054 comes before 64052 and
// 64053.
inline constexpr Str kLoseExpression{64054};
inline constexpr Str kIncrementBy{64052};
inline constexpr Str kDecrementBy{64053};
inline constexpr Str kOtherFile{64045};
inline constexpr Str kCurrentFile{64046};
inline constexpr Str kLookForFile{64047};
inline constexpr Str kDestinationMissing{64048};
inline constexpr Str kNoMoreCharacters{61332};
// Our own.
inline constexpr Str kAction{65800};
// The short words are texts of their own, without a shortcut letter, apart from the labels above.
// Their numbers lie above 65535, so an id does not fit in 16 bits and must not be cut down to
// them.
inline constexpr Str kIf{65801};
inline constexpr Str kElseIf{65802};
inline constexpr Str kElse{65803};
inline constexpr Str kWhileLabel{65804};
inline constexpr Str kWhileExpressionLabel{65805};
inline constexpr Str kRepeatFor{65806};
inline constexpr Str kCounterVariable{65807};
inline constexpr Str kStartValue{65808};
inline constexpr Str kCount{65809};
inline constexpr Str kUp{65810};
inline constexpr Str kDown{65811};
// The end value of a counting loop; the mail editor's recipients have kToRecipients, though both
// read the same today.
inline constexpr Str kTo{65812};
inline constexpr Str kScriptScope{65813};
inline constexpr Str kScopeLocal{65814};
inline constexpr Str kScopeImmediate{65815};
inline constexpr Str kScript{65816};
inline constexpr Str kFrom{65817};
inline constexpr Str kToRecipients{65818};
inline constexpr Str kCc{65819};
inline constexpr Str kBcc{65820};
inline constexpr Str kSubject{65821};
inline constexpr Str kMessage{65822};
inline constexpr Str kFileOperation{65823};
inline constexpr Str kRead{65824};
inline constexpr Str kWrite{65825};
// Not the same number as the kDelete of the Search editor, which is 65462; the namespace tells
// them apart.
inline constexpr Str kDelete{65826};
inline constexpr Str kFile{65827};
inline constexpr Str kTemporaryFile{65828};
inline constexpr Str kEntireFile{65829};
inline constexpr Str kFirst{65830};
inline constexpr Str kLast{65831};
inline constexpr Str kBytes{65832};
inline constexpr Str kBytesOfTheFile{65833};
inline constexpr Str kThrough{65834};
inline constexpr Str kOfFile{65835};
inline constexpr Str kReadVariable{65836};
inline constexpr Str kDataToWrite{65837};
inline constexpr Str kIfFileExists{65838};
inline constexpr Str kAppend{65839};
inline constexpr Str kOverwrite{65840};
inline constexpr Str kGenerateError{65841};
inline constexpr Str kFileAttributes{65842};
inline constexpr Str kMacOnly{65843};
inline constexpr Str kType{65844};
inline constexpr Str kCreator{65845};
inline constexpr Str kFileNameVariable{65846};
// Kept apart from kType, which labels the file attributes, though the two texts are equal.
inline constexpr Str kExternalType{65847};
inline constexpr Str kTypeDll{65848};
inline constexpr Str kTypeAppleEvent{65849};
inline constexpr Str kTypeCommandLine{65850};
inline constexpr Str kTypeJava{65851};
inline constexpr Str kDll{65852};
inline constexpr Str kParameters{65853};
inline constexpr Str kCommand{65854};
inline constexpr Str kEnvironment{65855};
inline constexpr Str kTargetApplication{65856};
inline constexpr Str kEventClass{65857};
inline constexpr Str kEventCode{65858};
inline constexpr Str kJavaServer{65859};
inline constexpr Str kPort{65860};
inline constexpr Str kJavaClass{65861};
inline constexpr Str kJavaBean{65862};
inline constexpr Str kPath{65863};
inline constexpr Str kArguments{65864};
// The two column headers break the run of numbers, and Num has the higher one: 63687 against
// 63686.
inline constexpr Str kHeaderNum{63687};
inline constexpr Str kHeaderKeyword{63686};
inline constexpr Str kApplicationFile{65865};
inline constexpr Str kServerPath{65866};
inline constexpr Str kSameAsThisFile{65867};
inline constexpr Str kOtherPath{65868};
inline constexpr Str kReturnAfterBranch{65869};
// The last of a run without gaps that starts with kAction at 65800.
inline constexpr Str kActionTree{65870};
}  // namespace sml

// The text of an id, the action editors' tables added on first use.
QString SmallEditorString(Str id);

}  // namespace velmo
