/*
 * Describes how the two builder groups are stored and searched, and routes control through them.
 * Each ClassDescription ties the group's fields to section tags for the file and to field numbers
 * for the text walk, on top of what TSourceSpecification describes. At run time none of this form
 * data is consulted: both NextNode methods hand their node to GroupNextNode, which looks only at
 * the tree and at where control came from.
 */
#include "model/actions/builder_groups.h"

namespace velmo {

namespace {

// A builder group runs its block and then hands back to its parent. A Break does not leave it.
TQueryNode* GroupNextNode(TQueryNode* self, TQueryNode* from) {
  // Has to come first, since the next test reads self->firstChild.
  if (self == nullptr) return &gNoQueryNode;
  // Control arriving from outside goes to the first child; when it comes back out of the block, it
  // goes on to the parent. Without the first test the group would enter its block again on each
  // return. A group with no child is passed over in the same way, straight to its parent.
  if (ComesFromBlock(from, self) || self->firstChild == nullptr) return self->parent;
  return self->firstChild;
}

// A field that is always empty, and storing into which changes nothing.
constexpr TextField EmptyField(int32_t id) {
  // Both functions report success, so reading gives an empty text and a store looks accepted
  // although nothing is kept. The lambdas capture nothing, which lets the field stand in a
  // constexpr table.
  return {id,
          [](const TQuerySpecification&, int32_t, CText& out) {
            out.Empty();
            return true;
          },
          [](TQuerySpecification&, int32_t, const CText&) { return true; }};
}

}  // namespace

TSearchGroupSpecification::TSearchGroupSpecification() : TSourceSpecification("sgrp"_cc) {}

const ActionDescription& TSearchGroupSpecification::ClassDescription() {
  using T = TSearchGroupSpecification;
  // The tags identify the data in stored files, so a changed tag would no longer match what
  // existing files hold. Several tags share one layout: 'sfvt' and 'dfvt' both hold choice lists,
  // and 'spgf', 'lpgf' and 'dpgf' hold the three page formats. A change to such a layout therefore
  // affects all of its sections.
  static constexpr ActionSection kSections[] = {
      RecordsSection<&T::joins_, kGroupJoinLayout, Written::Always>("join"_cc),
      RecordsSection<&T::deleteJoins_, kGroupDeleteJoinLayout, Written::Always>("dltj"_cc),
      RecordsSection<&T::searchColumns_, kSearchColumnInfoLayout, Written::Always>("scit"_cc),
      RecordsSection<&T::searchChoices_, kFieldValueInfoLayout, Written::Always>("sfvt"_cc),
      RecordsSection<&T::listColumns_, kListColumnInfoLayout, Written::Always>("lcit"_cc),
      RecordsSection<&T::listSort_, kSortColumnLayout, Written::Always>("lsrt"_cc),
      RecordsSection<&T::detailColumns_, kDetailColumnInfoLayout, Written::Always>("dcit"_cc),
      RecordsSection<&T::detailChoices_, kFieldValueInfoLayout, Written::Always>("dfvt"_cc),
      TextSection<&T::searchHeader_>("schd"_cc),
      TextSection<&T::searchFooter_>("scft"_cc),
      TextSection<&T::searchNoResults_>("snre"_cc),
      TextSection<&T::listHeader_>("lchd"_cc),
      TextSection<&T::listFooter_>("lcft"_cc),
      TextSection<&T::detailHeader_>("dchd"_cc),
      TextSection<&T::detailFooter_>("dcft"_cc),
      TextSection<&T::deleteResponse_>("delh"_cc),
      TextSection<&T::updateResponse_>("updh"_cc),
      RecordSection<&T::searchFormat_, kPageFormatLayout>("spgf"_cc),
      RecordSection<&T::listFormat_, kPageFormatLayout>("lpgf"_cc),
      RecordSection<&T::detailFormat_, kPageFormatLayout>("dpgf"_cc),
      TextSection<&T::maxRows_>("mrow"_cc),
      LongSection<&T::showMultiplePages_>("mpgs"_cc),
      LongSection<&T::allowDelete_>("adel"_cc),
      TextSection<&T::deleteTable_>("dtbl"_cc),
      TextSection<&T::searchButton_>("fbtn"_cc),
      TextSection<&T::searchResetButton_>("srbn"_cc),
      TextSection<&T::saveButton_>("sbtn"_cc),
      TextSection<&T::detailResetButton_>("drbn"_cc),
      TextSection<&T::deleteButton_>("dbtn"_cc),
  };
  // The order of the entries is the order of the walk, here also that of the field numbers. The
  // spare field keeps its place between 5011 and 5013. Joins, choice lists, sort columns, button
  // titles and the delete table are stored but have no entry, so a text walk does not reach them.
  static constexpr TextField kTextFields[] = {
      TextOf<&T::searchHeader_>(T::kSearchHeaderField),
      TextOf<&T::searchFooter_>(T::kSearchFooterField),
      TextOf<&T::searchNoResults_>(T::kSearchNoResultsField),
      RowTextOf<&T::searchColumns_, &TSearchColumnInfoRecord::title>(T::kSearchColumnTitleField),
      TextOf<&T::listHeader_>(T::kListHeaderField),
      TextOf<&T::listFooter_>(T::kListFooterField),
      EmptyField(T::kListSpareField),
      RowTextOf<&T::listColumns_, &TListColumnInfoRecord::title>(T::kListColumnTitleField),
      RowTextOf<&T::listColumns_, &TListColumnInfoRecord::imagePath>(T::kListImagePathField),
      RowTextOf<&T::listColumns_, &TListColumnInfoRecord::decimals>(T::kListDecimalsField),
      TextOf<&T::maxRows_>(T::kMaxRowsField),
      TextOf<&T::detailHeader_>(T::kDetailHeaderField),
      TextOf<&T::detailFooter_>(T::kDetailFooterField),
      TextOf<&T::deleteResponse_>(T::kDeleteResponseField),
      TextOf<&T::updateResponse_>(T::kUpdateResponseField),
      RowTextOf<&T::detailColumns_, &TDetailColumnInfoRecord::title>(T::kDetailColumnTitleField),
      RowTextOf<&T::detailColumns_, &TDetailColumnInfoRecord::imagePath>(T::kDetailImagePathField),
      RowTextOf<&T::detailColumns_, &TDetailColumnInfoRecord::decimals>(T::kDetailDecimalsField),
  };
  // Built on the first call and shared by every action of the class. Being a local static, it can
  // use the base description without depending on the order in which source files are initialized.
  static const ActionDescription kDescription{kSections, kTextFields,
                                              &TSourceSpecification::ClassDescription()};
  return kDescription;
}

TQueryNode* TSearchGroupSpecification::NextNode(TQueryNode* from, TActionContext*, int32_t*, CText*,
                                                CText*) {
  // The context and the out parameters are left alone, so a caller must not expect the return flag
  // or the target texts to be set here.
  return GroupNextNode(GetNode(), from);
}

// Needs only the group's own node; no name is looked up in the document and nothing is kept for
// NextNode.
bool TSearchGroupSpecification::CheckStructure(TQueryDocument*) { return HasBlock(GetNode()); }

TInsertGroupSpecification::TInsertGroupSpecification() : TSourceSpecification("igrp"_cc) {}

const ActionDescription& TInsertGroupSpecification::ClassDescription() {
  using T = TInsertGroupSpecification;
  // Without fields the walk ends after the base fields, the HTML texts unvisited.
  constexpr auto hasColumns = [](const TQuerySpecification& action) {
    // The cast relies on the predicate being called only for insert groups, which holds while it
    // is used in this class's own list.
    return !static_cast<const T&>(action).insertColumns_.empty();
  };
  // Some tags, such as 'sbtn', also occur in the search group with a field of that class behind
  // them. A tag therefore has a meaning only together with the type of its action.
  static constexpr ActionSection kSections[] = {
      RecordsSection<&T::insertColumns_, kInsertColumnLayout, Written::Always>("icol"_cc),
      RecordsSection<&T::fieldValues_, kFieldValueLayout, Written::Always>("fval"_cc),
      RecordSection<&T::pageFormat_, kPageFormatLayout>("frmt"_cc),
      TextSection<&T::header_>("head"_cc),
      TextSection<&T::footer_>("foot"_cc),
      TextSection<&T::response_>("resp"_cc),
      TextSection<&T::saveButton_>("sbtn"_cc),
      TextSection<&T::resetButton_>("rbtn"_cc),
  };
  // The titles need no condition, since they come from the rows of insertColumns_ and an empty
  // list has none. With two columns the walk visits two titles, then header, footer and response;
  // with no columns it visits none of these, even if the HTML texts are filled. The choice lists
  // and the button titles have no entry.
  static constexpr TextField kTextFields[] = {
      RowTextOf<&T::insertColumns_, &TInsertColumnRecord::title>(T::kColumnTitleField),
      VisitedWhen(TextOf<&T::header_>(T::kHeaderField), hasColumns),
      VisitedWhen(TextOf<&T::footer_>(T::kFooterField), hasColumns),
      VisitedWhen(TextOf<&T::response_>(T::kResponseField), hasColumns),
  };
  static const ActionDescription kDescription{kSections, kTextFields,
                                              &TSourceSpecification::ClassDescription()};
  return kDescription;
}

TQueryNode* TInsertGroupSpecification::NextNode(TQueryNode* from, TActionContext*, int32_t*, CText*,
                                                CText*) {
  // Shares the search group's routing, so a change in GroupNextNode alters the flow of both
  // builders.
  return GroupNextNode(GetNode(), from);
}

// A group whose block is missing fails here, although GroupNextNode would pass over a group
// without children and go on at the parent.
bool TInsertGroupSpecification::CheckStructure(TQueryDocument*) { return HasBlock(GetNode()); }

}  // namespace velmo
