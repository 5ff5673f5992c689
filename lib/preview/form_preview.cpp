#include "preview/form_preview.h"

#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <utility>

#include "controls/check_box.h"
#include "controls/radio_group.h"
#include "core/exceptions.h"
#include "streaming/binary_format.h"
#include "streaming/form_error.h"
#include "streaming/text_format.h"

namespace cl {

namespace {

// Calls `visit` on `object` and every object inside it.
template <class Visit>
void ForEachObject(const FormObject& object, Visit&& visit) {
    visit(object);
    for (const FormObject& child : object.Children)
        ForEachObject(child, visit);
}

// A caption is one line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Calls `visit` with each named control of `form` whose state is a choice
// the user makes: a radio group's item, a check box's mark.
template <class Visit>
void ForEachChoice(const TForm& form, Visit&& visit) {
    for (std::size_t i = 0; i < form.ComponentCount(); ++i) {
        TComponent& component = form.Components(i);
        if (component.Name().empty()) continue;
        if (auto* group = dynamic_cast<TRadioGroup*>(&component))
            visit(component.Name(), group->ItemIndex());
        else if (auto* box = dynamic_cast<TCheckBox*>(&component))
            visit(component.Name(), int(box->Checked()));
    }
}

// Sets the choice of the control of `form` named `name`, where it has that choice.
void SetChoice(TForm& form, const std::string& name, int choice) {
    TComponent* component = form.FindComponent(name);
    if (auto* group = dynamic_cast<TRadioGroup*>(component)) {
        if (choice < int(group->Items().Count())) group->SetItemIndex(choice);
    } else if (auto* box = dynamic_cast<TCheckBox*>(component)) {
        box->SetChecked(choice != 0);
    }
}

}  // namespace

FormPreview::FormPreview(const TClassRegistry& classes, Options options, std::ostream& messages)
    : classes_(classes), options_(std::move(options)), messages_(messages) {
    fileName_ = options_.File.string();
    if (!options_.RunHandlers)
        bindHandler_ = [this](std::string_view handler) -> TNotifyEvent {
            return [this, name = std::string(handler)](TObject*) { messages_ << name << std::endl; };
        };
}

// The form goes first: its stand-in handlers refer to this preview.
FormPreview::~FormPreview() = default;

std::string FormPreview::ReadFile() const {
    std::ifstream in(options_.File, std::ios::binary);
    if (!in) throw Exception(fileName_ + ": cannot open for reading");
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Exception(fileName_ + ": cannot read");
    return data;
}

FormObject FormPreview::Parse(const std::string& content) const {
    if (!content.starts_with("TPF0")) return ParseFormText(content, fileName_);
    try {
        return ReadFormStream(std::as_bytes(std::span(content)));
    } catch (const EStreamError& error) {
        throw EStreamError(fileName_ + ": " + error.Message());
    }
}

TForm& FormPreview::Build(const FormObject& description, TComponent& holder) {
    const TClassInfo* formClass = classes_.Find(description.ClassName);
    if (!formClass || !formClass->InheritsFrom(TForm::StaticClass()) || !formClass->Create())
        throw EClassNotFound(detail::FormErrorMessage(
            "class " + description.ClassName + " is not a form class of the library or the program",
            {.File = fileName_, .Position = description.Position()}));
    // A form class is one that the factory makes as a form.
    auto& form = static_cast<TForm&>(formClass->Create()(holder));
    ReadComponent(description, form, classes_, fileName_, bindHandler_);
    if (options_.RunHandlers) CheckFieldsBound(description);
    return form;
}

// The program's handlers reach its controls through the form's fields,
// which a description that lacks one leaves null.
void FormPreview::CheckFieldsBound(const FormObject& description) const {
    const TClassInfo* formClass = classes_.Find(description.ClassName);
    for (const TClassInfo* cls = formClass; cls; cls = cls->Parent())
        for (const FieldInfo& field : cls->Fields()) {
            bool named = false;
            ForEachObject(description, [&](const FormObject& object) {
                named = named || (&object != &description && SameText(object.Name, field.Name));
            });
            if (!named)
                throw EReadError(detail::FormErrorMessage(
                    "the handlers of " + description.ClassName + " use its field " + std::string(field.Name) +
                        ", which no object of the description fills",
                    {.File = fileName_, .Path = description.Name, .Position = description.Position()}));
        }
}

void FormPreview::Open() { Reload(); }

void FormPreview::Reload() {
    std::string content;
    try {
        content = ReadFile();
    } catch (const Exception& error) {
        // A file being replaced can be missing for a moment; its return is read again.
        lastContent_.reset();
        return ShowError(error.Message());
    }
    if (lastContent_ == content) return;
    lastContent_ = content;
    auto holder = std::make_unique<Holder>();
    TForm* next = nullptr;
    try {
        next = &Build(Parse(content), *holder);
    } catch (const std::exception& error) {
        return ShowError(error.what());
    }
    Replace(std::move(holder), *next);
}

void FormPreview::Replace(std::unique_ptr<Holder> holder, TForm& next) {
    const Rect described = next.BoundsRect();
    if (form_ && !placeholder_) {
        // The user may have moved the window since; a description that
        // moves it is followed.
        const Rect shown = form_->BoundsRect();
        if (described.Left == described_.Left && described.Top == described_.Top)
            next.SetBounds({shown.Left, shown.Top, described.Width, described.Height});
    }
    // The same for the choices: one the user made stays where the control
    // still has it, one the description changes is followed.
    std::map<std::string, int> describedChoices;
    ForEachChoice(next, [&](const std::string& name, int choice) { describedChoices[name] = choice; });
    if (form_ && !placeholder_)
        ForEachChoice(*form_, [&](const std::string& name, int choice) {
            const auto before = describedChoices_.find(name), now = describedChoices.find(name);
            if (before == describedChoices_.end() || now == describedChoices.end()) return;
            if (choice != before->second && now->second == before->second) SetChoice(next, name, choice);
        });
    std::string focused;
    if (form_ && form_->ActiveControl()) focused = form_->ActiveControl()->Name();
    next.Show();
    if (auto* control = dynamic_cast<TControl*>(focused.empty() ? nullptr : next.FindComponent(focused));
        control && control->CanFocus())
        next.SetActiveControl(control);
    // Shown first, gone after: the window is never missing.
    holder_ = std::move(holder);
    form_ = &next;
    placeholder_ = false;
    described_ = described;
    describedChoices_ = std::move(describedChoices);
    caption_ = next.Caption();
    error_.clear();
}

void FormPreview::ShowError(const std::string& message) {
    if (error_ == message) return;
    error_ = message;
    messages_ << message << std::endl;
    if (!form_) {
        // Nothing read yet: an empty window holds the error until the text reads.
        holder_ = std::make_unique<Holder>();
        form_ = &TForm::CreateNew(*holder_);
        placeholder_ = true;
        form_->Show();
    }
    form_->SetCaption(OneLine(caption_.empty() ? message : caption_ + " \u2014 " + message));
}

}  // namespace cl
