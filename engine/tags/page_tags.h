#pragma once

#include "engine/tags/tag_handler.h"

namespace velmo {

// The request, response and page tags: included files, the results text, the running file and
// action, the server program, the user reference and the cookie headers, the first error, debug
// blocks and comments, the server's version and platform, and the documentation of an application
// file. INCLUDE, DUMPDEBUG and DEBUG decline in a loop's pre-pass (DEBUG's body holds the row's
// tags); the others are evaluated there.

TagHandlerFunction HandleInclude;                // <@INCLUDE FILE LITERAL=>
TagHandlerFunction HandleResults;                // <@RESULTS>
TagHandlerFunction HandlePurgeResults;           // <@PURGERESULTS>: empties the results text
TagHandlerFunction HandleAppFile;                // <@APPFILE>: the file as requested
TagHandlerFunction HandleAppFilePath;            // <@APPFILEPATH>: its directory
TagHandlerFunction HandleAppFileName;            // <@APPFILENAME>: the file without its path
TagHandlerFunction HandleCurrentAction;          // <@CURRENTACTION>: the running action's name
TagHandlerFunction HandleCgi;                    // <@CGI>
TagHandlerFunction HandleCgiName;                // <@CGINAME>
TagHandlerFunction HandleCgiPath;                // <@CGIPATH>
TagHandlerFunction HandleUserReference;          // <@USERREFERENCE>
TagHandlerFunction HandleUserReferenceArgument;  // <@USERREFERENCEARGUMENT>: "_UserReference=..."
TagHandlerFunction HandleUserReferenceCookie;    // <@USERREFERENCECOOKIE>: its Set-Cookie line
TagHandlerFunction HandleSetCookies;             // <@SETCOOKIES>: the changed cookies' headers
TagHandlerFunction HandleError;                  // <@ERROR PART>: a part of the first error
TagHandlerFunction HandleErrors;                 // <@ERRORS>: a fixed text
TagHandlerFunction HandleHtml;                   // <@HTML>: a fixed text
TagHandlerFunction HandleVersion;                // <@VERSION>
TagHandlerFunction HandlePlatform;               // <@PLATFORM>
TagHandlerFunction HandleDebug;                  // <@DEBUG>...</@DEBUG>: the body while debugging
TagHandlerFunction HandleDumpDebug;              // <@DUMPDEBUG VALUE LEVEL=>: a line of the log
TagHandlerFunction HandleComment;                // <@COMMENT>...</@COMMENT>: nothing
TagHandlerFunction HandleDocs;                   // <@DOCS FILE>: an application file described

// A cookie value as a Set-Cookie header may carry it: control bytes, DEL, ';' and '%' as "%XX",
// which the cookie reader decodes.
std::string EncodeCookieValue(std::string_view value);

}  // namespace velmo
