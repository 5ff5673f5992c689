/*
 * Checks where a radio group puts its choices. Each test turns property lines into form text,
 * converts that to the binary stream, reads it into a new form and compares the bounds of the
 * headless widgets with expected rectangles. The lines come from the shipped form description or
 * from a table of cases, to which the test adds the item list. The widget set must be in place
 * before a form is read and must outlast it, which the fixture sees to.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/radio_group.h"
#include "core/class_registry.h"
#include "forms/form.h"
#include "rect_printer.h"
#include "streaming/binary_format.h"
#include "streaming/form_reader.h"
#include "streaming/text_format.h"
#include "ws/headless/headless_widget_set.h"
#include "ws/widget_set_global.h"

namespace {

using namespace cl;

// The property lines of Radiogroup1 in the shipped description, so that the
// test follows the file that ships rather than a copy of it.
std::string ShippedGroupLines() {
    std::ifstream file(std::string(CL_SOURCE_DIR) + "/src/unit1.form");
    std::stringstream text;
    text << file.rdbuf();
    const std::string form = text.str();
    const std::string head = "  object Radiogroup1: TRadioGroup\n";
    const std::size_t begin = form.find(head);
    if (begin == std::string::npos) return {};
    // Two spaces exactly, so that the `end` of anything nested deeper does not match.
    const std::size_t end = form.find("\n  end\n", begin);
    // The + 1 keeps the newline before the closing line, so Read can add its own `end` right
    // after. For a group without lines the match starts at the last character of `head`, and the
    // length comes out as 0.
    return form.substr(begin + head.size(), end - begin - head.size() + 1);
}

// A form holding one radio group read from these property lines, shown on
// the headless widget set, where a choice prefers 7 pixels a letter plus 20
// by 17 and a group's client area is inset 2 at the sides and 23 at the top.
class RadioGroupLayout : public ::testing::Test {
protected:
    void SetUp() override { SetWidgetSet(std::make_unique<headless::HeadlessWidgetSet>()); }
    void TearDown() override {
        // The form and its widgets go while the widget set they came from is still there.
        form.reset();
        FreeWidgetSet();
    }

    // Expects whole lines, each ended by a newline. The reference is good until the next call or
    // TearDown, as the form that holds the group is replaced here.
    TRadioGroup& Read(const std::string& properties) {
        TClassRegistry classes;
        classes.Register(TRadioGroup::StaticClass());
        const std::string text =
            "object Form1: TForm\n  object Radiogroup1: TRadioGroup\n" + properties + "  end\nend\n";
        form = std::make_unique<TForm>();
        ReadComponent(WriteFormStream(ParseFormText(text)), *form, classes);
        form->Show();
        return *dynamic_cast<TRadioGroup*>(form->FindComponent("Radiogroup1"));
    }

    // Where the widget set shows each choice, in item order.
    static std::vector<Rect> Choices(const TRadioGroup& group) {
        std::vector<Rect> bounds;
        for (int i = 0; i < group.ButtonCount(); ++i)
            bounds.push_back(static_cast<headless::HeadlessWidget*>(group.Buttons(i).Widget())->Bounds());
        return bounds;
    }

    std::unique_ptr<TForm> form;
};

// Each choice lies inside the client area, below the one before it.
void ExpectStackedInside(const std::vector<Rect>& choices, Rect client) {
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const Rect& c = choices[i];
        EXPECT_TRUE(c.Left >= client.Left && c.Top >= client.Top && c.Width >= 0 && c.Height >= 0 &&
                    c.Left + c.Width <= client.Left + client.Width &&
                    c.Top + c.Height <= client.Top + client.Height)
            << "choice " << i << " leaves the client area";
        if (i > 0) {
            // Touching is allowed: 23 + 17 = 40 is where the second Preferred row starts.
            EXPECT_LE(choices[i - 1].Top + choices[i - 1].Height, c.Top) << "choice " << i << " overlaps";
        }
    }
}

TEST_F(RadioGroupLayout, TheShippedGroupPlacesItsChoicesAsBefore) {
    const std::string lines = ShippedGroupLines();
    // A file that cannot be read gives an empty string and stops here, before Read.
    ASSERT_NE(lines.find("ChildSizing.Layout"), std::string::npos)
        << "unit1.form has no Radiogroup1 that sets its layout";
    const TRadioGroup& group = Read(lines);
    EXPECT_EQ(Choices(group), (std::vector<Rect>{{8, 23, 169, 40}, {8, 63, 169, 40}}));
}

struct LayoutCase {
    // Becomes part of the test's name, so letters, digits and underscores only, and no two alike.
    const char* Name;
    const char* What;
    std::string Properties;  // besides Items
    std::vector<std::string> Items;
    std::vector<Rect> Expected;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Name; }

class ItemsLayout : public RadioGroupLayout, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ItemsLayout, StacksTheChoicesInItemOrderInsideTheClientArea) {
    const LayoutCase& c = GetParam();
    std::string items = "    Items.Strings = (\n";
    for (const std::string& item : c.Items)
        items += "      '" + item + "'\n";
    const TRadioGroup& group = Read(c.Properties + items + "    )\n");
    const std::vector<Rect> choices = Choices(group);
    EXPECT_EQ(choices, c.Expected) << c.What;
    ExpectStackedInside(choices, group.ClientRect());
}

// Preferred is as wide as Green needs, 5 * 7 + 20 = 55, and starts at 2 + 6 = 8. AutoFill has 80
// pixels for three rows, so two get 27 and the last 26. TooManyRows would need 6 * 17 = 102 but
// has 35, so the rows end at 35 * i / 6 rounded down: 5, 11, 17, 23, 29, 35. TooWide is left with
// 60 - 2 * 2 - 2 * 6 = 44.
INSTANTIATE_TEST_SUITE_P(
    OnlyItems, ItemsLayout,
    ::testing::Values(
        LayoutCase{"Preferred",
                   "one per row from the top, 6 pixels from the left, at the size the widest needs",
                   "",
                   {"Red", "Green", "Blue"},
                   {{8, 23, 55, 17}, {8, 40, 55, 17}, {8, 57, 55, 17}}},
        LayoutCase{"AutoFill",
                   "AutoFill alone fills the client area, 6 pixels from each side",
                   "    AutoFill = True\n",
                   {"Red", "Green", "Blue"},
                   {{8, 23, 169, 27}, {8, 50, 169, 27}, {8, 77, 169, 26}}},
        LayoutCase{
            "TooManyRows",
            "more rows than fit share the height in proportion",
            "    Height = 60\n",
            {"A", "B", "C", "D", "E", "F"},
            {{8, 23, 27, 5}, {8, 28, 27, 6}, {8, 34, 27, 6}, {8, 40, 27, 6}, {8, 46, 27, 6}, {8, 52, 27, 6}}},
        LayoutCase{"TooWide",
                   "a caption wider than the group is narrowed to the client area",
                   "    Width = 60\n",
                   {"A much longer caption", "B"},
                   {{8, 23, 44, 17}, {8, 40, 44, 17}}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
