#include "streaming/form_reader.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/exceptions.h"
#include "streaming/binary_format.h"
#include "streaming/form_error.h"

namespace cl {

namespace {

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted.append(text);
    quoted += '"';
    return quoted;
}

const std::string* TextOf(const FormValue& value) {
    if (value.IsString()) return &value.String();
    if (value.Is<FormWideString>()) return &value.As<FormWideString>().Text;
    return nullptr;
}

// Walks a description against the class tables. With a root component it
// builds: creates the children, binds them and writes the properties. Without
// one it only checks, as the form compiler does: every error the build would
// raise is raised the same, from the same code, and a named child must also
// have its field in the root class.
class FormBinder {
public:
    FormBinder(const TClassInfo& rootClass, TComponent* root, const TClassRegistry& classes,
               std::string_view fileName)
        : rootClass_(rootClass), root_(root), classes_(classes), fileName_(fileName) {
        objects_.reserve(8);
        names_.reserve(8);
        created_.reserve(8);
    }

    void Bind(const FormObject& form) {
        objects_.push_back(&form);
        if (!SameText(form.ClassName, rootClass_.Name()))
            Fail<EReadError>("the description is of class " + form.ClassName + ", the component is a " +
                                 std::string(rootClass_.Name()),
                             form);
        if (!root_) {
            Walk(rootClass_, nullptr, form);
            return;
        }
        root_->BeginLoading();
        try {
            SetName(*root_, form);
            Walk(rootClass_, root_, form);
            for (std::size_t i = 0; i < created_.size(); ++i)
                CallLoaded(*created_[i].Component, i);
            CallLoaded(*root_, kNoParent);
        } catch (...) {
            // What was made stays owned by the root, but none of it is left
            // half read: each one is out of the loading state.
            for (const Created& created : created_)
                created.Component->AbandonLoading();
            root_->AbandonLoading();
            throw;
        }
    }

private:
    static constexpr std::size_t kNoParent = std::size_t(-1);

    // Messages are made only when an error is raised; until then the
    // objects being read are only pointers into the tree.
    template <class E>
    [[noreturn, gnu::noinline, gnu::cold]] void Fail(const std::string& what, FormPosition at,
                                                     std::string_view property = {}) const {
        std::string path;
        for (const FormObject* object : objects_) {
            if (!path.empty()) path += '.';
            path += object->Name.empty() ? "<" + object->ClassName + ">" : object->Name;
        }
        throw E(detail::FormErrorMessage(
            what, {.File = fileName_, .Path = path, .Property = property, .Position = at}));
    }
    template <class E>
    [[noreturn]] void Fail(const std::string& what, const FormObject& form) const {
        Fail<E>(what, form.Position());
    }
    template <class E>
    [[noreturn]] void Fail(const std::string& what, const FormProperty& property) const {
        Fail<E>(what, property.Position(), property.Name);
    }

    // An error raised by Loaded names the object it was raised for: the
    // created one at `index`, or the root.
    void CallLoaded(TComponent& component, std::size_t index) {
        try {
            component.Loaded();
        } catch (const EStreamError&) {
            throw;
        } catch (const Exception& error) {
            objects_.resize(1);
            for (std::size_t at = index; at != kNoParent; at = created_[at].Parent)
                objects_.insert(objects_.begin() + 1, created_[at].Form);
            Fail<EReadError>(error.Message(), *objects_.back());
        }
    }

    void SetName(TComponent& component, const FormObject& form) {
        try {
            component.SetName(form.Name);
        } catch (const EStreamError&) {
            throw;
        } catch (const Exception& error) {
            Fail<EReadError>(error.Message(), form);
        }
    }

    // `object` is null when only checking.
    void Walk(const TClassInfo& cls, TComponent* object, const FormObject& form,
              std::size_t self = kNoParent) {
        for (const FormProperty& property : form.Properties)
            SetProperty(cls, object, property);
        for (const FormObject& child : form.Children)
            WalkChild(object, child, self);
    }

    void WalkChild(TComponent* parent, const FormObject& form, std::size_t parentIndex) {
        objects_.push_back(&form);
        const TClassInfo* cls = classes_.Find(form.ClassName);
        if (!cls) Fail<EClassNotFound>("class " + form.ClassName + " is not registered", form);
        if (!cls->Create())
            Fail<EClassNotFound>("class " + form.ClassName + " cannot be created by name", form);
        CheckUniqueName(form);
        const FieldInfo* field = form.Name.empty() ? nullptr : rootClass_.FindField(form.Name);
        if (field && !cls->InheritsFrom(field->FieldClass()))
            Fail<EReadError>("field " + std::string(field->Name) + " of class " +
                                 std::string(rootClass_.Name()) + " holds a " +
                                 std::string(field->FieldClass().Name()) + ", not a " +
                                 std::string(cls->Name()),
                             form);
        // A misspelt name would leave its field null at run time; the
        // compiler tells it at once.
        if (!root_ && !field && !form.Name.empty())
            Fail<EReadError>("class " + std::string(rootClass_.Name()) + " has no published field " +
                                 form.Name + " for the " + form.ClassName + " of that name",
                             form);

        TComponent* component = nullptr;
        std::size_t self = kNoParent;
        if (root_) {
            component = &cls->Create()(*root_);
            self = created_.size();
            created_.push_back({component, &form, parentIndex});
            component->BeginLoading();
            SetName(*component, form);
            component->SetParentComponent(parent);
            if (field) field->Store(*root_, component);
        }
        Walk(*cls, component, form, self);
        objects_.pop_back();
    }

    // The root owns every component made, so names are unique among all.
    void CheckUniqueName(const FormObject& form) {
        if (form.Name.empty()) return;
        for (std::string_view name : names_)
            if (SameText(name, form.Name))
                Fail<EReadError>("A component named " + form.Name + " already exists", form);
        names_.push_back(form.Name);
    }

    void SetProperty(const TClassInfo& objectClass, TPersistent* object, const FormProperty& property) {
        std::string_view rest = property.Name;
        const TClassInfo* cls = &objectClass;
        TPersistent* target = object;
        for (std::size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1)) {
            const PropertyInfo& info = Find(*cls, rest.substr(0, dot), property);
            if (info.Type != PropertyType::Object || !info.Object || !info.ObjectClass)
                Fail<EPropertyError>("property " + std::string(info.Name) + " of class " +
                                         std::string(cls->Name()) + " has no members",
                                     property);
            cls = &info.ObjectClass();
            if (target) target = &info.Object(*target);
        }
        const PropertyInfo& info = Find(*cls, rest, property);
        if (info.Type == PropertyType::Object || !info.Write)
            Fail<EPropertyError>("property " + std::string(info.Name) + " of class " +
                                     std::string(cls->Name()) + " cannot be set, only its members",
                                 property);
        PropertyValue value = Convert(info, property);
        if (!target) return;
        try {
            info.Write(*target, std::move(value));
        } catch (const EStreamError&) {
            throw;
        } catch (const Exception& error) {
            Fail<EPropertyError>(error.Message(), property);
        }
    }

    const PropertyInfo& Find(const TClassInfo& cls, std::string_view name,
                             const FormProperty& property) const {
        const PropertyInfo* info = cls.FindProperty(name);
        if (!info)
            Fail<EPropertyError>("class " + std::string(cls.Name()) + " has no property " + std::string(name),
                                 property);
        return *info;
    }

    [[noreturn]] void WrongType(const FormProperty& property, std::string_view expected) const {
        Fail<EPropertyError>(
            "the property needs " + std::string(expected) + ", not " + std::string(property.Value.KindName()),
            property);
    }

    std::string Names(std::span<const std::string_view> names) const {
        std::string list;
        for (std::string_view name : names)
            list += (list.empty() ? "" : ", ") + std::string(name);
        return list;
    }

    std::int64_t EnumValue(const PropertyInfo& info, const std::string& name, const FormProperty& property,
                           std::string_view what) const {
        for (std::size_t i = 0; i < info.EnumNames.size(); ++i)
            if (SameText(info.EnumNames[i], name)) return std::int64_t(i);
        Fail<EPropertyError>(
            name + " is not one of the " + std::string(what) + " (" + Names(info.EnumNames) + ")", property);
    }

    PropertyValue Convert(const PropertyInfo& info, const FormProperty& property) const {
        const FormValue& value = property.Value;
        switch (info.Type) {
            case PropertyType::Integer: {
                if (!value.IsInteger()) WrongType(property, "an integer");
                std::int64_t v = value.Integer();
                if (v < std::numeric_limits<std::int32_t>::min() ||
                    v > std::numeric_limits<std::int32_t>::max())
                    Fail<EPropertyError>("value " + std::to_string(v) + " is out of the 32-bit integer range",
                                         property);
                return v;
            }
            case PropertyType::Boolean:
                if (!value.IsBoolean()) WrongType(property, "a boolean");
                return value.Boolean();
            case PropertyType::String: {
                const std::string* text = TextOf(value);
                if (!text) WrongType(property, "a string");
                return *text;
            }
            case PropertyType::Enumeration:
                if (!value.IsIdent()) WrongType(property, "an identifier");
                return EnumValue(info, value.Ident(), property, "property's values");
            case PropertyType::Set: {
                if (!value.Is<FormSet>()) WrongType(property, "a set");
                std::int64_t mask = 0;
                for (const std::string& name : value.As<FormSet>().Names)
                    mask |= std::int64_t(1) << EnumValue(info, name, property, "set's members");
                return mask;
            }
            case PropertyType::StringList: {
                if (!value.IsList()) WrongType(property, "a list of strings");
                std::vector<std::string> strings;
                strings.reserve(value.List().size());
                for (const FormValue& item : value.List()) {
                    const std::string* text = TextOf(item);
                    if (!text)
                        Fail<EPropertyError>("the property needs a list of strings, the list holds " +
                                                 std::string(item.KindName()),
                                             property);
                    strings.push_back(*text);
                }
                return strings;
            }
            case PropertyType::Event: {
                if (value.Is<FormNil>()) return TNotifyEvent();
                if (!value.IsIdent()) WrongType(property, "the identifier of a handler or nil");
                const MethodInfo* method = rootClass_.FindMethod(value.Ident());
                if (!method || !method->Bind)
                    Fail<EPropertyError>("class " + std::string(rootClass_.Name()) +
                                             " has no published method " + Quoted(value.Ident()),
                                         property);
                return root_ ? method->Bind(*root_) : TNotifyEvent();
            }
            case PropertyType::Object:
                break;
        }
        Fail<EPropertyError>("the property cannot be set", property);
    }

    struct Created {
        TComponent* Component;
        const FormObject* Form;
        std::size_t Parent;  // index in created_, or kNoParent for a child of the root
    };

    const TClassInfo& rootClass_;
    TComponent* root_;
    const TClassRegistry& classes_;
    std::string_view fileName_;
    std::vector<const FormObject*> objects_;  // from the root to the object being read
    std::vector<std::string_view> names_;
    std::vector<Created> created_;
};

}  // namespace

void ReadComponent(const FormObject& form, TComponent& root, const TClassRegistry& classes) {
    FormBinder(root.ClassInfo(), &root, classes, {}).Bind(form);
}

void ReadComponent(std::span<const std::byte> stream, TComponent& root, const TClassRegistry& classes) {
    ReadComponent(ReadFormStream(stream), root, classes);
}

void CheckFormDescription(const FormObject& form, const TClassRegistry& classes, std::string_view fileName) {
    const TClassInfo* rootClass = classes.Find(form.ClassName);
    if (!rootClass)
        throw EClassNotFound(detail::FormErrorMessage("class " + form.ClassName + " is not registered",
                                                      {.File = fileName, .Position = form.Position()}));
    FormBinder(*rootClass, nullptr, classes, fileName).Bind(form);
}

}  // namespace cl
