/*
 * Checks that a check box and its native widget keep the same state, and when OnClick is raised.
 * The fixture reads a form with a check box and a button from its description, and the form's
 * handler notes the state it finds at each call. The tests then act through code or through the
 * headless widget, and compare the control, the widget and the handler's notes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/button.h"
#include "controls/check_box.h"
#include "core/class_registry.h"
#include "forms/form.h"
#include "streaming/binary_format.h"
#include "streaming/form_reader.h"
#include "streaming/text_format.h"
#include "ws/headless/headless_widget_set.h"
#include "ws/widget_set_global.h"

namespace {

using namespace cl;

// A form whose handler records what the check box showed when it ran.
class TBoxForm : public Published<TBoxForm, TForm> {
public:
    // Filled in by the reader, which matches the published field names to the object names in the
    // description.
    TCheckBox* UpperCase = nullptr;
    TButton* Other = nullptr;
    std::vector<bool> CheckedInHandler;
    void UpperCaseClick(TObject* /*Sender*/) { CheckedInHandler.push_back(UpperCase->Checked()); }

    static ClassTable Table() {
        return {.Name = "TBoxForm",
                .Fields = {Field("UpperCase", &TBoxForm::UpperCase), Field("Other", &TBoxForm::Other)},
                .Methods = {Method("UpperCaseClick", &TBoxForm::UpperCaseClick)}};
    }
};

// The button comes first but has the later TabOrder, so the check box is the first stop. Checked
// and OnClick are both given, so a click raised by loading would show in the handler's notes.
constexpr const char* Description = R"(object Form1: TBoxForm
  Width = 240
  Height = 120
  object Other: TButton
    Left = 8
    Top = 60
    Caption = 'Other'
    TabOrder = 1
  end
  object UpperCase: TCheckBox
    Left = 8
    Top = 8
    Width = 120
    Caption = 'Upper case'
    Checked = True
    TabOrder = 0
    OnClick = UpperCaseClick
  end
end
)";

class CheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto widgets = std::make_unique<HeadlessWidgetSet>();
        ws = widgets.get();
        SetWidgetSet(std::move(widgets));
        TClassRegistry classes;
        classes.Register({&TCheckBox::StaticClass(), &TButton::StaticClass()});
        form = std::make_unique<TBoxForm>();
        // The text is first turned into the binary form stream, so the state has to survive that
        // step as well.
        ReadComponent(WriteFormStream(ParseFormText(Description, "box.form")), *form, classes);
        box = form->UpperCase;
        // A fatal failure in SetUp keeps the test body from running, so the tests can use box
        // without a check.
        ASSERT_NE(box, nullptr);
    }
    void TearDown() override {
        form.reset();
        FreeWidgetSet();
    }

    // Asked of the control at each call, because the widget is replaced when a test destroys the
    // handle and makes it again.
    HeadlessWidget& Native() { return *static_cast<HeadlessWidget*>(box->Widget()); }

    HeadlessWidgetSet* ws = nullptr;
    std::unique_ptr<TBoxForm> form;
    TCheckBox* box = nullptr;
};

TEST_F(CheckBoxTest, ShowsTheStateItsDescriptionGivesAndLoadingRaisesNoClick) {
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(box->Caption(), "Upper case");
    form->Show();
    EXPECT_TRUE(Native().Checked());
    EXPECT_EQ(Native().Text(), "Upper case");
    EXPECT_TRUE(form->CheckedInHandler.empty());
}

// The handler sees the new state, and a click on the box or its caption
// (one native widget) gives it the focus.
TEST_F(CheckBoxTest, AClickTurnsTheMarkOverThenRaisesOnClick) {
    form->Show();
    Native().Click();
    EXPECT_FALSE(box->Checked());
    EXPECT_FALSE(Native().Checked());
    EXPECT_TRUE(box->Focused());
    Native().Click();
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(Native().Checked());
    // The box starts marked, so the first click must note false. A handler run before the change
    // would have noted true, then false.
    EXPECT_EQ(form->CheckedInHandler, (std::vector<bool>{false, true}));
}

TEST_F(CheckBoxTest, CodeSetsTheStateWithoutOnClickAndTheControlKeepsItAcrossWindows) {
    // Before there is a window, while there is one, and in the next one.
    box->SetChecked(false);
    form->Show();
    EXPECT_FALSE(Native().Checked());
    box->SetChecked(true);
    EXPECT_TRUE(Native().Checked());
    // The widget goes away here, so the mark on the next one can only come from the state the
    // control keeps.
    box->DestroyHandle();
    box->HandleNeeded();
    EXPECT_TRUE(Native().Checked());
    EXPECT_TRUE(form->CheckedInHandler.empty());
}

TEST_F(CheckBoxTest, WhileDisabledItIgnoresClicksAndTheKeyboardPassesIt) {
    form->Show();
    EXPECT_EQ(ws->FocusedWidget(), box->Widget()) << "the first stop in tab order";
    box->SetEnabled(false);
    EXPECT_FALSE(Native().TakesInput());
    // The click is sent although the widget takes no input; the mark and the handler's notes must
    // both stay as they were.
    Native().Click();
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(form->CheckedInHandler.empty());
    EXPECT_FALSE(box->CanFocus());
    form->Other->SetFocus();
    // With the check box out of the tab order the button is the only stop, so Tab must come back
    // to it.
    static_cast<HeadlessWidget*>(form->Other->Widget())->PressKey(NavigationKey::Tab);
    EXPECT_TRUE(form->Other->Focused()) << "Tab stopped on a disabled check box";

    box->SetEnabled(true);
    Native().Click();
    EXPECT_FALSE(box->Checked());
    // Exactly one note: the click made while disabled was dropped, not kept for later.
    EXPECT_EQ(form->CheckedInHandler, std::vector<bool>{false});
}

}  // namespace
