/*
 * Gives the texts of the application-file windows to the string table, each paired with its id.
 * Code then looks a text up by id and fills %1 and %2 itself, as CHTMLWindow::Title does with
 * QString::arg. AddAppFileStrings has to run before the first lookup of one of these ids; the
 * CHTMLWindow constructor calls it at the start of its body.
 */
#include "editor/appfile/appfile_strings.h"

#include <array>

namespace velmo {

// Each id of the header has one row here, and the rows are not sorted by id. A new text needs both
// its constant in the header and its row here.
void AddAppFileStrings() {
  // The array takes its length and element type from the rows, so each row must name StringEntry
  // and no count has to be kept in step. Being static, the table stays in memory for the whole
  // run.
  static constexpr std::array kTexts{
      StringEntry{kStrDeleteActions, "Are you sure you want to delete the selected action(s)?"},
      StringEntry{kStrBranchDestination,
                  "Couldn't delete the selected action \"%1\" because this action is the "
                  "destination of a branch action \"%2\"."},
      StringEntry{kStrUnknownFormat, "Velmo Editor does not understand the format of this file."},
      StringEntry{kStrRunOnlyFile,
                  "This file is a \"Run-Only\" application file\nand can not be edited using "
                  "Velmo Editor."},
      StringEntry{kStrNoAccess,
                  "Could not save \"%1\" because you do not have the necessary access "
                  "privledges."},
      StringEntry{kStrReloadChanged,
                  "%1\n\nThis application file has been modified. Do you want to reload it?"},
      StringEntry{kStrBuilderModified,
                  "The actions in the builder group have been modified. Are you sure you want "
                  "to replace the actions in the builder group and lose your changes?"},
      StringEntry{kStrConvertFailed,
                  "An error occurred during conversion. Velmo Editor was unable to convert this "
                  "Velmo 2.x query document to a new 3.0 application file."},
      StringEntry{kStrHeaderHtml, "Header HTML "},
      StringEntry{kStrFooterHtml, "Footer  HTML "},
      StringEntry{kStrNewRecordResponse, "New Record Response"},
      StringEntry{kStrNoResultsHtml, "No Results HTML"},
      StringEntry{kStrDeleteResponseHtml, "Delete Response HTML"},
      StringEntry{kStrUpdateResponseHtml, "Update Response HTML"},
      StringEntry{kStrResultsHtml, "Results  HTML"},
      StringEntry{kStrErrorHtml, "Error  HTML"},
      StringEntry{kStrSnippetTitle, "Snippet : %1"},
      StringEntry{kStrColumnAction, " Action"},
      StringEntry{kStrColumnAttributes, " Attributes"},
      StringEntry{kStrColumnDataSource, " Data Source"},
      StringEntry{kStrColumnComments, " Comments"},
      StringEntry{kStrUntitled, "Untitled"},
      StringEntry{kStrContainerPrefix, "ContainerSpecif_"},
      StringEntry{kStrRunOnlyFilterPrefix, "Run-Only "},
      StringEntry{kStrAppFileFilter, "Velmo Application Files (*.vaf)"},
      StringEntry{kStrConvertOld,
                  "%1\n\nThis is a Velmo 2.x query document. Do you want to convert it into an "
                  "application file?"},
      StringEntry{kStrDamagedFile,
                  "\"%1\" is damaged: only part of its actions could be read. It was not opened, "
                  "so that saving cannot lose the rest."},
      StringEntry{kStrSaveFailed,
                  "Could not save \"%1\": %2\n\nThe file on disk was left as it was, and your "
                  "changes are still open."},
      StringEntry{kStrNoEditor, "There is no editor for %1 actions yet."},
  };
  // Each CHTMLWindow that is built brings the same rows here again, so adding them has to stay
  // repeatable.
  AddStrings(kTexts);
}

}  // namespace velmo
