/*
 * Checks that a check box and its native widget keep the same state, and when OnClick is raised:
 * for a user's click, but not for loading or for a change made by code. Each test starts from a
 * form read from the description, with the box checked and its OnClick tied to a handler that
 * records what it saw. The tests then act on the control or on the headless widget and compare
 * both sides with that record.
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
    TCheckBox* UpperCase = nullptr;
    TButton* Other = nullptr;
    std::vector<bool> CheckedInHandler;
    // Records the state at the moment of the call, so the tests can tell whether the mark changed
    // before or after the event.
    void UpperCaseClick(TObject* /*Sender*/) { CheckedInHandler.push_back(UpperCase->Checked()); }

    static ClassTable Table() {
        // These names tie the class to the description: reading it fills the two fields and finds
        // the handler by them, so they must match.
        return {.Name = "TBoxForm",
                .Fields = {Field("UpperCase", &TBoxForm::UpperCase), Field("Other", &TBoxForm::Other)},
                .Methods = {Method("UpperCaseClick", &TBoxForm::UpperCaseClick)}};
    }
};

// Other is written first but has TabOrder 1, so the box is the first stop only if TabOrder decides
// and not the order in the text.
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
        auto widgets = std::make_unique<headless::HeadlessWidgetSet>();
        ws_ = widgets.get();
        SetWidgetSet(std::move(widgets));
        TClassRegistry classes;
        classes.Register({&TCheckBox::StaticClass(), &TButton::StaticClass()});
        form_ = std::make_unique<TBoxForm>();
        // The text is turned into the binary form and read from that, so these tests cover the
        // binary path as well.
        ReadComponent(WriteFormStream(ParseFormText(Description, "box.form")), *form_, classes);
        box_ = form_->UpperCase;
        ASSERT_NE(box_, nullptr);
    }
    void TearDown() override {
        form_.reset();
        FreeWidgetSet();
    }

    // Asks for the widget each time, because DestroyHandle and HandleNeeded replace it. The box
    // must have one, so the form has to be shown first.
    headless::HeadlessWidget& Native() { return *static_cast<headless::HeadlessWidget*>(box_->Widget()); }

    headless::HeadlessWidgetSet* ws_ = nullptr;
    std::unique_ptr<TBoxForm> form_;
    TCheckBox* box_ = nullptr;
};

TEST_F(CheckBoxTest, ShowsTheStateItsDescriptionGivesAndLoadingRaisesNoClick) {
    EXPECT_TRUE(box_->Checked());
    EXPECT_EQ(box_->Caption(), "Upper case");
    form_->Show();
    EXPECT_TRUE(Native().Checked());
    EXPECT_EQ(Native().Text(), "Upper case");
    // The description sets both Checked and OnClick, so loading had the chance to raise the event.
    EXPECT_TRUE(form_->CheckedInHandler.empty());
}

// The handler sees the new state, and a click on the box or its caption
// (one native widget) gives it the focus.
TEST_F(CheckBoxTest, AClickTurnsTheMarkOverThenRaisesOnClick) {
    form_->Show();
    Native().Click();
    EXPECT_FALSE(box_->Checked());
    EXPECT_FALSE(Native().Checked());
    EXPECT_TRUE(box_->Focused());
    Native().Click();
    EXPECT_TRUE(box_->Checked());
    EXPECT_TRUE(Native().Checked());
    EXPECT_EQ(form_->CheckedInHandler, (std::vector<bool>{false, true}));
}

TEST_F(CheckBoxTest, CodeSetsTheStateWithoutOnClickAndTheControlKeepsItAcrossWindows) {
    // Before there is a window, while there is one, and in the next one.
    box_->SetChecked(false);
    form_->Show();
    EXPECT_FALSE(Native().Checked());
    box_->SetChecked(true);
    EXPECT_TRUE(Native().Checked());
    // The new widget has no state of its own to go by; the mark must come from the control.
    box_->DestroyHandle();
    box_->HandleNeeded();
    EXPECT_TRUE(Native().Checked());
    EXPECT_TRUE(form_->CheckedInHandler.empty());
}

TEST_F(CheckBoxTest, WhileDisabledItIgnoresClicksAndTheKeyboardPassesIt) {
    form_->Show();
    EXPECT_EQ(ws_->FocusedWidget(), box_->Widget()) << "the first stop in tab order";
    box_->SetEnabled(false);
    EXPECT_FALSE(Native().TakesInput());
    Native().Click();
    // Still the state from the description: the click on the disabled box changed nothing.
    EXPECT_TRUE(box_->Checked());
    EXPECT_TRUE(form_->CheckedInHandler.empty());
    EXPECT_FALSE(box_->CanFocus());
    form_->Other->SetFocus();
    // The form has two stops, so Tab from Other would reach the box; with the box disabled, the
    // focus comes back to Other.
    static_cast<headless::HeadlessWidget*>(form_->Other->Widget())->PressKey(NavigationKey::Tab);
    EXPECT_TRUE(form_->Other->Focused()) << "Tab stopped on a disabled check box";

    box_->SetEnabled(true);
    Native().Click();
    EXPECT_FALSE(box_->Checked());
    // One entry, from the click after enabling; the ignored click left none.
    EXPECT_EQ(form_->CheckedInHandler, std::vector<bool>{false});
}

}  // namespace
