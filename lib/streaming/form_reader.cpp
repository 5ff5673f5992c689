#include "streaming/form_reader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/exceptions.h"
#include "streaming/binary_format.h"
#include "streaming/form_error.h"
#include "streaming/name_suggestion.h"

namespace cl {

namespace {

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted.append(text);
    quoted += '"';
    return quoted;
}

// The end of a message about a misspelt name: "; did you mean Caption?",
// or nothing when no name is clearly meant.
std::string DidYouMean(const detail::NameSuggestion& suggestion, bool quoted = false) {
    const std::string_view best = suggestion.Best();
    if (best.empty()) return {};
    return "; did you mean " + (quoted ? Quoted(best) : std::string(best)) + "?";
}

template <class Members, class Offer>
void ForEachMember(const TClassInfo& cls, Members (TClassInfo::*members)() const, Offer&& offer) {
    for (const TClassInfo* c = &cls; c; c = c->Parent())
        for (const auto& member : (c->*members)())
            offer(member);
}

const std::string* TextOf(const FormValue& value) {
    if (value.IsString()) return &value.String();
    if (value.Is<FormWideString>()) return &value.As<FormWideString>().Text;
    return nullptr;
}

// A property as the binder sees it: from a stream or from a tree.
struct PropertyRef {
    std::string_view Name;
    const FormValue& Value;
    FormPosition Position;
};

// Binds a description to the class tables as it is read. With a root
// component it builds: creates the children, binds them and writes the
// properties. Without one it only checks, as the form compiler does: every
// error the build would raise is raised the same, from the same code, and a
// named child must also have its field in the root class.
class FormBinder final : public FormReceiver {
public:
    FormBinder(const TClassInfo& rootClass, TComponent* root, const TClassRegistry& classes,
               std::string_view fileName, const HandlerBinder* bindHandler = nullptr)
        : rootClass_(rootClass),
          root_(root),
          classes_(classes),
          fileName_(fileName),
          bindHandler_(bindHandler),
          fieldsRequired_(!root_ || !bindHandler_ || !*bindHandler_) {
        levels_.reserve(8);
        created_.reserve(8);
    }

    // Binds what `read(*this)` tells, then calls Loaded on what was made.
    template <class Read>
    void Bind(Read&& read) {
        if (!root_) {
            read(*this);
            ResolveReferences();
            return CheckFieldsFilled();
        }
        try {
            read(*this);
            // Before any Loaded: it may use the fields and references as
            // handlers do.
            ResolveReferences();
            CheckFieldsFilled();
            for (std::size_t i = 0; i < created_.size(); ++i)
                CallLoaded(*created_[i].Component, i);
            CallLoaded(*root_, NoParent);
        } catch (...) {
            // What was made stays owned by the root, but none of it is left
            // half read: each one is out of the loading state.
            for (const Created& created : created_)
                created.Component->AbandonLoading();
            root_->AbandonLoading();
            throw;
        }
    }

    void BeginObject(std::string_view className, std::string_view name, FormPosition at) override {
        const Named named{className, name, at};
        if (levels_.empty()) return BeginRoot(named);
        TComponent* const parent = levels_.back().Component;
        const std::size_t parentIndex = levels_.back().Self;
        levels_.push_back({named, nullptr, nullptr, NoParent});
        const TClassInfo* cls = ComponentClass(className);
        if (!cls)
            Fail<EClassNotFound>("class " + std::string(className) + " is not registered" +
                                     ClassSuggestion(classes_, className, &rootClass_),
                                 at);
        if (!cls->Create())
            Fail<EClassNotFound>("class " + std::string(className) + " cannot be created by name", at);
        CheckUniqueName(name, at);
        const FieldInfo* field = name.empty() ? nullptr : rootClass_.FindField(name);
        if (field && !cls->InheritsFrom(field->FieldClass()))
            Fail<EReadError>("field " + std::string(field->Name) + " of class " +
                                 std::string(rootClass_.Name()) + " holds a " +
                                 std::string(field->FieldClass().Name()) + ", not a " +
                                 std::string(cls->Name()),
                             at);
        // A misspelt name would leave its field null at run time; the
        // compiler tells it at once.
        if (!root_ && !field && !name.empty())
            Fail<EReadError>("class " + std::string(rootClass_.Name()) + " has no published field " +
                                 std::string(name) + " for the " + std::string(className) + " of that name" +
                                 FieldSuggestion(*cls, name),
                             at);
        levels_.back().Class = cls;
        // Names are unique, so no field is counted twice.
        if (field) ++fieldsFilled_;
        if (!root_) return NoteNamed(name, *cls);
        TComponent& component = cls->Create()(*root_);
        levels_.back().Component = &component;
        levels_.back().Self = created_.size();
        created_.push_back({&component, named, parentIndex, source_});
        component.BeginLoading();
        SetName(component, name, at);
        component.SetParentComponent(parent);
        if (field) field->Store(*root_, &component);
    }

    FormValue& BeginProperty(std::string_view name, FormPosition at) override {
        propertyName_ = name;
        propertyPosition_ = at;
        return value_;
    }
    void EndProperty() override { Property({propertyName_, value_, propertyPosition_}); }
    void EndObject() override { levels_.pop_back(); }

    void Property(const PropertyRef& property) {
        const Level& level = levels_.back();
        SetProperty(*level.Class, level.Component, property);
    }

    // Tells what the tree holds, as reading its stream would. Only the
    // check finds a property given twice: a stream read at run time stays
    // as cheap as it is, the last value given standing.
    void Replay(const FormObject& form) {
        source_ = &form;
        BeginObject(form.ClassName, form.Name, form.Position());
        const std::size_t repeated = root_ ? form.Properties.size() : FirstRepeated(form.Properties);
        for (std::size_t i = 0; i < form.Properties.size(); ++i) {
            const FormProperty& property = form.Properties[i];
            if (i == repeated) FailRepeated(form.Properties, i);
            Property({property.Name, property.Value, property.Position()});
        }
        for (const FormObject& child : form.Children)
            Replay(child);
        EndObject();
    }

    // Names the class a misspelt class name meant: for the root, among the
    // registered classes; for a child of `root`, among those a child's class
    // is found in that can be made by name.
    [[gnu::cold]] static std::string ClassSuggestion(const TClassRegistry& classes, std::string_view name,
                                                     const TClassInfo* root = nullptr) {
        detail::NameSuggestion suggestion(name);
        for (const TClassInfo* cls : classes.Classes())
            if (!root || cls->Create()) suggestion.Offer(cls->Name());
        for (const TClassInfo* cls = root; cls; cls = cls->Parent())
            for (const FieldInfo& field : cls->Fields())
                if (field.FieldClass().Create()) suggestion.Offer(field.FieldClass().Name());
        return DidYouMean(suggestion);
    }

private:
    static constexpr std::size_t NoParent = std::size_t(-1);

    // A child's class is the class of a field of the root first, as the
    // form says what it holds, so that a program need register only the
    // classes of children it has no field for; then a registered class.
    const TClassInfo* ComponentClass(std::string_view className) {
        if (!fieldClassesListed_) ListFieldClasses();
        for (const TClassInfo* cls : fieldClasses_)
            if (SameText(cls->Name(), className)) return cls;
        return classes_.Find(className);
    }

    // The classes of the root's fields, each once, in the order of the fields:
    // a form has a field for each of thousands of controls of a few classes.
    void ListFieldClasses() {
        fieldClassesListed_ = true;
        ForEachMember(rootClass_, &TClassInfo::Fields, [&](const FieldInfo& field) {
            const TClassInfo* cls = &field.FieldClass();
            if (std::find(fieldClasses_.begin(), fieldClasses_.end(), cls) == fieldClasses_.end())
                fieldClasses_.push_back(cls);
        });
    }

    struct Named {
        std::string_view ClassName, Name;
        FormPosition Position;
    };
    // An object being read, from the root down.
    struct Level {
        Named Object;
        const TClassInfo* Class;
        TComponent* Component;  // null when only checking
        std::size_t Self;       // index in created_, or NoParent for the root
    };
    struct Created {
        TComponent* Component;
        Named Object;
        std::size_t Parent;        // index in created_, or NoParent for a child of the root
        const FormObject* Source;  // its description, when a tree is replayed
    };

    void BeginRoot(const Named& root) {
        levels_.push_back({root, &rootClass_, root_, NoParent});
        rootNamed_ = root;
        rootSource_ = source_;
        if (!SameText(root.ClassName, rootClass_.Name()))
            Fail<EReadError>("the description is of class " + std::string(root.ClassName) +
                                 ", the component is a " + std::string(rootClass_.Name()),
                             root.Position);
        if (!root_) return NoteNamed(root.Name, rootClass_);
        root_->BeginLoading();
        SetName(*root_, root.Name, root.Position);
    }

    // Messages are made only when an error is raised; until then the
    // objects being read are only views of their names.
    template <class E>
    [[noreturn, gnu::noinline, gnu::cold]] void Fail(const std::string& what, FormPosition at,
                                                     std::string_view property = {}) const {
        throw detail::FormError<E>(
            what, {.File = fileName_, .Path = ObjectPath(), .Property = property, .Position = at});
    }
    // The object being read, as messages name it: "Form1.Button1".
    std::string ObjectPath() const {
        std::string path;
        for (const Level& level : levels_)
            detail::AppendToObjectPath(path, level.Object.ClassName, level.Object.Name);
        return path;
    }
    template <class E>
    [[noreturn]] void Fail(const std::string& what, const PropertyRef& property) const {
        Fail<E>(what, property.Position, property.Name);
    }

    // An error raised by Loaded names the object it was raised for: the
    // created one at `index`, or the root. One about a property's value
    // points at that value, where the tree replayed tells it.
    void CallLoaded(TComponent& component, std::size_t index) {
        try {
            component.Loaded();
        } catch (const EStreamError&) {
            throw;
        } catch (const EInvalidPropertyValue& error) {
            FailInLoaded(index, error.Message(), error.PropertyName());
        } catch (const Exception& error) {
            FailInLoaded(index, error.Message(), {});
        }
    }

    [[noreturn, gnu::cold]] void FailInLoaded(std::size_t index, const std::string& what,
                                              std::string_view propertyName) {
        levels_.assign(1, {rootNamed_, nullptr, nullptr, NoParent});
        for (std::size_t at = index; at != NoParent; at = created_[at].Parent)
            levels_.insert(levels_.begin() + 1, {created_[at].Object, nullptr, nullptr, at});
        FormPosition position = levels_.back().Object.Position;
        const FormObject* source = index == NoParent ? rootSource_ : created_[index].Source;
        // Of a stream nothing is kept to look back into: the object is the place.
        if (!source || propertyName.empty()) Fail<EReadError>(what, position);
        // The last value given is the one that was set.
        for (auto property = source->Properties.rbegin(); property != source->Properties.rend(); ++property)
            if (SameText(property->Name, propertyName)) {
                position = property->Position();
                propertyName = property->Name;
                break;
            }
        Fail<EReadError>(what, position, propertyName);
    }

    // The root's handlers reach its objects through its published fields:
    // a field that no object fills would be null when they run, so the
    // description must give an object for each. Names are unique, so
    // counting the fields filled is enough until one is missing.
    void CheckFieldsFilled() {
        if (!fieldsRequired_) return;
        std::size_t fields = 0;
        for (const TClassInfo* cls = &rootClass_; cls; cls = cls->Parent())
            fields += cls->Fields().size();
        if (fieldsFilled_ < fields) FailUnfilledFields();
    }

    [[gnu::cold]] void FailUnfilledFields() {
        std::vector<const FieldInfo*> unfilled;
        ForEachMember(rootClass_, &TClassInfo::Fields, [&](const FieldInfo& field) {
            // A base's field of the same name as one of the class's own is
            // out of reach of any object.
            if (rootClass_.FindField(field.Name) != &field) return;
            for (std::string_view name : names_)
                if (SameText(name, field.Name)) return;
            unfilled.push_back(&field);
        });
        if (unfilled.empty()) return;
        std::string list;
        for (std::size_t i = 0; i < unfilled.size(); ++i) {
            if (i > 0) list += i + 1 < unfilled.size() ? ", " : " and ";
            list +=
                std::string(unfilled[i]->Name) + " (a " + std::string(unfilled[i]->FieldClass().Name()) + ")";
        }
        levels_.assign(1, {rootNamed_, nullptr, nullptr, NoParent});
        Fail<EReadError>("class " + std::string(rootClass_.Name()) +
                             (unfilled.size() > 1 ? " has published fields " : " has a published field ") +
                             list + " that no object of the description fills",
                         rootNamed_.Position);
    }

    // The index of the first property whose name came before, or the
    // count when none did.
    static std::size_t FirstRepeated(const std::vector<FormProperty>& properties) {
        std::unordered_map<std::string, std::size_t> seen;
        seen.reserve(properties.size());
        for (std::size_t i = 0; i < properties.size(); ++i)
            if (!seen.try_emplace(Folded(properties[i].Name), i).second) return i;
        return properties.size();
    }

    [[noreturn, gnu::cold]] void FailRepeated(const std::vector<FormProperty>& properties,
                                              std::size_t repeated) const {
        const FormProperty& property = properties[repeated];
        std::size_t first = 0;
        while (!SameText(properties[first].Name, property.Name))
            ++first;
        std::string what = "property " + property.Name + " is given twice; first at ";
        detail::AppendPosition(what, properties[first].Position());
        Fail<EPropertyError>(what, property.Position(), property.Name);
    }

    static std::string Folded(std::string_view name) {
        std::string folded(name);
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return folded;
    }

    [[gnu::cold]] std::string FieldSuggestion(const TClassInfo& childClass, std::string_view name) const {
        detail::NameSuggestion suggestion(name);
        ForEachMember(rootClass_, &TClassInfo::Fields, [&](const FieldInfo& field) {
            if (childClass.InheritsFrom(field.FieldClass())) suggestion.Offer(field.Name);
        });
        return DidYouMean(suggestion);
    }

    [[gnu::cold]] static std::string PropertySuggestion(const TClassInfo& cls, std::string_view name) {
        detail::NameSuggestion suggestion(name);
        ForEachMember(cls, &TClassInfo::Properties,
                      [&](const PropertyInfo& property) { suggestion.Offer(property.Name); });
        return DidYouMean(suggestion);
    }

    // Among the handlers that fit the event.
    [[gnu::cold]] std::string MethodSuggestion(std::string_view name, const EventSignature* signature) const {
        detail::NameSuggestion suggestion(name);
        ForEachMember(rootClass_, &TClassInfo::Methods, [&](const MethodInfo& method) {
            if (method.Bind && method.Signature == signature) suggestion.Offer(method.Name);
        });
        return DidYouMean(suggestion, true);
    }

    [[noreturn, gnu::noinline, gnu::cold]] void WrongSignature(const MethodInfo& method,
                                                               const PropertyInfo& event,
                                                               const PropertyRef& property) const {
        Fail<EPropertyError>("handler " + Quoted(method.Name) + " takes " + SignatureText(*method.Signature) +
                                 ", but the event passes " +
                                 SignatureText(*event.Signature, event.ParameterNames),
                             property);
    }

    [[gnu::cold]] static std::string NameSuggestionAmong(std::span<const std::string_view> names,
                                                         std::string_view name) {
        detail::NameSuggestion suggestion(name);
        for (std::string_view candidate : names)
            suggestion.Offer(candidate);
        return DidYouMean(suggestion);
    }

    void SetName(TComponent& component, std::string_view name, FormPosition at) {
        try {
            component.SetName(std::string(name));
        } catch (const EStreamError&) {
            throw;
        } catch (const Exception& error) {
            Fail<EReadError>(error.Message(), at);
        }
    }

    // The root owns every component made, so names are unique among all.
    void CheckUniqueName(std::string_view name, FormPosition at) {
        if (name.empty()) return;
        if (!names_.insert(name).second)
            Fail<EReadError>("A component named " + std::string(name) + " already exists", at);
    }

    void SetProperty(const TClassInfo& objectClass, TPersistent* object, const PropertyRef& property) {
        const TClassInfo* cls = &objectClass;
        TPersistent* target = object;
        // Most names are of the object's own properties: a member of a
        // nested one, as in "ChildSizing.Layout", is found by its path only
        // when the whole name is not a property.
        const PropertyInfo* found = cls->FindProperty(property.Name);
        if (!found) found = &FindNested(cls, target, property);
        const PropertyInfo& info = *found;
        if (info.Type == PropertyType::Object || !info.Write)
            Fail<EPropertyError>("property " + std::string(info.Name) + " of class " +
                                     std::string(cls->Name()) + " cannot be set, only its members",
                                 property);
        if (info.Type == PropertyType::Reference) return DeferReference(info, target, property);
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

    // The property that a dotted name reaches, with the class and object
    // that hold it in `cls` and `target`.
    const PropertyInfo& FindNested(const TClassInfo*& cls, TPersistent*& target,
                                   const PropertyRef& property) {
        std::string_view rest = property.Name;
        const std::size_t lastDot = rest.rfind('.');
        if (lastDot == std::string_view::npos) return Find(*cls, rest, property);
        // The members of one nested object mostly come one after another:
        // the path to them is looked up once for all.
        std::string_view path = rest.substr(0, lastDot + 1);
        rest.remove_prefix(lastDot + 1);
        if (nested_.Owner == cls && nested_.Object == target && nested_.Path == path) {
            cls = nested_.Class;
            target = nested_.Target;
        } else {
            const TClassInfo* const owner = cls;
            const TPersistent* const object = target;
            const std::string_view fullPath = path;
            for (std::size_t dot; (dot = path.find('.')) != std::string_view::npos;
                 path.remove_prefix(dot + 1)) {
                const PropertyInfo& info = Find(*cls, path.substr(0, dot), property);
                if (info.Type != PropertyType::Object || !info.Object || !info.ObjectClass)
                    Fail<EPropertyError>("property " + std::string(info.Name) + " of class " +
                                             std::string(cls->Name()) + " has no members",
                                         property);
                cls = &info.ObjectClass();
                if (target) target = &info.Object(*target);
            }
            nested_ = {owner, object, fullPath, cls, target};
        }
        return Find(*cls, rest, property);
    }

    const PropertyInfo& Find(const TClassInfo& cls, std::string_view name,
                             const PropertyRef& property) const {
        const PropertyInfo* info = cls.FindProperty(name);
        if (!info)
            Fail<EPropertyError>("class " + std::string(cls.Name()) + " has no property " +
                                     std::string(name) + PropertySuggestion(cls, name),
                                 property);
        return *info;
    }

    [[noreturn]] void WrongType(const PropertyRef& property, std::string_view expected) const {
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

    std::int64_t EnumValue(const PropertyInfo& info, const std::string& name, const PropertyRef& property,
                           std::string_view what) const {
        for (std::size_t i = 0; i < info.EnumNames.size(); ++i)
            if (SameText(info.EnumNames[i], name)) return std::int64_t(i);
        Fail<EPropertyError>(name + " is not one of the " + std::string(what) + " (" + Names(info.EnumNames) +
                                 ")" + NameSuggestionAmong(info.EnumNames, name),
                             property);
    }

    PropertyValue Convert(const PropertyInfo& info, const PropertyRef& property) const {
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
                if (value.Is<FormNil>()) return EventHandler();
                if (!value.IsIdent()) WrongType(property, "the identifier of a handler or nil");
                if (root_ && bindHandler_ && *bindHandler_)
                    return info.Signature->StandIn((*bindHandler_)(value.Ident()));
                const MethodInfo* method = rootClass_.FindMethod(value.Ident());
                if (!method || !method->Bind)
                    Fail<EPropertyError>("class " + std::string(rootClass_.Name()) +
                                             " has no published method " + Quoted(value.Ident()) +
                                             MethodSuggestion(value.Ident(), info.Signature),
                                         property);
                if (method->Signature != info.Signature) WrongSignature(*method, info, property);
                if (!root_) return EventHandler();
                return method->Bind(*root_);
            }
            case PropertyType::Object:
            case PropertyType::Reference:
                break;
        }
        Fail<EPropertyError>("the property cannot be set", property);
    }

    // ---- Properties that name a component ----------------------------------------
    // They are set once the whole description is read, so that one may name
    // a component given after it, and before any Loaded, which may use them.

    // A component that a reference can name, the root or one it owns, and
    // its class; `Component` is null when only checking.
    struct NamedObject {
        std::string_view Name;
        const TClassInfo* Class;
        TComponent* Component;
    };
    // A reference read, to be set once every name is known.
    struct PendingReference {
        const PropertyInfo* Property;
        TPersistent* Target;  // null when only checking
        std::string Name;     // empty for nil
        // Where it was given, for errors: a stream's property name and its
        // objects' names are only views of what is being read.
        std::string Path, PropertyName;
        FormPosition Position;
    };

    // When only checking, what a reference can name is noted as it is
    // read; when building, the root and what it owns tell it.
    void NoteNamed(std::string_view name, const TClassInfo& cls) {
        if (!name.empty()) named_.push_back({name, &cls, nullptr});
    }

    // The component named `name`, or one of no class when there is none.
    NamedObject FindNamed(std::string_view name) const {
        if (root_) {
            TComponent* component = SameText(root_->Name(), name) ? root_ : root_->FindComponent(name);
            return {name, component ? &component->ClassInfo() : nullptr, component};
        }
        for (const NamedObject& named : named_)
            if (SameText(named.Name, name)) return named;
        return {name, nullptr, nullptr};
    }

    void DeferReference(const PropertyInfo& info, TPersistent* target, const PropertyRef& property) {
        const FormValue& value = property.Value;
        if (!value.IsIdent() && !value.Is<FormNil>()) WrongType(property, "the name of a component or nil");
        references_.push_back({&info, target, value.IsIdent() ? value.Ident() : std::string(), ObjectPath(),
                               std::string(property.Name), property.Position});
    }

    void ResolveReferences() {
        for (const PendingReference& reference : references_) {
            const PropertyInfo& info = *reference.Property;
            TComponent* component = nullptr;
            if (!reference.Name.empty()) {
                const NamedObject named = FindNamed(reference.Name);
                if (!named.Class || (info.ObjectClass && !named.Class->InheritsFrom(info.ObjectClass())))
                    FailUnresolved(reference, named);
                component = named.Component;
            }
            if (!reference.Target) continue;
            try {
                info.Write(*reference.Target, PropertyValue(std::in_place_type<TComponent*>, component));
            } catch (const EStreamError&) {
                throw;
            } catch (const Exception& error) {
                FailReference(reference, error.Message());
            }
        }
    }

    // A name that is not there, or that names a component of a class the
    // property does not take.
    [[noreturn, gnu::cold]] void FailUnresolved(const PendingReference& reference,
                                                const NamedObject& named) const {
        const PropertyInfo& info = *reference.Property;
        if (named.Class)
            FailReference(reference, std::string(named.Name) + " is a " + std::string(named.Class->Name()) +
                                         ", and the property needs a " +
                                         std::string(info.ObjectClass().Name()));
        detail::NameSuggestion suggestion(reference.Name);
        const auto offer = [&](std::string_view name, const TClassInfo& cls) {
            if (!info.ObjectClass || cls.InheritsFrom(info.ObjectClass())) suggestion.Offer(name);
        };
        if (root_) {
            offer(root_->Name(), root_->ClassInfo());
            for (std::size_t i = 0; i < root_->ComponentCount(); ++i)
                offer(root_->Components(i).Name(), root_->Components(i).ClassInfo());
        }
        for (const NamedObject& other : named_)
            offer(other.Name, *other.Class);
        FailReference(reference,
                      "the description has no component named " + reference.Name + DidYouMean(suggestion));
    }

    [[noreturn, gnu::cold]] void FailReference(const PendingReference& reference,
                                               const std::string& what) const {
        throw detail::FormError<EPropertyError>(what, {.File = fileName_,
                                                       .Path = reference.Path,
                                                       .Property = reference.PropertyName,
                                                       .Position = reference.Position});
    }

    const TClassInfo& rootClass_;
    TComponent* root_;
    const TClassRegistry& classes_;
    std::string_view fileName_;
    const HandlerBinder* bindHandler_;
    // Stand-ins run none of the root's handlers, which use its fields.
    bool fieldsRequired_;
    std::size_t fieldsFilled_ = 0;
    std::vector<Level> levels_;
    Named rootNamed_;
    // The tree's object being replayed, and the root's; null from a stream.
    const FormObject* source_ = nullptr;
    const FormObject* rootSource_ = nullptr;
    std::unordered_set<std::string_view, SameTextHash, SameTextEqual> names_;
    std::vector<Created> created_;
    std::vector<const TClassInfo*> fieldClasses_;
    bool fieldClassesListed_ = false;
    std::vector<NamedObject> named_;
    std::vector<PendingReference> references_;
    // The nested object that the last dotted name reached, and its path
    // with the final dot, as in "ChildSizing.".
    struct NestedPath {
        const TClassInfo* Owner = nullptr;
        const TPersistent* Object = nullptr;
        std::string_view Path;
        const TClassInfo* Class = nullptr;
        TPersistent* Target = nullptr;
    } nested_;
    // The property being read from a stream.
    std::string_view propertyName_;
    FormPosition propertyPosition_;
    FormValue value_;
};

}  // namespace

void ReadComponent(const FormObject& form, TComponent& root, const TClassRegistry& classes,
                   std::string_view fileName, const HandlerBinder& bindHandler) {
    FormBinder(root.ClassInfo(), &root, classes, fileName, &bindHandler).Bind([&](FormBinder& binder) {
        binder.Replay(form);
    });
}

void ReadComponent(std::span<const std::byte> stream, TComponent& root, const TClassRegistry& classes) {
    FormBinder(root.ClassInfo(), &root, classes, {}).Bind([&](FormBinder& binder) {
        ReadFormStream(stream, binder);
    });
}

void CheckFormDescription(const FormObject& form, const TClassRegistry& classes, std::string_view fileName) {
    const TClassInfo* rootClass = classes.Find(form.ClassName);
    if (!rootClass)
        throw detail::FormError<EClassNotFound>("class " + form.ClassName + " is not registered" +
                                                    FormBinder::ClassSuggestion(classes, form.ClassName),
                                                {.File = fileName, .Position = form.Position()});
    FormBinder(*rootClass, nullptr, classes, fileName).Bind([&](FormBinder& binder) { binder.Replay(form); });
}

}  // namespace cl
