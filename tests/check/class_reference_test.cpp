/*
 * Checks the reference that PrintClassReference writes for the classes in a registry, by
 * describing a few small classes and comparing lines of the printed text. Reference registers
 * classes and returns the text, Sections cuts it into a list of lines for each class, and RowNames
 * takes the names out of one table, so a test can ask for a single row, an order or a whole
 * section. The constants that TGadget's getters return are the defaults the expected rows show. A
 * change to a getter, to the order of a Table or to the order of All therefore changes what the
 * tests must expect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "check/form_checker.h"
#include "core/published.h"
#include "forms/form.h"

namespace cl {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Not;

// ---- Small classes to describe ------------------------------------------------

enum class TShape { shCircle, shSquare, shTriangle };
using TChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
// Matched to the parameters of TChangingEvent by position: "Sender" goes with the TObject* and
// "AllowChange" with the bool&. A change to the signature needs the same change here.
constexpr std::array<std::string_view, 2> ChangingParameters = {"Sender", "AllowChange"};
// In the order of TShape's enumerators, since a value is printed by its place: shSquare has the
// value 1 and takes the second name.
constexpr std::array<std::string_view, 3> ShapeNames = {"shCircle", "shSquare", "shTriangle"};

// A persistent object that is not a component, held by value inside TGadget. Its members show up
// among the gadget's own under a dotted name, as Inner.Gap and Inner.OnChange.
class TInner : public Published<TInner, TPersistent> {
public:
    static ClassTable Table();
    int Gap() const { return 4; }
    void SetGap(int) {}
    const TNotifyEvent& OnChange() const { return onChange_; }
    void SetOnChange(TNotifyEvent value) { onChange_ = std::move(value); }

private:
    // Empty in a new object, which the reference prints as `nil`.
    TNotifyEvent onChange_;
};

ClassTable TInner::Table() {
    return {.Name = "TInner",
            .Properties = {Property("Gap", &TInner::Gap, &TInner::SetGap),
                           Property("OnChange", &TInner::OnChange, &TInner::SetOnChange)}};
}

// Publishes nothing itself; it gives TGadget's Part property a component to refer to.
class TPart : public Published<TPart, TComponent> {
public:
    static ClassTable Table() { return {.Name = "TPart"}; }
};

// Its getters give what a new one holds; the setters need not work.
class TGadget : public Published<TGadget, TComponent> {
public:
    // Counts up here and down in the destructor, so alive tells how many gadgets exist, a
    // TBigGadget included because it is built on this constructor.
    TGadget() : part_(TComponent::Create<TPart>(*this)) {
        ++alive;
        // The row for Part shows this name as its default, so the two must agree.
        part_.SetName("Part1");
    }
    ~TGadget() override { --alive; }
    static ClassTable Table();
    // Shared by the whole test program. The test that expects 0 holds only if no earlier test has
    // left a gadget behind.
    static inline int alive = 0;

    int Count() const { return 75; }
    void SetCount(int) {}
    bool Active() const { return true; }
    void SetActive(bool) {}
    // Three characters that each need their own treatment: the quote is doubled, the pipe gets a
    // backslash so that it does not end the table cell, and the line break becomes #10 after the
    // closing quote.
    std::string Title() const { return "It's a|b\n"; }
    void SetTitle(std::string) {}
    std::vector<std::string> Lines() const { return {"Blue", "It's"}; }
    std::vector<std::string> NoLines() const { return {}; }
    void SetLines(std::vector<std::string>) {}
    TShape Shape() const { return TShape::shSquare; }
    void SetShape(TShape) {}
    // Leaves out the middle shape, so the row has to list the members one by one and not just the
    // first and last.
    TSet<TShape> Sides() const { return {TShape::shCircle, TShape::shTriangle}; }
    void SetSides(TSet<TShape>) {}
    // Without a getter there is no default to read, and the row shows a dash in its place.
    void SetSecret(int) {}
    TPart* Part() const { return &part_; }
    void SetPart(TPart*) {}
    TComponent* Other() const { return nullptr; }
    void SetOther(TComponent*) {}
    const TNotifyEvent& OnClick() const { return onClick_; }
    void SetOnClick(TNotifyEvent value) { onClick_ = std::move(value); }
    const TChangingEvent& OnChanging() const { return onChanging_; }
    void SetOnChanging(TChangingEvent value) { onChanging_ = std::move(value); }
    // Published without a setter: the property is the object itself, so its row has an empty
    // default and the values stand in the rows of its members.
    TInner& Inner() { return inner_; }

private:
    TPart& part_;
    TNotifyEvent onClick_;
    TChangingEvent onChanging_;
    TInner inner_;
};

ClassTable TGadget::Table() {
    using G = TGadget;
    // The printed rows keep this order, but events go to a table of their own. Inner therefore
    // follows Other among the properties, although OnClick and OnChanging stand between them here.
    return {.Name = "TGadget",
            .Properties = {
                Property("Count", &G::Count, &G::SetCount),
                Property("Active", &G::Active, &G::SetActive),
                Property("Title", &G::Title, &G::SetTitle),
                Property("Lines", &G::Lines, &G::SetLines),
                Property("NoLines", &G::NoLines, &G::SetLines),
                Property("Shape", &G::Shape, &G::SetShape, ShapeNames),
                Property("Sides", &G::Sides, &G::SetSides, ShapeNames),
                Property("Secret", &G::SetSecret),
                Property("Part", &G::Part, &G::SetPart),
                Property("Other", &G::Other, &G::SetOther),
                Property("OnClick", &G::OnClick, &G::SetOnClick),
                Property("OnChanging", &G::OnChanging, &G::SetOnChanging, ChangingParameters),
                Property("Inner", &G::Inner),
            }};
}

// Publishes Count again, with a default of its own.
class TBigGadget : public Published<TBigGadget, TGadget> {
public:
    static ClassTable Table();
    // Hides TGadget::Count, which is not virtual, so 99 is read only where TBigGadget::Count is
    // named, as its Table does.
    int Count() const { return 99; }
};

ClassTable TBigGadget::Table() {
    return {.Name = "TBigGadget", .Properties = {Property("Count", &TBigGadget::Count, &TGadget::SetCount)}};
}

// Made only with an argument, so not by name.
class TSketch : public Published<TSketch, TComponent> {
public:
    // With no default constructor the class cannot be made from its name alone, which is the case
    // the reference must print without defaults.
    explicit TSketch(int size) : size_(size) {}
    static ClassTable Table();
    int Size() const { return size_; }
    void SetSize(int value) { size_ = value; }
    const TNotifyEvent& OnDraw() const { return onDraw_; }
    void SetOnDraw(TNotifyEvent value) { onDraw_ = std::move(value); }

private:
    int size_;
    TNotifyEvent onDraw_;
};

ClassTable TSketch::Table() {
    return {.Name = "TSketch",
            .Properties = {Property("Size", &TSketch::Size, &TSketch::SetSize),
                           Property("OnDraw", &TSketch::OnDraw, &TSketch::SetOnDraw)}};
}

class TTestForm : public Published<TTestForm, TForm> {
public:
    static ClassTable Table();
    TGadget* Gadget1 = nullptr;
    // The handlers do nothing because only their signatures are printed. Method is given no
    // parameter names, so the rows show bare types, as in `(TObject*, bool&)`.
    void GadgetClick(TObject*) {}
    void GadgetChanging(TObject*, bool&) {}
};

ClassTable TTestForm::Table() {
    return {.Name = "TTestForm",
            .Fields = {Field("Gadget1", &TTestForm::Gadget1)},
            .Methods = {Method("GadgetClick", &TTestForm::GadgetClick),
                        Method("GadgetChanging", &TTestForm::GadgetChanging)}};
}

// ---- Reading the reference -----------------------------------------------------

std::string Reference(std::initializer_list<const TClassInfo*> classes) {
    // A new registry for each call, so the classes of one test do not turn up in the text of
    // another.
    TClassRegistry registry;
    registry.Register(classes);
    std::ostringstream out;
    PrintClassReference(registry, out);
    return out.str();
}

// The lines under each "## Class" heading, blank ones left out.
std::map<std::string, std::vector<std::string>> Sections(const std::string& text) {
    std::map<std::string, std::vector<std::string>> sections;
    // Points into the map, which works because a std::map leaves its elements in place when others
    // are added. It is null until the first class heading, so lines before that are dropped.
    std::vector<std::string>* current = nullptr;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A table heading such as "### Events" does not match, since its third character is '#'
        // and not a space, so it stays as a line of its class's section.
        if (line.starts_with("## "))
            current = &sections[line.substr(3)];
        else if (current && !line.empty())
            current->push_back(line);
    }
    return sections;
}

// The first cell of each row of the table under `heading`.
std::vector<std::string> RowNames(const std::vector<std::string>& section, const std::string& heading) {
    std::vector<std::string> names;
    auto line = std::find(section.begin(), section.end(), heading);
    // A missing heading gives an empty list, which then fails the caller's comparison.
    if (line == section.end()) return names;
    // Steps over the heading, the column titles and the "|---|" line, so a heading that is found
    // must have those two lines after it. The rows end at the first line that does not begin with
    // "| ". In "| Count | integer |" the first " |" is at 7, so 5 characters from position 2 give
    // "Count".
    for (line += 3; line != section.end() && line->starts_with("| "); ++line)
        names.push_back(line->substr(2, line->find(" |") - 2));
    return names;
}

const TClassInfo* const All[] = {&TGadget::StaticClass(), &TBigGadget::StaticClass(), &TSketch::StaticClass(),
                                 &TTestForm::StaticClass()};

// Reference takes an initializer_list, which cannot be made from an array, so a class added to All
// must be added here as well.
std::string FullReference() { return Reference({All[0], All[1], All[2], All[3]}); }

struct LineCase {
    const char* Class;
    const char* Line;
};

TEST(ClassReference, PrintsEachKindOfMemberAndDefault) {
    // Each Line must equal a whole line of the section, not a part of one. The last cell names the
    // declaring class and adds "(own)" when that is the class described: TBigGadget's Count is its
    // own, its Active is TGadget's.
    const LineCase cases[] = {
        {"TGadget", "TGadget ← TComponent ← TPersistent ← TObject"},
        {"TGadget", "| Count | integer | `75` | TGadget (own) |"},
        {"TGadget", "| Active | boolean | `True` | TGadget (own) |"},
        // Quoted as a description quotes it, with the pipe kept inside the cell.
        {"TGadget", "| Title | string | `'It''s a\\|b'#10` | TGadget (own) |"},
        {"TGadget", "| Lines | list of strings | `('Blue' 'It''s')` | TGadget (own) |"},
        {"TGadget", "| NoLines | list of strings | `()` | TGadget (own) |"},
        {"TGadget", "| Shape | enumeration (shCircle, shSquare, shTriangle) | `shSquare` | TGadget (own) |"},
        {"TGadget",
         "| Sides | set of (shCircle, shSquare, shTriangle) | `[shCircle, shTriangle]` | TGadget (own) |"},
        {"TGadget", "| Secret | integer | — | TGadget (own) |"},
        // A reference is shown by the name a description gives it.
        {"TGadget", "| Part | name of a TPart | `Part1` | TGadget (own) |"},
        {"TGadget", "| Other | name of a TComponent | `nil` | TGadget (own) |"},
        {"TGadget", "| Inner | object TInner |  | TGadget (own) |"},
        {"TGadget", "| Inner.Gap | integer | `4` | TGadget (own) |"},
        // An event says what its handler takes, named.
        {"TGadget", "| OnClick | `(TObject* Sender)` | `nil` | TGadget (own) |"},
        {"TGadget", "| OnChanging | `(TObject* Sender, bool& AllowChange)` | `nil` | TGadget (own) |"},
        {"TGadget", "| Inner.OnChange | `(TObject* Sender)` | `nil` | TGadget (own) |"},
        {"TBigGadget", "| Count | integer | `99` | TBigGadget (own) |"},
        {"TBigGadget", "| Active | boolean | `True` | TGadget |"},
        {"TBigGadget", "| Inner.Gap | integer | `4` | TGadget |"},
        {"TTestForm", "TTestForm ← TForm ← TControl ← TComponent ← TPersistent ← TObject"},
        {"TTestForm", "| LCLVersion | string | `''` | TForm |"},
        {"TTestForm", "| Width | integer | `320` | TControl |"},
        {"TTestForm", "| Gadget1 | TGadget | TTestForm (own) |"},
        {"TTestForm", "| GadgetClick | `(TObject*)` | TTestForm (own) |"},
        {"TTestForm", "| GadgetChanging | `(TObject*, bool&)` | TTestForm (own) |"},
    };
    const auto sections = Sections(FullReference());
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.Line);
        // Stops the test here, because at() below would throw for a class that has no section.
        ASSERT_TRUE(sections.contains(c.Class)) << c.Class;
        EXPECT_THAT(sections.at(c.Class), Contains(c.Line));
    }
}

TEST(ClassReference, ListsOwnMembersFirstAndEachNameOnce) {
    const auto sections = Sections(FullReference());
    // Registration order, each class once.
    std::vector<std::string> order;
    // Read from the text itself, because the map from Sections sorts by name, with TBigGadget
    // before TGadget, and would fold a repeated heading into one.
    std::istringstream in(FullReference());
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("## ")) order.push_back(line.substr(3));
    EXPECT_THAT(order, ElementsAre("TGadget", "TBigGadget", "TSketch", "TTestForm"));

    // A nested object's members follow it; the redeclared Count comes first, once.
    EXPECT_THAT(RowNames(sections.at("TBigGadget"), "### Properties"),
                ElementsAre("Count", "Active", "Title", "Lines", "NoLines", "Shape", "Sides", "Secret",
                            "Part", "Other", "Inner", "Inner.Gap"));
    EXPECT_THAT(RowNames(sections.at("TBigGadget"), "### Events"),
                ElementsAre("OnClick", "OnChanging", "Inner.OnChange"));
    // RowNames compares names alone, so this makes sure that the one Count row is not the
    // inherited one.
    EXPECT_THAT(sections.at("TBigGadget"), Not(Contains("| Count | integer | `75` | TGadget |")));
}

TEST(ClassReference, ClassNotMadeByNameShowsNoDefaults) {
    // The whole section is compared, so an extra line fails too. Both tables have three columns
    // here, with no column for defaults.
    const auto sections = Sections(Reference({&TSketch::StaticClass()}));
    EXPECT_THAT(sections.at("TSketch"), ElementsAreArray<std::string>({
                                            "TSketch ← TComponent ← TPersistent ← TObject",
                                            "TSketch cannot be made by name, so no defaults are shown.",
                                            "### Properties",
                                            "| Property | Type | Declared in |",
                                            "|---|---|---|",
                                            "| Size | integer | TSketch (own) |",
                                            "### Events",
                                            "| Event | Handler takes | Declared in |",
                                            "|---|---|---|",
                                            "| OnDraw | `(TObject* Sender)` | TSketch (own) |",
                                        }));
}

TEST(ClassReference, FreesTheInstancesItReadsDefaultsFrom) {
    const std::string text = Reference({&TGadget::StaticClass(), &TBigGadget::StaticClass()});
    // Shows that a gadget really was made to read its Count; without this, a count of 0 afterwards
    // would prove nothing.
    EXPECT_THAT(text, ::testing::HasSubstr("`75`"));
    EXPECT_EQ(TGadget::alive, 0);
}

TEST(ClassReference, LibraryClassesComeWithTheirBasesAndDefaults) {
    std::ostringstream out;
    // Even with an empty list, ReferenceClasses must bring in the library's own controls.
    PrintClassReference(ReferenceClasses({}), out);
    const auto sections = Sections(out.str());
    ASSERT_TRUE(sections.contains("TButton"));
    EXPECT_THAT(sections.at("TButton"), Contains("TButton ← TControl ← TComponent ← TPersistent ← TObject"));
    // Declared in TControl, yet 75 here and 320 for TTestForm: the default shown is that of the
    // class described, not of the one that declares the property.
    EXPECT_THAT(sections.at("TButton"), Contains("| Width | integer | `75` | TControl |"));
    EXPECT_THAT(
        sections.at("TButton"),
        Contains("| Anchors | set of (akLeft, akTop, akRight, akBottom) | `[akLeft, akTop]` | TControl |"));
    EXPECT_THAT(sections.at("TRadioGroup"),
                Contains("| ChildSizing | object TControlChildSizing |  | TRadioGroup (own) |"));
    EXPECT_THAT(sections.at("TRadioGroup"),
                Contains("| Items.Strings | list of strings | `()` | TRadioGroup (own) |"));
}

}  // namespace
}  // namespace cl
