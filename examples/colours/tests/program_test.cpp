// The program's window class on the headless widget set, read from its real
// description: what the buttons do to the choice and to the caption.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/class_registry.h"
#include "forms/forms_module.h"
#include "streaming/binary_format.h"
#include "streaming/text_format.h"
#include "testing/test_process_services.h"
#include "unit1.h"
#include "ws/headless/headless_widget_set.h"
#include "ws/widget_set_global.h"

namespace {

using namespace cl;

std::string DescriptionText() {
    std::ifstream file(COLOURS_FORM);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The description with its window's caption replaced.
std::string WithCaption(std::string text, const std::string& caption) {
    const std::string shipped = "Caption = 'Colours'";
    const std::size_t at = text.find(shipped);
    if (at == std::string::npos) throw std::runtime_error("the description gives no caption 'Colours'");
    return text.replace(at, shipped.size(), "Caption = '" + caption + "'");
}

headless::HeadlessWidget& WidgetOf(const TControl& control) {
    return static_cast<headless::HeadlessWidget&>(*control.Widget());
}

class ColoursForm : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        SetWidgetSet(std::make_unique<headless::HeadlessWidgetSet>());
        RegisterLibraryClasses(RegisteredClasses());
    }
    void TearDown() override {
        owner_.DestroyComponents();
        FreeWidgetSet();
        RegisteredClasses() = classes_;
    }

    TForm1& Load(const std::string& text) {
        services_.DataResources["TFORM1"] = WriteFormStream(ParseFormText(text, COLOURS_FORM));
        TForm1& form = TForm::Create<TForm1>(owner_);
        form.Show();
        return form;
    }
    // Which choices are checked, as the widgets show them.
    static std::string Checked(const TForm1& form) {
        std::string checked;
        for (int i = 0; i < form.ColourGroup->ButtonCount(); ++i)
            if (WidgetOf(form.ColourGroup->Buttons(i)).Checked()) checked += form.ColourGroup->Items()[i];
        return checked;
    }

    const TClassRegistry classes_ = RegisteredClasses();
    TestProcessServices services_;
    struct TOwner : TComponent {
        using TComponent::DestroyComponents;
    };
    TOwner owner_;
};

// The window's own caption comes from whatever the description says, so a
// second copy of it in code would fail the renamed case.
TEST_P(ColoursForm, ShowAndClearWorkOnTheChoiceAndTheCaptionTheDescriptionGives) {
    const std::string own = GetParam();
    TForm1& form = Load(WithCaption(DescriptionText(), own));
    headless::HeadlessWidget& window = WidgetOf(form);
    ASSERT_EQ(window.Text(), own);
    ASSERT_EQ(form.ColourGroup->ItemIndex(), 1);

    WidgetOf(*form.ShowButton).Click();
    EXPECT_EQ(window.Text(), "Green");
    WidgetOf(form.ColourGroup->Buttons(2)).Click();
    EXPECT_EQ(window.Text(), "Green") << "a choice alone changed the caption";
    WidgetOf(*form.ShowButton).Click();
    EXPECT_EQ(window.Text(), "Blue");

    WidgetOf(*form.ClearButton).Click();
    EXPECT_EQ(form.ColourGroup->ItemIndex(), -1);
    EXPECT_EQ(Checked(form), "");
    EXPECT_EQ(window.Text(), own);
    // Show with nothing chosen keeps the window's own caption.
    WidgetOf(*form.ShowButton).Click();
    EXPECT_EQ(window.Text(), own);
    EXPECT_EQ(form.ColourGroup->ItemIndex(), -1);

    WidgetOf(form.ColourGroup->Buttons(0)).Click();
    WidgetOf(*form.ShowButton).Click();
    EXPECT_EQ(Checked(form), "Red");
    EXPECT_EQ(window.Text(), "Red");
}

// The label follows every change of the choice, the user's and Clear's; the
// box turns whatever the caption says, the window's own too, into capitals.
TEST_P(ColoursForm, TheLabelSaysWhatIsChosenAndUpperCaseTurnsTheCaption) {
    const std::string own = GetParam();
    TForm1& form = Load(WithCaption(DescriptionText(), own));
    headless::HeadlessWidget& window = WidgetOf(form);
    headless::HeadlessWidget& label = WidgetOf(*form.ChoiceLabel);
    EXPECT_EQ(label.Text(), "Chosen: Green");
    WidgetOf(form.ColourGroup->Buttons(0)).Click();
    EXPECT_EQ(label.Text(), "Chosen: Red");
    WidgetOf(*form.ClearButton).Click();
    EXPECT_EQ(label.Text(), "Nothing chosen");

    std::string upper = own;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    headless::HeadlessWidget& box = WidgetOf(*form.UpperCaseBox);
    box.Click();
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(window.Text(), upper);
    WidgetOf(form.ColourGroup->Buttons(2)).Click();
    WidgetOf(*form.ShowButton).Click();
    EXPECT_EQ(window.Text(), "BLUE");
    EXPECT_EQ(label.Text(), "Chosen: Blue");
    box.Click();
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(window.Text(), "Blue");
    box.Click();
    WidgetOf(*form.ClearButton).Click();
    EXPECT_EQ(window.Text(), upper);
}

INSTANTIATE_TEST_SUITE_P(Captions, ColoursForm, ::testing::Values("Colours", "Farben"));

}  // namespace
