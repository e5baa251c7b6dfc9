#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include "editor/controls/smart_edit.h"
#include "editor/shell/variables_window.h"
#include "model/actions/assign_action.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

constexpr int kSearch = 1, kInsert = 2, kMail = 9, kScript = 11, kAssign = 13;

QAbstractButton* Button(QWidget* dialog, const QString& text) {
  for (auto* button : dialog->findChildren<QAbstractButton*>()) {
    if (button->text().remove(QLatin1Char('&')) == text) return button;
  }
  return nullptr;
}

void Click(QWidget* dialog, const QString& text) {
  QAbstractButton* button = Button(dialog, text);
  ASSERT_NE(button, nullptr) << text.toStdString();
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Moves a list's choice with the arrow keys, as a user does.
void Choose(QComboBox* list, int index) {
  list->setFocus();
  for (int tries = list->count() + 1; tries > 0 && list->currentIndex() != index; --tries) {
    QTest::keyClick(list, list->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
  }
  ASSERT_EQ(list->currentIndex(), index);
}

void TypeInto(QWidget* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClicks(edit, text);
}

class VariablesWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetUserState();
    assign.GetAssignItems()->resize(4);
    (*assign.GetAssignItems())[0].name.Assign(std::string_view("total"));
    (*assign.GetAssignItems())[1].name.Assign(std::string_view(""));
    (*assign.GetAssignItems())[2].name.Assign(std::string_view("customer"));
    (*assign.GetAssignItems())[3].name.Assign(std::string_view("total"));
    actions = {{kAssign, "Assign1", &assign},
               {kSearch, "Search1", nullptr},
               {kInsert, "Insert1", nullptr},
               {kMail, "Mail1", nullptr},
               {kScript, "Script1", nullptr}};
    dialog = std::make_unique<CVariablesWindow>();
    dialog->SetActionList(actions);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  }
  QString Insert() {
    EXPECT_TRUE(dialog->InsertButton()->isEnabled());
    QTest::mouseClick(dialog->InsertButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    return dialog->GetMetaTag();
  }
  QLineEdit* Named(const char* name) {
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
  }

  TAssignSpecification assign;
  std::vector<MetaTagAction> actions;
  std::unique_ptr<CVariablesWindow> dialog;
};

TEST_F(VariablesWindowTest, ArgumentsNeedANameAndTakeTheirSource) {
  struct Case {
    const char* source;
    bool array;
    const char* tag;
  };
  const Case cases[] = {
      {"Form field", true, "<@POSTARG customer TYPE=ARRAY>"},
      {"Either", false, "<@ARG customer>"},
      {"URL argument", false, "<@SEARCHARG customer>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    SetUp();
    EXPECT_FALSE(dialog->InsertButton()->isEnabled());
    TypeInto(Named("argumentName"), QStringLiteral("customer"));
    Click(dialog.get(), QString::fromLatin1(c.source));
    if (c.array) Click(dialog.get(), QStringLiteral("Array of values"));
    EXPECT_EQ(Insert().toStdString(), c.tag);
  }
}

TEST_F(VariablesWindowTest, VariablesComeFromAssignActionsAndTakeElementAndScope) {
  Choose(dialog->CategoryList(), 1);
  ASSERT_EQ(dialog->VariableList()->count(), 2);
  EXPECT_EQ(dialog->VariableList()->itemText(0), QStringLiteral("total"));
  EXPECT_EQ(dialog->VariableList()->itemText(1), QStringLiteral("customer"));
  EXPECT_FALSE(dialog->InsertButton()->isEnabled());
  EXPECT_FALSE(Named("row")->isEnabled());

  Choose(dialog->VariableList(), 0);
  Click(dialog.get(), QStringLiteral("Array Element"));
  EXPECT_TRUE(Named("row")->isEnabled());
  TypeInto(Named("row"), QStringLiteral("2"));
  Choose(dialog->findChild<QComboBox*>(QStringLiteral("scope")), 2);
  EXPECT_EQ(Insert(), QStringLiteral("<@VAR total[2,*] SCOPE=User>"));

  // A typed name stands as typed, even where it begins a listed one.
  for (const char* typed : {"count", "to", "Cust"}) {
    SetUp();
    Choose(dialog->CategoryList(), 1);
    TypeInto(dialog->VariableList()->lineEdit(), QString::fromLatin1(typed));
    EXPECT_EQ(Insert().toStdString(), std::string("<@VAR ") + typed + ">");
  }
}

TEST_F(VariablesWindowTest, DatesTakeTheChosenPatternOrTheTypedOne) {
  Choose(dialog->CategoryList(), 2);
  EXPECT_EQ(Insert(), QStringLiteral("<@CURRENTDATE>"));

  SetUp();
  Choose(dialog->CategoryList(), 2);
  Click(dialog.get(), QStringLiteral("Current time"));
  ASSERT_EQ(dialog->FormatList()->count(), 5);
  EXPECT_TRUE(dialog->FormatList()->itemText(4).startsWith(QStringLiteral("%H:%M (")));
  Choose(dialog->FormatList(), 4);
  EXPECT_EQ(Insert(), QStringLiteral("<@CURRENTTIME FORMAT=\"%H:%M\">"));

  SetUp();
  Choose(dialog->CategoryList(), 2);
  Click(dialog.get(), QStringLiteral("Current timestamp"));
  EXPECT_EQ(dialog->FormatList()->count(), 12);
  dialog->FormatList()->setFocus();
  QTest::keyClick(dialog->FormatList()->lineEdit(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(dialog->FormatList()->lineEdit(), QStringLiteral("%Y"));
  EXPECT_EQ(Insert(), QStringLiteral("<@CURRENTTIMESTAMP FORMAT=\"%Y\">"));
}

TEST_F(VariablesWindowTest, TheFormatListShowsEveryEntryWhole) {
  Choose(dialog->CategoryList(), 2);
  for (const char* kind : {"Current date", "Current time", "Current timestamp"}) {
    SCOPED_TRACE(kind);
    Click(dialog.get(), QString::fromLatin1(kind));
    QComboBox* formats = dialog->FormatList();
    formats->showPopup();
    QAbstractItemView* list = formats->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    for (int row = 0; row < formats->count(); ++row) {
      QModelIndex entry = list->model()->index(row, 0);
      EXPECT_GE(list->viewport()->width(), list->sizeHintForIndex(entry).width())
          << formats->itemText(row).toStdString();
    }
    formats->hidePopup();
  }
}

TEST_F(VariablesWindowTest, RequestParametersAndActionResults) {
  Choose(dialog->CategoryList(), 3);
  auto* parameters = dialog->findChild<QListWidget*>();
  ASSERT_NE(parameters, nullptr);
  QListWidgetItem* browser = parameters->item(3);
  QTest::mouseClick(parameters->viewport(), Qt::LeftButton, {},
                    parameters->visualItemRect(browser).center());
  EXPECT_EQ(Insert(), QStringLiteral("<@CGIPARAM USER_AGENT>"));

  SetUp();
  Choose(dialog->CategoryList(), 4);
  ASSERT_EQ(dialog->ActionList()->count(), 3);  // Search1, Mail1, Script1
  EXPECT_FALSE(dialog->InsertButton()->isEnabled());
  TypeInto(dialog->ItemNumberEdit(), QStringLiteral("x3"));
  EXPECT_EQ(Insert(), QStringLiteral("<@ACTIONRESULT Search1 1>"));
}

TEST_F(VariablesWindowTest, WithoutActionsNothingIsOfferedToPickFrom) {
  dialog->SetActionList({});
  EXPECT_EQ(dialog->VariableList()->count(), 0);
  Choose(dialog->CategoryList(), 4);
  EXPECT_FALSE(dialog->ActionList()->isEnabled());
  EXPECT_FALSE(dialog->ItemNumberEdit()->isEnabled());
  EXPECT_FALSE(dialog->InsertButton()->isEnabled());
}

TEST(FormatChoicesTest, APatternThatCannotBePreviewedShiftsNoOther) {
  const char* const patterns[] = {"%H:%M:%S", "%Q", "%H:%M"};
  auto preview = [](const std::string& pattern, const std::tm&,
                    std::string* error) -> std::optional<std::string> {
    if (pattern == "%Q") {
      *error = "FormatString failed";
      return std::nullopt;
    }
    return "sample";
  };
  std::vector<std::string> failures;
  std::vector<FormatChoice> choices = BuildFormatChoices(patterns, std::tm{}, &failures, preview);
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[1].pattern, "%H:%M");
  EXPECT_EQ(choices[1].label, "%H:%M (sample)");
  EXPECT_EQ(failures, std::vector<std::string>{"FormatString failed"});
}

TEST(FormatChoicesTest, EveryOfferedPatternPreviews) {
  std::tm moment{};
  moment.tm_year = 126;
  moment.tm_mon = 11;
  moment.tm_mday = 28;
  moment.tm_hour = 22;
  moment.tm_min = 5;
  for (DateTimeKind kind : {DateTimeKind::kDate, DateTimeKind::kTime, DateTimeKind::kTimestamp}) {
    std::vector<std::string> failures;
    EXPECT_EQ(BuildFormatChoices(DateTimePatterns(kind), moment, &failures).size(),
              DateTimePatterns(kind).size());
    EXPECT_TRUE(failures.empty());
  }
  EXPECT_EQ(PreviewDateTimeFormat("%Y-%m-%d %H:%M", moment), "2026-12-28 22:05");
}

class InsertMetaTagCommandTest : public test::EditorTest {};

TEST_F(InsertMetaTagCommandTest, CtrlMInASmartEditInsertsTheTag) {
  auto* edit = new CSmartEdit;
  edit->setParent(Frame().centralWidget());
  edit->setText(QStringLiteral("Hello !"));
  edit->show();
  Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  edit->setFocus();
  edit->setCursorPosition(6);
  test::CScriptedUi::Get().QueueDialog([](QDialog& shown) {
    auto* meta = dynamic_cast<CVariablesWindow*>(&shown);
    EXPECT_NE(meta, nullptr);
    if (meta == nullptr) return int{QDialog::Rejected};
    Choose(meta->CategoryList(), 3);
    QTest::mouseClick(meta->InsertButton(), Qt::LeftButton);
    return shown.result();
  });
  QTest::keyClick(edit, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("Hello <@CGIPARAM USERNAME>!"));
  delete edit;
}

}  // namespace
}  // namespace velmo
