#pragma once

// What the preview command shows and how it answers its command line, its
// file and its user, as one table that both of its black-box suites read:
// the Windows build under Wine and the native build through the
// accessibility bus. Each suite only knows how to start the preview, act on
// its window and look at it; the cases are here, and preview_scenario.h
// plays them.

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "preview_edits.h"
#include "program_cases.h"

namespace preview_cases {

using program_cases::Blue;
using program_cases::DisableButton;
using program_cases::EnableButton;
using program_cases::FormCaption;
using program_cases::FormTop;
using program_cases::Group;
using program_cases::Red;

// ---- The command line --------------------------------------------------------

// Words of a command line that stand for paths in the test's folder: the
// description, and a file in a folder that does not exist.
inline constexpr std::string_view FileWord = "FILE";
inline constexpr std::string_view FileInNoFolderWord = "FILE-IN-NO-FOLDER";
inline constexpr std::string_view NoFolder = "no-such-folder";

enum class Stream { Output, Errors };

// A command line, its words split at spaces, the status the preview exits
// with and what it says, on which stream.
struct CommandLine {
    std::string_view Name;
    std::string_view Words;
    int Exits;
    Stream Says;
    std::string_view Text;
    friend void PrintTo(const CommandLine& line, std::ostream* out) { *out << '"' << line.Words << '"'; }
};

inline constexpr std::string_view Usage = "usage: radiogroup-preview [--run-handlers] FILE";

inline constexpr CommandLine CommandLines[] = {
    {"NoFile", "", 2, Stream::Errors, Usage},
    {"OnlyAnOption", "--run-handlers", 2, Stream::Errors, Usage},
    {"TwoFiles", "FILE FILE", 2, Stream::Errors, Usage},
    {"AnOptionItDoesNotKnow", "--verbose FILE", 2, Stream::Errors, Usage},
    {"Help", "--help", 0, Stream::Output, Usage},
    // Before any window: the preview cannot follow the file.
    {"AFolderThatCannotBeWatched", "FILE-IN-NO-FOLDER", 1, Stream::Errors, NoFolder},
};

// ---- The window and its file -------------------------------------------------

// What a step does: to the description's file, as an editor saves it, or
// to the window, as its user works it.
enum class Act {
    Look,           // nothing: what shows by now
    Write,          // writes the edited text over the file, in place
    WriteByRename,  // writes it to another file, renamed over the description
    Remove,         // deletes the file
    Undo,           // puts back what the file held before the last change, in place
    Click,          // clicks the control captioned On
    Move,           // moves the window to To, keeping its size
    Close,          // what the title bar's close box sends
};

// An edit of the description: the text saved, from the text saved last.
using Edit = std::string (*)(const std::string& text, std::string_view with);

namespace edits {
inline std::string Caption(const std::string& text, std::string_view with) {
    return preview_edits::WithCaption(text, std::string(with));
}
inline std::string ThirdButton(const std::string& text, std::string_view) {
    return preview_edits::WithThirdButton(text);
}
inline std::string SyntaxError(const std::string& text, std::string_view) {
    return preview_edits::WithSyntaxError(text);
}
inline constexpr int NewWidth = 400, NewHeight = 180, NewLeft = 40;
inline std::string NewSize(const std::string& text, std::string_view) {
    return preview_edits::WithClientSize(text, NewWidth, NewHeight);
}
inline std::string NewLeftEdge(const std::string& text, std::string_view) {
    return preview_edits::WithFormNumber(text, "Left", NewLeft);
}
inline std::string PlainForm(const std::string& text, std::string_view) {
    return preview_edits::AsPlainForm(text);
}
}  // namespace edits

struct Point {
    int Left = 0, Top = 0;
};
struct Size {
    int Width = 0, Height = 0;
};

// What must show after a step, each part given: the window's caption, the
// controls in it by caption and their state, where it stands and the size
// of its client area, what the preview said on standard error, and its exit
// status once it has ended. "FILE" in a text stands for the description's
// path. All are waited for, up to the tests' bound; ErrorsLack is then
// read once, as what the rest shows has been handled.
struct Shows {
    std::string_view Caption = {};
    std::string_view CaptionHas = {};
    std::span<const std::string_view> Controls = {};
    std::string_view Checked = {}, Unchecked = {};
    std::string_view Enabled = {}, Disabled = {};
    std::string_view Focus = {};
    std::optional<Point> At = {};
    std::optional<Size> Client = {};
    std::string_view ErrorsSay = {}, ErrorsLack = {};
    std::optional<int> Exits = {};
};

struct Step {
    Act Do;
    Edit Change = nullptr;
    std::string_view With = {};  // the edit's argument
    std::string_view On = {};    // the control clicked
    Point To = {};               // where the window is moved
    Shows Then = {};
};

// The preview started on the program's description, edited by Start if
// given, with --run-handlers if RunHandlers, then the steps in turn.
struct Case {
    std::string_view Name;
    std::span<const Step> Steps;
    bool RunHandlers = false;
    Edit Start = nullptr;
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }
};

inline constexpr std::string_view NewCaption = preview_edits::NewCaption;
inline constexpr std::string_view RenamedCaption = preview_edits::RenamedCaption;
inline constexpr std::string_view ThirdButton = preview_edits::ThirdButton;
inline constexpr std::string_view GroupHandler = preview_edits::GroupHandler;

namespace steps {
using enum Act;

inline constexpr std::string_view ProgramControls[] = {DisableButton, EnableButton, Group, Blue, Red};
inline constexpr std::string_view ThreeButtons[] = {DisableButton, EnableButton, Group, ThirdButton};

inline constexpr Step FollowsItsFile[] = {
    {.Do = Look, .Then = {.Caption = FormCaption, .Controls = ProgramControls}},
    {.Do = Write, .Change = edits::Caption, .With = NewCaption, .Then = {.Caption = NewCaption}},
    // A control without a field in the form's class shows too.
    {.Do = Write, .Change = edits::ThirdButton, .Then = {.Caption = NewCaption, .Controls = ThreeButtons}},
    // A syntax error: the window stays, with the error after its caption.
    {.Do = Write,
     .Change = edits::SyntaxError,
     .Then = {.CaptionHas = "Previewed \u2014 FILE:14:13: error: ",
              .Controls = ThreeButtons,
              .ErrorsSay = "FILE:14:13: error: "}},
    {.Do = Undo, .Then = {.Caption = NewCaption, .Controls = ThreeButtons}},
    {.Do = WriteByRename,
     .Change = edits::Caption,
     .With = RenamedCaption,
     .Then = {.Caption = RenamedCaption}},
};

inline constexpr Step SeveralWritesInARow[] = {
    {.Do = Look, .Then = {.Caption = FormCaption}},
    {.Do = Write, .Change = edits::Caption, .With = "Write 1"},
    {.Do = Write, .Change = edits::Caption, .With = "Write 2"},
    {.Do = Write, .Change = edits::Caption, .With = "Write 3"},
    {.Do = Write, .Change = edits::Caption, .With = "Write 4"},
    {.Do = Write, .Change = edits::Caption, .With = "Write 5"},
    {.Do = Remove},
    {.Do = Write, .Change = edits::Caption, .With = "Recreated", .Then = {.Caption = "Recreated"}},
};

inline constexpr Point UsersPlace{420, 260};

// The place, the choice and the focus the user left stay.
inline constexpr Step KeepsWhatTheUserChanged[] = {
    {.Do = Look, .Then = {.Caption = FormCaption}},
    {.Do = Move, .To = UsersPlace, .Then = {.At = UsersPlace}},
    {.Do = Click, .On = Red, .Then = {.Checked = Red, .Focus = Red}},
    {.Do = Write,
     .Change = edits::Caption,
     .With = NewCaption,
     .Then = {.Caption = NewCaption, .Checked = Red, .Unchecked = Blue, .Focus = Red, .At = UsersPlace}},
    {.Do = Click, .On = EnableButton, .Then = {.Focus = EnableButton, .ErrorsSay = "Button2Click"}},
    {.Do = Write,
     .Change = edits::Caption,
     .With = RenamedCaption,
     .Then = {.Caption = RenamedCaption, .Checked = Red, .Focus = EnableButton, .At = UsersPlace}},
};

// What the description changes is followed: a new size where the user left
// the window, then a new place.
inline constexpr Step FollowsTheDescriptionsSizeAndPlace[] = {
    {.Do = Look, .Then = {.Caption = FormCaption}},
    {.Do = Move, .To = UsersPlace, .Then = {.At = UsersPlace}},
    {.Do = Write,
     .Change = edits::NewSize,
     .Then = {.At = UsersPlace, .Client = Size{edits::NewWidth, edits::NewHeight}}},
    {.Do = Write,
     .Change = edits::NewLeftEdge,
     .Then = {.At = Point{edits::NewLeft, FormTop}, .Client = Size{edits::NewWidth, edits::NewHeight}}},
};

// No handler runs: a click prints its name. Had it run, the group would be off.
inline constexpr Step AClickPrintsTheHandler[] = {
    {.Do = Look, .Then = {.Caption = FormCaption}},
    {.Do = Click, .On = DisableButton, .Then = {.Enabled = Blue, .ErrorsSay = "Button1Click"}},
    {.Do = Look, .Then = {.Enabled = Group}},
    // The library's own behaviour works: a choice is made.
    {.Do = Click, .On = Red, .Then = {.Checked = Red}},
};

inline constexpr Step RunHandlersRunsThem[] = {
    {.Do = Look, .Then = {.Caption = FormCaption}},
    {.Do = Click, .On = DisableButton, .Then = {.Disabled = Blue, .ErrorsLack = "Button1Click"}},
    {.Do = Look, .Then = {.Disabled = Group}},
};

// A form before its code: a plain TForm, and handlers no class declares.
inline constexpr Step APlainFormWithItsHandlers[] = {
    {.Do = Look, .Then = {.Caption = FormCaption, .Controls = ProgramControls}},
    {.Do = Click, .On = DisableButton, .Then = {.Enabled = Blue, .ErrorsSay = "Button1Click"}},
    {.Do = Click, .On = Red, .Then = {.Checked = Red, .ErrorsSay = GroupHandler}},
};

// With --run-handlers a handler the class lacks is an error, at its place.
inline constexpr Step APlainFormCannotRunHandlers[] = {
    {.Do = Look,
     .Then = {.CaptionHas = "FILE:16:5: error: class TForm has no published method \"Button1Click\"",
              .ErrorsSay = "FILE:16:5: error: "}},
};

inline constexpr Step ClosingTheWindow[] = {
    {.Do = Look, .Then = {.Caption = FormCaption}},
    {.Do = Close, .Then = {.Exits = 0}},
};
}  // namespace steps

inline constexpr Case Cases[] = {
    {"ShowsTheFormAndFollowsItsFile", steps::FollowsItsFile},
    {"SeveralWritesInARowEndWithTheLastText", steps::SeveralWritesInARow},
    {"TheNewWindowKeepsThePlaceTheChoiceAndTheFocusTheUserLeft", steps::KeepsWhatTheUserChanged},
    {"TheNewWindowFollowsTheDescriptionsSizeAndPlace", steps::FollowsTheDescriptionsSizeAndPlace},
    {"AClickPrintsTheHandlerAndRunsNothing", steps::AClickPrintsTheHandler},
    {"RunHandlersRunsTheProgramsHandlers", steps::RunHandlersRunsThem, true},
    {"APlainFormShowsWithHandlersThatNoClassDeclares", steps::APlainFormWithItsHandlers, false,
     edits::PlainForm},
    {"APlainFormCannotRunHandlersItLacks", steps::APlainFormCannotRunHandlers, true, edits::PlainForm},
    {"ClosingTheWindowEndsThePreviewWithStatusZero", steps::ClosingTheWindow},
};

inline constexpr auto CaseName = [](const auto& info) { return std::string(info.param.Name); };

}  // namespace preview_cases
