#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "core/class_registry.h"
#include "forms/form.h"
#include "streaming/form_reader.h"
#include "streaming/form_tree.h"

namespace cl {

// Shows the form that a description file describes, built by the reader
// and binder that a program uses, and builds it again when asked: the new
// window takes the place of the old. It keeps what the user changed and the
// new description did not: the screen position, and the user state of each
// control of the same name (TControl::UserStateProperty), where the control
// can still take it; and the focus. A description that does not read
// leaves the window as it was, with the error in its caption.
//
// By default no handler runs: an event bound to a handler writes the
// handler's name on `messages`, whether or not the root class declares it
// yet, so a form can be previewed before its code. With RunHandlers the
// root class's own methods are bound, so each handler must be one of them,
// and every published field of the root class must then be bound too,
// since the handlers use them.
class FormPreview {
public:
    struct Options {
        std::filesystem::path File;
        bool RunHandlers = false;
    };

    // Errors and handler names go to `messages`.
    FormPreview(const TClassRegistry& classes, Options options, std::ostream& messages);
    ~FormPreview();
    FormPreview(const FormPreview&) = delete;
    FormPreview& operator=(const FormPreview&) = delete;

    // Reads the file and shows what it describes. A first read that fails
    // shows an empty window with the error, which the next good read replaces.
    void Open();
    // Reads the file again; nothing happens when its content is what was
    // read last.
    void Reload();

    // The window shown, or null before Open.
    TForm* Form() const { return form_; }
    // The error that the window shows, or empty.
    const std::string& Error() const { return error_; }

private:
    // The bytes of the file, or a reading error.
    std::string ReadFile() const;
    // Parses `content`, a text description or a binary stream.
    FormObject Parse(const std::string& content) const;
    // Owns a form: each its own, since the form being built and the one
    // shown have the same name.
    class Holder : public TComponent {};
    // Builds the form that `description` describes, not shown, in `holder`;
    // raises the reader's errors.
    TForm& Build(const FormObject& description, TComponent& holder);
    // Puts `next` where the shown form is and shows it in its place.
    void Replace(std::unique_ptr<Holder> holder, TForm& next);
    void ShowError(const std::string& message);

    const TClassRegistry& classes_;
    Options options_;
    std::ostream& messages_;
    HandlerBinder bindHandler_;

    std::string fileName_;  // as errors name it
    std::unique_ptr<Holder> holder_;
    TForm* form_ = nullptr;
    bool placeholder_ = false;  // the empty window of a first read that failed
    std::optional<std::string> lastContent_;
    std::string caption_;  // the shown form's own caption
    std::string error_;
    // Where the shown form's description put it, and the user state it gave
    // its controls, by name: what the user changed since stays.
    Rect described_;
    std::map<std::string, PropertyValue> describedStates_;
};

}  // namespace cl
