#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "controls/check_box.h"
#include "controls/radio_group.h"
#include "core/class_registry.h"
#include "forms/forms_module.h"
#include "preview/file_watcher.h"
#include "preview/form_preview.h"
#include "preview_edits.h"
#include "streaming/binary_format.h"
#include "streaming/text_format.h"
#include "unit1.h"
#include "wait_until.h"
#include "ws/headless/headless_widget_set.h"
#include "ws/widget_set_global.h"

namespace {

using namespace cl;
using namespace std::chrono_literals;
using preview_edits::FileText;
using preview_edits::Replaced;
using preview_edits::WriteFile;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Read once, before the tests run. FileText gives an empty string for a file it cannot open, and
// Replaced then throws on the first edit.
const std::string ProgramDescription = FileText(fs::path(CL_SOURCE_DIR) / "src" / "unit1.form");

// A form class whose own code, not only its handlers, uses a field.
class TLoadedForm : public Published<TLoadedForm, TForm> {
public:
    TRadioGroup* Group = nullptr;
    static ClassTable Table() {
        return {.Name = "TLoadedForm", .Fields = {Field("Group", &TLoadedForm::Group)}};
    }
    void Loaded() override {
        TForm::Loaded();
        Group->SetItemIndex(0);
    }
};

// A folder of its own with a copy of the program's description, and the
// headless widget set in place.
class Folder : public preview_edits::TestFolder {
public:
    Folder() : TestFolder("cl-preview-", ProgramDescription) {}
};

class FormPreviewTest : public ::testing::Test {
protected:
    FormPreviewTest() {
        RegisterLibraryClasses(classes_);
        classes_.Register({&TForm1::StaticClass(), &TLoadedForm::StaticClass()});
        auto set = std::make_unique<headless::HeadlessWidgetSet>();
        widgets_ = set.get();
        SetWidgetSet(std::move(set));
    }
    ~FormPreviewTest() override {
        preview_.reset();
        FreeWidgetSet();
    }

    FormPreview& Open(bool runHandlers = false) {
        preview_ = std::make_unique<FormPreview>(classes_, FormPreview::Options{folder_.File(), runHandlers},
                                                 messages_);
        preview_->Open();
        return *preview_;
    }
    void Save(const std::string& text) {
        WriteFile(folder_.File(), text);
        preview_->Reload();
    }
    TRadioGroup& Group() const {
        return dynamic_cast<TRadioGroup&>(*preview_->Form()->FindComponent("Radiogroup1"));
    }
    headless::HeadlessWidget& Shown(std::string_view text) const {
        headless::HeadlessWidget* widget = widgets_->FindByText(text);
        if (!widget) throw std::invalid_argument("nothing shows " + std::string(text));
        return *widget;
    }
    std::vector<std::string> TopLevelTexts() const {
        std::vector<std::string> texts;
        for (headless::HeadlessWidget* form : widgets_->TopLevel())
            if (form->Visible()) texts.push_back(form->Text());
        return texts;
    }

    TClassRegistry classes_;
    headless::HeadlessWidgetSet* widgets_ = nullptr;
    Folder folder_;
    std::ostringstream messages_;
    std::unique_ptr<FormPreview> preview_;
};

TEST_F(FormPreviewTest, ClickPrintsTheHandlerAndRunsNothing) {
    FormPreview& preview = Open();
    ASSERT_TRUE(preview.Form());
    EXPECT_EQ(dynamic_cast<TForm1*>(preview.Form()) != nullptr, true) << "the program's own class is built";
    EXPECT_THAT(TopLevelTexts(), ::testing::ElementsAre("Form1"));
    Shown("Enabled=false").Click();
    Shown("Enabled=true").Click();
    // The whole stream is compared, so each click must print its line once, in click order, and
    // opening must print nothing.
    EXPECT_EQ(messages_.str(), "Button1Click\nButton2Click\n");
    EXPECT_TRUE(Group().Enabled());
    // The library's own behaviour still works.
    Shown("Red").Click();
    EXPECT_EQ(Group().ItemIndex(), 1);
}

TEST_F(FormPreviewTest, RunHandlersBindsTheProgramsMethods) {
    Open(/*runHandlers=*/true);
    Shown("Enabled=false").Click();
    EXPECT_FALSE(Group().Enabled());
    // Blue is a button inside the group: disabling the group must stop its input as well.
    EXPECT_FALSE(Shown("Blue").TakesInput());
    Shown("Enabled=true").Click();
    EXPECT_TRUE(Group().Enabled());
    EXPECT_EQ(messages_.str(), "");
}

TEST_F(FormPreviewTest, RunHandlersRefusesADescriptionThatLeavesAFieldNull) {
    // The handlers would reach the group through a null field.
    WriteFile(folder_.File(), Replaced(ProgramDescription, "object Radiogroup1:", "object Group7:"));
    // Only the object's name was edited, so the group is still built as a component, but the
    // form's field Radiogroup1 finds nothing of its name.
    FormPreview& preview = Open(/*runHandlers=*/true);
    EXPECT_THAT(preview.Error(), HasSubstr("field Radiogroup1"));
    EXPECT_THAT(preview.Error(), HasSubstr("unit1.form:1:1: error:"));
    // Form() is not null after the refusal: a window without the description's components is there
    // to carry the error.
    EXPECT_EQ(preview.Form()->FindComponent("Group7"), nullptr);
    // Without the handlers the same description shows.
    preview_.reset();
    Open();
    EXPECT_TRUE(preview_->Error().empty()) << preview_->Error();
    EXPECT_NE(preview_->Form()->FindComponent("Group7"), nullptr);
}

// Stand-ins keep the handlers from a null field, but not the class's own
// Loaded: a description without the field's object shows as a plain form.
TEST_F(FormPreviewTest, AFormWhoseOwnCodeWouldReachANullFieldShowsWithoutThatCode) {
    const std::string withGroup =
        "object Form1: TLoadedForm\n"
        "  object Group: TRadioGroup\n"
        "    Items.Strings = ('Blue' 'Red')\n"
        "  end\n"
        "end\n";
    WriteFile(folder_.File(), Replaced(withGroup, "object Group:", "object Group7:"));
    FormPreview& preview = Open();
    EXPECT_TRUE(preview.Error().empty()) << preview.Error();
    ASSERT_NE(preview.Form(), nullptr);
    EXPECT_EQ(preview.Form()->ClassInfo().Name(), "TForm");
    EXPECT_NE(preview.Form()->FindComponent("Group7"), nullptr);
    EXPECT_THAT(messages_.str(),
                HasSubstr("the code of TLoadedForm is left out: no object fills its field Group"));
    // With the object there, the class's own code runs.
    Save(withGroup);
    EXPECT_EQ(preview.Form()->ClassInfo().Name(), "TLoadedForm");
    EXPECT_EQ(static_cast<TLoadedForm*>(preview.Form())->Group->ItemIndex(), 0);
}

TEST_F(FormPreviewTest, SavesAreFollowedAndAWrongTextKeepsTheWindow) {
    FormPreview& preview = Open();
    Save(Replaced(ProgramDescription, "Caption = 'Form1'", "Caption = 'Renamed'"));
    EXPECT_THAT(TopLevelTexts(), ::testing::ElementsAre("Renamed"));

    // A control without a field of its own still shows.
    const std::string renamed = Replaced(ProgramDescription, "Caption = 'Form1'", "Caption = 'Renamed'");
    // Cuts the text before its last "end", the one that closes the form, adds the button and
    // closes the form again.
    const std::string threeButtons = renamed.substr(0, renamed.rfind("end")) +
                                     "  object Button3: TButton\n    Left = 100\n    Top = 205\n"
                                     "    Caption = 'Third'\n  end\nend\n";
    Save(threeButtons);
    EXPECT_NO_THROW(Shown("Third"));

    // Kept to compare addresses: the same pointer after a wrong save means the form was not
    // rebuilt.
    TForm* const good = preview.Form();
    Save(Replaced(threeButtons, "Width = 115", "Width = = 115"));
    EXPECT_EQ(preview.Form(), good) << "the window stays";
    EXPECT_NO_THROW(Shown("Third"));
    // The column is that of the second equals sign: four spaces, "Width" in columns 5 to 9, the
    // first "=" in 11 and the second in 13.
    const std::string where = folder_.File().string() + ":14:13: error: ";
    EXPECT_THAT(preview.Error(), ::testing::StartsWith(where));
    // The error stands at the very start of the stream, so the good saves before it printed
    // nothing.
    EXPECT_THAT(messages_.str(), ::testing::StartsWith(where));
    ASSERT_EQ(TopLevelTexts().size(), 1u);
    EXPECT_THAT(TopLevelTexts()[0], ::testing::StartsWith("Renamed"));
    EXPECT_THAT(TopLevelTexts()[0], HasSubstr(where));

    // A name the classes do not know is wrong too, at its place.
    Save(Replaced(threeButtons, "object Button3: TButton", "object Button3: TButtn"));
    EXPECT_EQ(preview.Form(), good);
    // Column 3 is the word "object" after the two-space indent, so the error points at the
    // declaration and not at the class name.
    EXPECT_THAT(preview.Error(),
                HasSubstr(":50:3: error: class TButtn is not registered; did you mean TButton?"));

    Save(threeButtons);
    // The text equals the last good one, yet after an error it is built anew, which also clears
    // the error from the caption.
    EXPECT_NE(preview.Form(), good);
    EXPECT_TRUE(preview.Error().empty());
    EXPECT_THAT(TopLevelTexts(), ::testing::ElementsAre("Renamed"));
}

// What the user changed stays; what the description changes is followed.
TEST_F(FormPreviewTest, TheNewWindowKeepsWhatTheUserChangedAndTheDescriptionDidNot) {
    // Handlers on the group and the box tell whether keeping their state raises an event.
    const std::string withBox = preview_edits::WithGroupHandler(
        Replaced(ProgramDescription, "  object Button2: TButton",
                 "  object CheckBox1: TCheckBox\n    Left = 250\n    Top = 40\n"
                 "    Caption = 'Box'\n    OnClick = BoxClick\n  end\n  object Button2: TButton"));
    WriteFile(folder_.File(), withBox);
    FormPreview& preview = Open();
    preview.Form()->SetBounds({500, 300, 320, 240});  // the user moved it
    Shown("Red").Click();
    Shown("Box").Click();
    auto box = [&] {
        return dynamic_cast<TCheckBox&>(*preview.Form()->FindComponent("CheckBox1")).Checked();
    };
    ASSERT_TRUE(box());
    ASSERT_EQ(messages_.str(), "GroupClick\nBoxClick\n");

    // The description's new size is followed where the user left the window.
    const std::string resized = preview_edits::WithClientSize(withBox, 400, 180);
    Save(resized);
    EXPECT_EQ(preview.Form()->BoundsRect(), (Rect{500, 300, 400, 180}));
    EXPECT_EQ(Group().ItemIndex(), 1);
    EXPECT_TRUE(Shown("Red").Checked());
    EXPECT_TRUE(box());
    EXPECT_EQ(messages_.str(), "GroupClick\nBoxClick\n") << "keeping the state raised an event";

    // The description moves the window and chooses Blue: both are followed.
    const std::string moved = Replaced(Replaced(resized, "Left = 350", "Left = 40"), "    TabOrder = 1",
                                       "    ItemIndex = 0\n    TabOrder = 1");
    Save(moved);
    EXPECT_EQ(preview.Form()->Left(), 40);
    EXPECT_EQ(preview.Form()->Top(), 216);
    EXPECT_EQ(Group().ItemIndex(), 0);
    EXPECT_TRUE(box()) << "the description left the box as it was";

    // A choice that is gone is dropped.
    Shown("Red").Click();
    Save(Replaced(moved, "      'Red'\n", ""));
    EXPECT_EQ(Group().ItemIndex(), 0);
}

// The focus stays on the control of the same name; a radio group's choice,
// which has none, is found again through its group.
TEST_F(FormPreviewTest, TheFocusStaysWhereTheUserLeftIt) {
    FormPreview& preview = Open();
    Shown("Enabled=true").Click();
    ASSERT_TRUE(Shown("Enabled=true").Focused());
    Save(Replaced(ProgramDescription, "Caption = 'Form1'", "Caption = 'Once'"));
    EXPECT_TRUE(Shown("Enabled=true").Focused());
    EXPECT_EQ(preview.Form()->ActiveControl(), preview.Form()->FindComponent("Button2"));

    Shown("Red").Click();
    ASSERT_TRUE(Shown("Red").Focused());
    Save(Replaced(ProgramDescription, "Caption = 'Form1'", "Caption = 'Twice'"));
    EXPECT_TRUE(Shown("Red").Focused());
    EXPECT_EQ(preview.Form()->ActiveControl(), &Group().Buttons(1));
}

// The preview reads a control's user state through the property it names,
// so a control whose name is wrong would lose its state on every reload.
TEST_F(FormPreviewTest, EachLibraryControlsUserStateIsAPropertyItReadsAndWrites) {
    TClassRegistry library;
    RegisterLibraryClasses(library);
    struct Owner : TComponent {
    } owner;
    int withState = 0;
    for (const TClassInfo* cls : library.Classes()) {
        if (!cls->Create() || !cls->InheritsFrom(TControl::StaticClass())) continue;
        auto& control = static_cast<TControl&>(cls->Create()(owner));
        const std::string_view name = control.UserStateProperty();
        if (name.empty()) continue;
        ++withState;
        const PropertyInfo* property = cls->FindProperty(name);
        ASSERT_NE(property, nullptr) << cls->Name() << " has no property " << name;
        EXPECT_TRUE(property->Read && property->Write) << cls->Name() << "." << name;
    }
    EXPECT_GT(withState, 0);
}

// One save can lead to several reloads, so a reload that finds the same text must leave the form,
// and what the user did in it, alone.
TEST_F(FormPreviewTest, AnUnchangedFileBuildsNothing) {
    FormPreview& preview = Open();
    TForm* const shown = preview.Form();
    preview.Reload();
    EXPECT_EQ(preview.Form(), shown);
}

TEST_F(FormPreviewTest, ReadsABinaryStream) {
    const std::vector<std::byte> stream = WriteFormStream(ParseFormText(ProgramDescription));
    // The size is passed because the stream may hold zero bytes, at which a plain C string would
    // end. The file keeps its .form name, so the format has to be told from the content.
    WriteFile(folder_.File(), std::string(reinterpret_cast<const char*>(stream.data()), stream.size()));
    FormPreview& preview = Open();
    EXPECT_TRUE(preview.Error().empty()) << preview.Error();
    EXPECT_NO_THROW(Shown("Enabled=true"));
    // A damaged one names the file and the byte offset.
    Save(std::string(reinterpret_cast<const char*>(stream.data()), stream.size() / 2));
    EXPECT_THAT(preview.Error(), ::testing::AllOf(HasSubstr("unit1.form: "), HasSubstr("at byte offset ")));
    EXPECT_NO_THROW(Shown("Enabled=true"));
}

TEST_F(FormPreviewTest, AFirstReadThatFailsShowsTheErrorUntilTheTextReads) {
    // Removed before Open, so there is no earlier good form to fall back on and the error needs a
    // window of its own.
    fs::remove(folder_.File());
    FormPreview& preview = Open();
    EXPECT_THAT(preview.Error(), HasSubstr("unit1.form: cannot open for reading"));
    EXPECT_THAT(TopLevelTexts(), ::testing::ElementsAre(HasSubstr("cannot open for reading")));
    Save("object Form1: TForm1\n  Caption = 'Back'\n");  // no end
    EXPECT_THAT(preview.Error(), HasSubstr("unit1.form:3:1: error:"));
    Save(ProgramDescription);
    EXPECT_THAT(TopLevelTexts(), ::testing::ElementsAre("Form1"));
    // The empty window was in no place of the description's.
    EXPECT_EQ(preview.Form()->Left(), 350);
}

// A file that goes for a moment, as some editors save, shows the error
// until it is back; the same text then shows as it did.
TEST_F(FormPreviewTest, AMissingFileShowsItsErrorUntilTheSameTextIsBack) {
    FormPreview& preview = Open();
    fs::remove(folder_.File());
    preview.Reload();
    EXPECT_THAT(preview.Error(), HasSubstr("cannot open for reading"));
    EXPECT_THAT(TopLevelTexts(), ::testing::ElementsAre(HasSubstr("cannot open for reading")));
    Save(ProgramDescription);
    EXPECT_EQ(preview.Error(), "");
    EXPECT_THAT(TopLevelTexts(), ::testing::ElementsAre("Form1"));
}

// A form before its code: a plain TForm, with handlers that no class declares.
TEST_F(FormPreviewTest, APlainFormShowsWithHandlersThatNoClassDeclares) {
    const std::string plain = preview_edits::AsPlainForm(ProgramDescription);
    WriteFile(folder_.File(), plain);
    FormPreview& preview = Open();
    EXPECT_EQ(preview.Error(), "");
    EXPECT_EQ(&preview.Form()->ClassInfo(), &TForm::StaticClass());
    Shown("Enabled=false").Click();
    Shown("Red").Click();
    EXPECT_EQ(messages_.str(), "Button1Click\nGroupClick\n");

    // The program's handlers cannot run where its class is not.
    preview_.reset();
    Open(/*runHandlers=*/true);
    EXPECT_THAT(preview_->Error(),
                HasSubstr("unit1.form:16:5: error: class TForm has no published method \"Button1Click\""));
}

// ---- The watcher -------------------------------------------------------------

// Counts the watcher's calls, and waits for them with a bound.
class Calls {
public:
    void Add() {
        const std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    // True once `count` calls have come, false after ten seconds. The predicate is tested before
    // waiting, so calls made earlier count too.
    bool WaitFor(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return count_ >= count; });
    }
    int Count() {
        const std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// The lambdas below capture nothing, which is what lets them convert to this plain function
// pointer.
struct SaveStyle {
    const char* Name;
    void (*Save)(const fs::path& file, const std::string& text);
};

const SaveStyle SaveStyles[] = {
    {"in place", [](const fs::path& file, const std::string& text) { WriteFile(file, text); }},
    {"by rename",
     [](const fs::path& file, const std::string& text) {
         // The += adds to the file name itself, giving unit1.form.tmp in the same folder, so the
         // rename stays on one file system and replaces the target in one step.
         WriteFile(fs::path(file) += ".tmp", text);
         fs::rename(fs::path(file) += ".tmp", file);
     }},
    {"delete and create",
     [](const fs::path& file, const std::string& text) {
         // For a moment there is no file; a callback that runs then reads an empty text.
         fs::remove(file);
         WriteFile(file, text);
     }},
    {"several writes",
     [](const fs::path& file, const std::string& text) {
         // Each round truncates the file and writes a longer part: a text of 10 bytes is saved as
         // 2, 5, 7 and then all 10.
         for (std::size_t cut = 1; cut <= 4; ++cut)
             WriteFile(file, text.substr(0, text.size() * cut / 4));
     }},
};

TEST(FileWatcher, EachWayOfSavingIsSeenAndEndsWithTheLastText) {
    Folder folder;
    for (const SaveStyle& style : SaveStyles) {
        SCOPED_TRACE(style.Name);
        Calls calls;
        std::string seen;
        std::mutex seenMutex;
        // Declared after the state its callback captures by reference, so it is destroyed first
        // and cannot call into dead objects.
        FileWatcher watcher(folder.File(), [&] {
            const std::string text = FileText(folder.File());
            const std::lock_guard lock(seenMutex);
            seen = text;
            calls.Add();
        });
        // The style's name makes the text different in each round, so what an earlier round left
        // in the file cannot pass for this one's.
        const std::string text = std::string("saved ") + style.Name + "\n" + ProgramDescription;
        style.Save(folder.File(), text);
        ASSERT_TRUE(calls.WaitFor(1));
        // The last call reads the last text; a later call may still come,
        // so the bounded wait is for that text.
        EXPECT_TRUE(wait_until::WaitUntil([&] {
            const std::lock_guard lock(seenMutex);
            return seen == text;
        }));
    }
}

// The constructor itself must throw, and the message must name the folder, since that is what the
// user has to correct.
TEST(FileWatcher, AFolderThatCannotBeWatchedIsNamed) {
    const fs::path missing = fs::temp_directory_path() / "cl-preview-no-such-folder" / "unit1.form";
    try {
        FileWatcher watcher(missing, [] {});
        FAIL() << "a missing folder was watched";
    } catch (const Exception& error) {
        EXPECT_THAT(error.Message(), HasSubstr("cl-preview-no-such-folder"));
    }
}

}  // namespace
