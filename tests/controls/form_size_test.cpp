// A form of 10,000 controls of every kind, read from a generated description
// on the headless widget set: the names, the keyboard order, the focus
// walked through every stop both ways, and a teardown that leaves nothing
// (the sanitizer build fails on a leak).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "controls/button.h"
#include "controls/check_box.h"
#include "controls/label.h"
#include "controls/radio_group.h"
#include "core/exceptions.h"
#include "forms/form.h"
#include "forms/forms_module.h"
#include "streaming/binary_format.h"
#include "streaming/form_reader.h"
#include "streaming/text_format.h"
#include "ws/headless/headless_widget_set.h"
#include "ws/widget_set_global.h"

namespace {

using namespace cl;
using ::testing::HasSubstr;

constexpr int ControlCount = 10000;

class TSizeForm : public Published<TSizeForm, TForm> {
public:
    static ClassTable Table() {
        return {.Name = "TSizeForm", .Methods = {Method("ButtonClick", &TSizeForm::ButtonClick)}};
    }
    void ButtonClick(TObject* sender) { Clicked = sender; }
    TObject* Clicked = nullptr;
};

// One control of the description: its class and name, and its TabOrder
// (-1 for a label, which is no stop).
struct Described {
    std::string ClassName, Name;
    int TabOrder;
};

// The kinds in turn; the stops' TabOrder either follows the description or
// is shuffled through all of them.
std::vector<Described> Controls(bool shuffled) {
    static constexpr const char* kindClasses[] = {"TButton", "TCheckBox", "TLabel", "TRadioGroup"};
    static constexpr const char* kindNames[] = {"Button", "CheckBox", "Label", "RadioGroup"};
    constexpr int stops = ControlCount / 4 * 3;
    std::vector<Described> controls;
    int stop = 0;
    for (int i = 0; i < ControlCount; ++i) {
        const int kind = i % 4;
        const bool isStop = kind != 2;
        // 7919 is a prime above the number of stops, so this visits each order once.
        const int order = !isStop ? -1 : shuffled ? stop * 7919 % stops : stop;
        if (isStop) ++stop;
        controls.push_back({kindClasses[kind], kindNames[kind] + std::to_string(i / 4 + 1), order});
    }
    return controls;
}

std::string DescriptionText(const std::vector<Described>& controls) {
    std::string text = "object SizeForm: TSizeForm\n  Caption = 'Form1'\n  Width = 800\n  Height = 600\n";
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Described& c = controls[i];
        text += "  object " + c.Name + ": " + c.ClassName + "\n";
        text += "    Left = " + std::to_string(8 + i % 40 * 80) +
                "\n    Top = " + std::to_string(8 + i / 40 * 30) + "\n";
        text += "    Caption = '" + c.Name + "'\n";
        if (c.ClassName == "TButton") text += "    OnClick = ButtonClick\n";
        if (c.ClassName == "TRadioGroup") text += "    Items.Strings = (\n      'Blue'\n      'Red'\n    )\n";
        if (c.TabOrder >= 0) text += "    TabOrder = " + std::to_string(c.TabOrder) + "\n";
        text += "  end\n";
    }
    return text + "end\n";
}

// The stop a focused control stands for: a choice stands for its group.
const TControl* StopOf(const TControl* focused) {
    if (focused && focused->Parent() && focused->Parent()->ClassName() == "TRadioGroup")
        return focused->Parent();
    return focused;
}

struct SizeCase {
    const char* Name;
    bool FromStream;  // the compiled stream, as a program reads it, or the text's tree, as the preview does
    bool Shuffled;
};
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.Name; }

class FormSizeTest : public ::testing::TestWithParam<SizeCase> {
protected:
    void SetUp() override {
        auto widgets = std::make_unique<headless::HeadlessWidgetSet>();
        ws = widgets.get();
        SetWidgetSet(std::move(widgets));
        RegisterLibraryClasses(classes);
        classes.Register(TSizeForm::StaticClass());
    }
    void TearDown() override {
        form.reset();
        FreeWidgetSet();
    }

    void Read(const std::string& text) {
        form = std::make_unique<TSizeForm>();
        const FormObject tree = ParseFormText(text);
        if (GetParam().FromStream)
            ReadComponent(WriteFormStream(tree), *form, classes);
        else
            ReadComponent(tree, *form, classes);
    }

    // The name of the stop that has the focus now.
    std::string FocusedStop() const {
        const TControl* stop = StopOf(form->ActiveControl());
        EXPECT_TRUE(stop && ws->FocusedWidget() == form->ActiveControl()->Widget())
            << "the native focus is elsewhere";
        return stop ? stop->Name() : "(none)";
    }

    headless::HeadlessWidgetSet* ws = nullptr;
    TClassRegistry classes;
    std::unique_ptr<TSizeForm> form;
};

TEST_P(FormSizeTest, ReadsNamesKeyboardOrderAndFocusOfEveryControl) {
    const std::vector<Described> controls = Controls(GetParam().Shuffled);
    Read(DescriptionText(controls));

    // Names: each found, in any case, as the control of its class and caption.
    ASSERT_EQ(form->ComponentCount(), std::size_t(ControlCount));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Described& c = controls[i];
        TComponent* found = form->FindComponent(c.Name);
        ASSERT_TRUE(found) << c.Name;
        ASSERT_EQ(found, &form->Components(i)) << c.Name;
        std::string lower = c.Name;
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        ASSERT_EQ(form->FindComponent(lower), found) << lower;
        ASSERT_EQ(found->ClassName(), c.ClassName);
        ASSERT_EQ(static_cast<TControl*>(found)->Caption(), c.Name);
    }

    // Keyboard order: the stops by TabOrder, then the labels as described.
    std::vector<std::string> expected(ControlCount / 4 * 3);
    for (const Described& c : controls)
        if (c.TabOrder >= 0) expected[c.TabOrder] = c.Name;
    const std::size_t stops = expected.size();
    for (const Described& c : controls)
        if (c.TabOrder < 0) expected.push_back(c.Name);
    std::vector<std::string> tabList;
    for (const TControl* control : form->TabList())
        tabList.push_back(control->Name());
    ASSERT_EQ(tabList, expected);

    // The focus, from the first stop, visits every stop forward, wraps, and
    // goes back the same way; labels take none.
    form->Show();
    for (std::size_t i = 0; i < stops; ++i) {
        ASSERT_EQ(FocusedStop(), expected[i]) << "forward, step " << i;
        ws->FocusedWidget()->PressKey(NavigationKey::Tab);
    }
    ASSERT_EQ(FocusedStop(), expected[0]) << "after the last stop";
    for (std::size_t i = stops; i-- > 0;) {
        ws->FocusedWidget()->PressKey(NavigationKey::BackTab);
        ASSERT_EQ(FocusedStop(), expected[i]) << "backward, step " << i;
    }

    // The last button is bound to the form's handler like the first.
    const std::string lastButton = controls[ControlCount - 4].Name;
    static_cast<TControl*>(form->FindComponent(lastButton))->Click();
    EXPECT_EQ(form->Clicked, form->FindComponent(lastButton));

    // Teardown: every native widget goes with the form.
    form.reset();
    EXPECT_TRUE(ws->TopLevel().empty());
}

TEST_P(FormSizeTest, NamesStayUniqueAmongThousands) {
    std::vector<Described> controls = Controls(GetParam().Shuffled);
    // The last one repeats the first one's name in another case.
    controls.back().Name = "BUTTON1";
    try {
        Read(DescriptionText(controls));
        FAIL() << "a repeated name was read";
    } catch (const EReadError& error) {
        EXPECT_THAT(error.Message(), HasSubstr("A component named BUTTON1 already exists"));
    }

    controls.back().Name = "RadioGroup2500";
    Read(DescriptionText(controls));
    TComponent& first = *form->FindComponent("Button1");
    EXPECT_THROW(first.SetName("radiogroup2500"), EComponentError);
    EXPECT_EQ(first.Name(), "Button1");
    // A new name replaces the old one in the owner's index.
    first.SetName("Renamed");
    EXPECT_EQ(form->FindComponent("renamed"), &first);
    EXPECT_EQ(form->FindComponent("Button1"), nullptr);
    first.SetName("Button1");
    EXPECT_EQ(form->FindComponent("BUTTON1"), &first);
    // One freed early leaves the index.
    TComponent& last = *form->FindComponent("RadioGroup2500");
    form->RemoveComponent(last).reset();
    EXPECT_EQ(form->FindComponent("RadioGroup2500"), nullptr);
    EXPECT_EQ(form->ComponentCount(), std::size_t(ControlCount - 1));
}

INSTANTIATE_TEST_SUITE_P(Descriptions, FormSizeTest,
                         ::testing::Values(SizeCase{"TextInDescribedOrder", false, false},
                                           SizeCase{"StreamInDescribedOrder", true, false},
                                           SizeCase{"StreamInShuffledOrder", true, true},
                                           SizeCase{"TextInShuffledOrder", false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
