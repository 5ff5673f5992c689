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

class ComponentBuilder {
public:
    ComponentBuilder(TComponent& root, const TClassRegistry& classes) : root_(root), classes_(classes) {}

    void Build(const FormObject& form) {
        path_.push_back(DisplayName(form));
        if (!SameText(form.ClassName, root_.ClassName()))
            Fail<EReadError>("the description is of class " + form.ClassName + ", the component is a " +
                                 std::string(root_.ClassName()),
                             {}, form.Offset);
        root_.BeginLoading();
        try {
            SetName(root_, form);
            ReadProperties(root_, form);
            ReadChildren(root_, form);
            for (const Created& created : created_)
                CallLoaded(*created.Component, created.Path, created.Offset);
            CallLoaded(root_, {DisplayName(form)}, form.Offset);
        } catch (...) {
            // What was made stays owned by the root, but none of it is left
            // half read: each one is out of the loading state.
            for (const Created& created : created_)
                created.Component->AbandonLoading();
            root_.AbandonLoading();
            throw;
        }
    }

private:
    static std::string DisplayName(const FormObject& form) {
        return form.Name.empty() ? "<" + form.ClassName + ">" : form.Name;
    }

    template <class E>
    [[noreturn]] void Fail(const std::string& what, std::string_view property, std::size_t offset) const {
        std::string path;
        for (const std::string& name : path_)
            path += (path.empty() ? "" : ".") + name;
        throw E(detail::FormErrorMessage(what, {.Path = path, .Property = property, .Position = {offset}}));
    }

    // An error raised by Loaded names the object it was raised for.
    void CallLoaded(TComponent& component, std::vector<std::string> path, std::size_t offset) {
        path_ = std::move(path);
        try {
            component.Loaded();
        } catch (const EStreamError&) {
            throw;
        } catch (const Exception& error) {
            Fail<EReadError>(error.Message(), {}, offset);
        }
    }

    void SetName(TComponent& component, const FormObject& form) {
        try {
            component.SetName(form.Name);
        } catch (const EStreamError&) {
            throw;
        } catch (const Exception& error) {
            Fail<EReadError>(error.Message(), {}, form.Offset);
        }
    }

    void ReadProperties(TPersistent& object, const FormObject& form) {
        for (const FormProperty& property : form.Properties)
            SetProperty(object, property);
    }

    void ReadChildren(TComponent& parent, const FormObject& form) {
        for (const FormObject& child : form.Children) {
            path_.push_back(DisplayName(child));
            TComponent& component = CreateChild(child);
            component.SetParentComponent(&parent);
            BindField(component, child);
            ReadProperties(component, child);
            ReadChildren(component, child);
            path_.pop_back();
        }
    }

    TComponent& CreateChild(const FormObject& form) {
        const TClassInfo* cls = classes_.Find(form.ClassName);
        if (!cls) Fail<EClassNotFound>("class " + form.ClassName + " is not registered", {}, form.Offset);
        if (!cls->Create())
            Fail<EClassNotFound>("class " + form.ClassName + " cannot be created by name", {}, form.Offset);
        TComponent& component = cls->Create()(root_);
        created_.push_back({&component, path_, form.Offset});
        component.BeginLoading();
        SetName(component, form);
        return component;
    }

    // A child is stored in the root's published field of its name, whatever
    // the order of the fields; a child with no such field is only owned.
    void BindField(TComponent& component, const FormObject& form) {
        if (form.Name.empty()) return;
        const FieldInfo* field = root_.ClassInfo().FindField(form.Name);
        if (!field) return;
        const TClassInfo& expected = field->FieldClass();
        if (!component.InheritsFrom(expected))
            Fail<EReadError>("field " + std::string(field->Name) + " of class " +
                                 std::string(root_.ClassName()) + " holds a " + std::string(expected.Name()) +
                                 ", not a " + std::string(component.ClassName()),
                             {}, form.Offset);
        field->Store(root_, &component);
    }

    void SetProperty(TPersistent& object, const FormProperty& property) {
        std::string_view rest = property.Name;
        TPersistent* target = &object;
        for (std::size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1)) {
            std::string_view part = rest.substr(0, dot);
            const PropertyInfo* info = Find(*target, part, property);
            if (info->Type != PropertyType::Object || !info->Object)
                Fail<EPropertyError>("property " + std::string(info->Name) + " of class " +
                                         std::string(target->ClassName()) + " has no members",
                                     property.Name, property.Offset);
            target = &info->Object(*target);
        }
        const PropertyInfo* info = Find(*target, rest, property);
        if (info->Type == PropertyType::Object || !info->Write)
            Fail<EPropertyError>("property " + std::string(info->Name) + " of class " +
                                     std::string(target->ClassName()) + " cannot be set, only its members",
                                 property.Name, property.Offset);
        PropertyValue value = Convert(*info, property);
        try {
            info->Write(*target, std::move(value));
        } catch (const EStreamError&) {
            throw;
        } catch (const Exception& error) {
            Fail<EPropertyError>(error.Message(), property.Name, property.Offset);
        }
    }

    const PropertyInfo* Find(const TPersistent& target, std::string_view name,
                             const FormProperty& property) const {
        const PropertyInfo* info = target.ClassInfo().FindProperty(name);
        if (!info)
            Fail<EPropertyError>(
                "class " + std::string(target.ClassName()) + " has no property " + std::string(name),
                property.Name, property.Offset);
        return info;
    }

    [[noreturn]] void WrongType(const FormProperty& property, std::string_view expected) const {
        Fail<EPropertyError>(
            "the property needs " + std::string(expected) + ", not " + std::string(property.Value.KindName()),
            property.Name, property.Offset);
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
                                         property.Name, property.Offset);
                return v;
            }
            case PropertyType::Boolean:
                if (!value.IsBoolean()) WrongType(property, "a boolean");
                return value.Boolean();
            case PropertyType::String:
                if (!value.IsString()) WrongType(property, "a string");
                return value.String();
            case PropertyType::Enumeration: {
                if (!value.IsIdent()) WrongType(property, "an identifier");
                for (std::size_t i = 0; i < info.EnumNames.size(); ++i)
                    if (SameText(info.EnumNames[i], value.Ident())) return std::int64_t(i);
                std::string names;
                for (std::string_view name : info.EnumNames)
                    names += (names.empty() ? "" : ", ") + std::string(name);
                Fail<EPropertyError>(value.Ident() + " is not one of the property's values (" + names + ")",
                                     property.Name, property.Offset);
            }
            case PropertyType::StringList: {
                if (!value.IsList()) WrongType(property, "a list of strings");
                std::vector<std::string> strings;
                for (const FormValue& item : value.List()) {
                    if (!item.IsString())
                        Fail<EPropertyError>("the property needs a list of strings, the list holds " +
                                                 std::string(item.KindName()),
                                             property.Name, property.Offset);
                    strings.push_back(item.String());
                }
                return strings;
            }
            case PropertyType::Event: {
                if (!value.IsIdent()) WrongType(property, "the identifier of a handler");
                const MethodInfo* method = root_.ClassInfo().FindMethod(value.Ident());
                if (!method || !method->Bind)
                    Fail<EPropertyError>("class " + std::string(root_.ClassName()) +
                                             " has no published method " + Quoted(value.Ident()),
                                         property.Name, property.Offset);
                return method->Bind(root_);
            }
            case PropertyType::Object:
                break;
        }
        Fail<EPropertyError>("the property cannot be set", property.Name, property.Offset);
    }

    TComponent& root_;
    const TClassRegistry& classes_;
    // The names from the root down to the object being read.
    std::vector<std::string> path_;
    struct Created {
        TComponent* Component;
        std::vector<std::string> Path;
        std::size_t Offset;
    };
    std::vector<Created> created_;
};

}  // namespace

void ReadComponent(const FormObject& form, TComponent& root, const TClassRegistry& classes) {
    ComponentBuilder(root, classes).Build(form);
}

void ReadComponent(std::span<const std::byte> stream, TComponent& root, const TClassRegistry& classes) {
    ReadComponent(ReadFormStream(stream), root, classes);
}

}  // namespace cl
