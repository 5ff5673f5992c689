#include "preview/form_preview.h"

#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/class_info.h"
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

// The first field of `formClass` or its bases that no object of
// `description` fills, or empty when every one is.
std::string FirstUnfilledField(const TClassInfo& formClass, const FormObject& description) {
    for (const TClassInfo* cls = &formClass; cls; cls = cls->Parent())
        for (const FieldInfo& field : cls->Fields()) {
            bool filled = false;
            ForEachObject(description, [&](const FormObject& object) {
                filled = filled || (&object != &description && SameText(object.Name, field.Name));
            });
            if (!filled) return std::string(field.Name);
        }
    return {};
}

// A caption is one line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// The published property that holds the state the user gives `control`,
// or null for a control without one.
const PropertyInfo* UserStateOf(const TControl& control) {
    const std::string_view name = control.UserStateProperty();
    if (name.empty()) return nullptr;
    const PropertyInfo* property = control.ClassInfo().FindProperty(name);
    return property && property->Read && property->Write ? property : nullptr;
}

// Calls `visit` with the name and the user state of each named control of
// `form` that has one.
template <class Visit>
void ForEachUserState(const TForm& form, Visit&& visit) {
    for (std::size_t i = 0; i < form.ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(&form.Components(i));
        if (!control || control->Name().empty()) continue;
        if (const PropertyInfo* property = UserStateOf(*control))
            visit(control->Name(), property->Read(*control));
    }
}

// Two user states are the same value; an event is no state a user sets.
bool SameState(const PropertyValue& a, const PropertyValue& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&]<class Value>(const Value& value) {
            if constexpr (std::is_same_v<Value, EventHandler>)
                return false;
            else
                return value == std::get<Value>(b);
        },
        a);
}

// Gives the control of `form` named `name` the user state `state`, as a
// description would: no event is raised. A state the control can no longer
// take, such as a choice that is gone, is dropped.
void RestoreUserState(TForm& form, const std::string& name, const PropertyValue& state) {
    auto* control = dynamic_cast<TControl*>(form.FindComponent(name));
    const PropertyInfo* property = control ? UserStateOf(*control) : nullptr;
    if (!property) return;
    try {
        property->Write(*control, PropertyValue(state));
    } catch (const Exception&) {
        // The control refused it: the description's state stands.
    }
}

// The name by which the focus is found again in the next form: that of the
// focused control or, for one without a name (a radio group's choice), of
// the nearest named control around it.
std::string FocusedName(const TForm& form) {
    for (TControl* control = form.ActiveControl(); control && control != &form; control = control->Parent())
        if (!control->Name().empty()) return control->Name();
    return {};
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
        throw detail::FormError<EClassNotFound>(
            "class " + description.ClassName + " is not a form class of the library or the program",
            {.File = fileName_, .Position = description.Position()});
    // With stand-ins for the handlers a description may leave a field of
    // its class unfilled, as one written before its code; but the class's
    // own code, its Loaded, would still reach through the null field. Such
    // a description shows as a plain form, without that code.
    if (!options_.RunHandlers) {
        if (const std::string unfilled = FirstUnfilledField(*formClass, description); !unfilled.empty()) {
            messages_ << "the code of " << description.ClassName << " is left out: no object fills its field "
                      << unfilled << std::endl;
            FormObject plain = description;
            plain.ClassName = TForm::StaticClass().Name();
            auto& form = static_cast<TForm&>(TForm::StaticClass().Create()(holder));
            ReadComponent(plain, form, classes_, fileName_, bindHandler_);
            return form;
        }
    }
    // A form class is one that the factory makes as a form.
    auto& form = static_cast<TForm&>(formClass->Create()(holder));
    // With the program's own handlers the reader refuses a field left
    // null, which they would reach through.
    ReadComponent(description, form, classes_, fileName_, bindHandler_);
    return form;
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
    // The same for what the user set on the controls: a choice or a mark
    // the user changed stays, one the description changes is followed.
    std::map<std::string, PropertyValue> describedStates;
    ForEachUserState(next, [&](const std::string& name, PropertyValue state) {
        describedStates.emplace(name, std::move(state));
    });
    if (form_ && !placeholder_)
        ForEachUserState(*form_, [&](const std::string& name, const PropertyValue& state) {
            const auto before = describedStates_.find(name), now = describedStates.find(name);
            if (before == describedStates_.end() || now == describedStates.end()) return;
            if (!SameState(state, before->second) && SameState(now->second, before->second))
                RestoreUserState(next, name, state);
        });
    const std::string focused = form_ ? FocusedName(*form_) : std::string();
    next.Show();
    if (auto* control = dynamic_cast<TControl*>(focused.empty() ? nullptr : next.FindComponent(focused)))
        if (TControl* target = control->FocusTarget()) next.SetActiveControl(target);
    // Shown first, gone after: the window is never missing.
    holder_ = std::move(holder);
    form_ = &next;
    placeholder_ = false;
    described_ = described;
    describedStates_ = std::move(describedStates);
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
