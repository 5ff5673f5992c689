/*
 * Writes a Markdown reference of every class in a registry, in registry order. For each class the
 * inheritance line comes first, then tables of properties and events, then fields and methods.
 * Property rows are gathered by two functions that call each other to descend into nested objects,
 * and become table text only once the whole class has been walked. Defaults are read from a
 * scratch instance made for that one class and freed with its owner, so no state passes from class
 * to class. A class without a creator gets the same tables less the Default column.
 */
#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "check/form_checker.h"
#include "core/component.h"
#include "streaming/form_tree.h"
#include "streaming/text_format.h"

// GCC 12 at -O2 and above reports overlapping copies inside std::string's
// operator+ of a literal and a string, which never overlap: a known false
// positive of that version (-Wrestrict), silenced in this file only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace cl {

namespace {

// Owns the instance whose values are the defaults, and frees it.
class TScratchOwner : public TComponent {};

// A pipe would end a table cell, even inside a code span.
std::string Cell(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Line passes each cell through here once, so the functions that build cells must leave
        // pipes alone: escaping twice would put two backslashes before the pipe.
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

// A code span whose fence is longer than any run of backticks inside it.
std::string Code(std::string_view text) {
    std::size_t longest = 0, run = 0;
    for (char c : text) {
        // A run ends at the first other character, and longest keeps the greatest seen. Text
        // holding two backticks in a row gets a fence of three; text with none gets a fence of
        // one.
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const std::string fence(longest + 1, '`');
    // A backtick at either end would join the fence and lengthen it. Markdown drops one space from
    // each side of a padded span, so the padding does not show.
    const bool pad = !text.empty() && (text.front() == '`' || text.back() == '`');
    const std::string space = pad ? " " : "";
    return fence + space + std::string(text) + space + fence;
}

// A value as a description writes it, through the text printer itself so
// that strings are quoted exactly as there.
std::string ValueText(FormValue value) {
    // The value is printed as property P of an object T, and these known parts are then cut from
    // both ends. For the string Red the printer gives object T, then P = 'Red', then end, which
    // leaves 'Red' with its quotes. Head and tail must match the printer's layout to the
    // character, indentation and last newline included, or the cut falls in the wrong place.
    static constexpr std::string_view head = "object T\n  P = ", tail = "\nend\n";
    const std::string text = PrintFormText(FormObject("T", "", {FormProperty("P", std::move(value))}));
    return text.substr(head.size(), text.size() - head.size() - tail.size());
}

// Serves enumeration values and set bits alike. An index without a name is shown as its number:
// with three names, 2 gives the third name, while 3 gives 3 and -1 gives -1.
std::string NameOf(const PropertyInfo& property, std::int64_t index) {
    if (index >= 0 && std::uint64_t(index) < property.EnumNames.size())
        return std::string(property.EnumNames[std::size_t(index)]);
    return std::to_string(index);
}

// The separator goes before each part but the first, so an empty list gives an empty string and a
// single part stands alone.
std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? std::string(separator) : "") + parts[i];
    return out;
}

// `self` is null where the nested object holding the property cannot be reached.
std::string DefaultText(const PropertyInfo& property, TPersistent* self) {
    // An object has no value to write in one cell; its members follow as rows of their own, each
    // with its default.
    if (property.Type == PropertyType::Object) return "";
    // This has to come before the read below, which needs both a reader and an instance. Members
    // of a nested object that could not be reached end here too.
    if (!property.Read || !self) return "—";
    PropertyValue value = property.Read(*self);
    // Each case must ask for the alternative that Read stores for that type, since std::get throws
    // on any other. Integers, enumerations and sets all arrive as a 64-bit integer.
    switch (property.Type) {
        case PropertyType::Integer:
            return Code(std::to_string(std::get<std::int64_t>(value)));
        case PropertyType::Boolean:
            return Code(std::get<bool>(value) ? "True" : "False");
        case PropertyType::String:
            return Code(ValueText(std::move(std::get<std::string>(value))));
        case PropertyType::StringList: {
            // On one line, which the syntax allows, to fit a table cell.
            std::vector<std::string> items;
            // Each item is quoted by itself and the items are parted by spaces, so Red and Green
            // come out as ('Red' 'Green').
            for (std::string& item : std::get<std::vector<std::string>>(value))
                items.push_back(ValueText(std::move(item)));
            return Code("(" + Join(items, " ") + ")");
        }
        case PropertyType::Enumeration:
            return Code(NameOf(property, std::get<std::int64_t>(value)));
        case PropertyType::Set: {
            const auto mask = std::uint32_t(std::get<std::int64_t>(value));
            std::vector<std::string> members;
            // Bit n stands for the member with index n, so a mask of 5 lists the names at 0 and 2.
            // The mask is unsigned so that testing bit 31 is well defined, and a set bit without a
            // name is listed by its number.
            for (unsigned bit = 0; bit < 32; ++bit)
                if (mask & (std::uint32_t(1) << bit)) members.push_back(NameOf(property, bit));
            return Code("[" + Join(members, ", ") + "]");
        }
        case PropertyType::Event:
            // A handler set by the class itself has no name a description could write.
            return std::get<EventHandler>(value) ? "assigned" : Code("nil");
        case PropertyType::Reference: {
            // Written back by name, as a description names it.
            const TComponent* component = std::get<TComponent*>(value);
            return Code(component ? component->Name() : "nil");
        }
        // Already answered at the top of the function, so control does not get here with this
        // type.
        case PropertyType::Object:
            break;
    }
    return "";
}

std::string ValueNames(const PropertyInfo& property) {
    std::vector<std::string> names(property.EnumNames.begin(), property.EnumNames.end());
    return "(" + Join(names, ", ") + ")";
}

std::string TypeText(const PropertyInfo& property) {
    switch (property.Type) {
        case PropertyType::Integer:
            return "integer";
        case PropertyType::Boolean:
            return "boolean";
        case PropertyType::String:
            return "string";
        case PropertyType::StringList:
            return "list of strings";
        case PropertyType::Enumeration:
            return "enumeration " + ValueNames(property);
        case PropertyType::Set:
            return "set of " + ValueNames(property);
        case PropertyType::Event:
            return "event";
        case PropertyType::Object:
            // ObjectClass is a function that may be unset, so it is tested before it is called;
            // without it the cell names no class.
            return "object" + (property.ObjectClass ? " " + std::string(property.ObjectClass().Name()) : "");
        case PropertyType::Reference:
            return "name of a " + (property.ObjectClass ? std::string(property.ObjectClass().Name())
                                                        : std::string("component"));
    }
    return "";
}

// Property points into the class's own table and is not owned by the row. An empty Default differs
// from none: an object's row has an empty one and still fills the column, while none leaves the
// column out.
struct Row {
    std::string Name;  // dotted for a nested object's members
    const PropertyInfo* Property;
    std::string DeclaredIn;
    std::optional<std::string> Default;  // none for a class that cannot be made by name
};

// Kept apart because they are printed as separate tables. Events of nested objects land in Events
// as well, under their dotted names.
struct Members {
    std::vector<Row> Properties, Events;
};

// Compares the class descriptions by address, not by name, so both must come from the same chain
// of parents.
std::string DeclaredIn(const TClassInfo& cls, const TClassInfo& declarer) {
    return &declarer == &cls ? std::string(cls.Name()) + " (own)" : std::string(declarer.Name());
}

// Declared ahead because it and AddProperty call each other. A null declaredIn means the top
// level, and path holds the classes being walked at this moment, outermost first.
void AddProperties(const TClassInfo& cls, bool defaults, TPersistent* self, const std::string& prefix,
                   const std::string* declaredIn, std::vector<const TClassInfo*>& path, Members& out);

// Adds the property's own row before descending, so an object's row stands directly above those of
// its members.
void AddProperty(const PropertyInfo& property, bool defaults, TPersistent* self, const std::string& prefix,
                 const std::string& declaredIn, std::vector<const TClassInfo*>& path, Members& out) {
    Row row{prefix + std::string(property.Name), &property, declaredIn, std::nullopt};
    if (defaults) row.Default = DefaultText(property, self);
    (property.Type == PropertyType::Event ? out.Events : out.Properties).push_back(row);
    if (property.Type != PropertyType::Object || !property.ObjectClass) return;
    const TClassInfo& nested = property.ObjectClass();
    // A class that holds itself, however far down, is listed once.
    for (const TClassInfo* outer : path)
        if (outer == &nested) return;
    // Once an instance is missing, it stays missing for everything below, and those members show a
    // dash instead of a default.
    TPersistent* inner = self && property.Object ? &property.Object(*self) : nullptr;
    // The row was copied into the list, not moved, so its name is still there to build the prefix:
    // ChildSizing gives ChildSizing., and its member becomes ChildSizing.Layout. The outer
    // property's declarer is handed down, so members carry the same origin as the object that
    // holds them.
    AddProperties(nested, defaults, inner, row.Name + ".", &declaredIn, path, out);
}

// The properties that `cls` shows, its own first, then each base's that no
// nearer class publishes again. At the top level each says where it comes
// from; below, it is where the nested object's property comes from.
void AddProperties(const TClassInfo& cls, bool defaults, TPersistent* self, const std::string& prefix,
                   const std::string* declaredIn, std::vector<const TClassInfo*>& path, Members& out) {
    // The class is taken off again at the end, so path records nesting and not everything seen.
    // Two sibling properties of the same class are therefore both listed in full.
    path.push_back(&cls);
    // The lookup starts at cls and its result is compared by address. When a nearer class
    // publishes a name again, the lookup finds that entry, and the base's entry of the same name
    // is passed over.
    for (const TClassInfo* declarer = &cls; declarer; declarer = declarer->Parent())
        for (const PropertyInfo& property : declarer->Properties())
            if (cls.FindProperty(property.Name) == &property)
                AddProperty(property, defaults, self, prefix,
                            declaredIn ? *declaredIn : DeclaredIn(cls, *declarer), path, out);
    path.pop_back();
}

// One row of a table.
std::string Line(const std::vector<std::string>& cells) {
    std::string out = "|";
    for (const std::string& cell : cells)
        out += " " + Cell(cell) + " |";
    return out + "\n";
}

// The rows must already be finished lines with as many cells as there are heads. Two heads give
// the rule |---|---|, which Markdown needs below the head line to see a table.
std::string Table(const std::vector<std::string>& heads, const std::string& rows) {
    std::string rule = "|";
    for (std::size_t i = 0; i < heads.size(); ++i)
        rule += "---|";
    return Line(heads) + rule + "\n" + rows;
}

void PrintMembers(std::ostream& out, const TClassInfo& cls, bool withDefaults) {
    TScratchOwner owner;
    // Create returns a function that is then called with the owner, so withDefaults may be true
    // only for a class that has one. The instance lives until owner goes at the end of this
    // function; the rows keep defaults as text, not as references into it.
    TPersistent* self = withDefaults ? &cls.Create()(owner) : nullptr;
    Members members;
    std::vector<const TClassInfo*> path;
    AddProperties(cls, withDefaults, self, "", nullptr, path, members);

    std::string properties, events;
    // A row has a default exactly when withDefaults is set, and the same flag picks the heads
    // below, so cells and heads agree in number.
    for (const Row& row : members.Properties)
        properties += row.Default ? Line({row.Name, TypeText(*row.Property), *row.Default, row.DeclaredIn})
                                  : Line({row.Name, TypeText(*row.Property), row.DeclaredIn});
    for (const Row& row : members.Events) {
        const PropertyInfo& event = *row.Property;
        const std::string signature =
            event.Signature ? Code(SignatureText(*event.Signature, event.ParameterNames)) : "";
        events += row.Default ? Line({row.Name, signature, *row.Default, row.DeclaredIn})
                              : Line({row.Name, signature, row.DeclaredIn});
    }
    // A class with nothing to list gets no heading at all, rather than a table without rows.
    if (!properties.empty())
        out << "\n### Properties\n\n"
            << (withDefaults ? Table({"Property", "Type", "Default", "Declared in"}, properties)
                             : Table({"Property", "Type", "Declared in"}, properties));
    if (!events.empty())
        out << "\n### Events\n\n"
            << (withDefaults ? Table({"Event", "Handler takes", "Default", "Declared in"}, events)
                             : Table({"Event", "Handler takes", "Declared in"}, events));
}

// The fields and handlers a description binds by name, which form classes have.
void PrintFieldsAndMethods(std::ostream& out, const TClassInfo& cls) {
    std::string fields, methods;
    for (const TClassInfo* declarer = &cls; declarer; declarer = declarer->Parent()) {
        // Fields and methods follow the rule used for properties: nearest class first, and an
        // entry counts if a lookup from cls finds that very entry, so a name declared again
        // appears once.
        for (const FieldInfo& field : declarer->Fields())
            if (cls.FindField(field.Name) == &field)
                fields += Line({std::string(field.Name), std::string(field.FieldClass().Name()),
                                DeclaredIn(cls, *declarer)});
        for (const MethodInfo& method : declarer->Methods())
            if (cls.FindMethod(method.Name) == &method)
                methods += Line({std::string(method.Name),
                                 method.Signature ? Code(SignatureText(*method.Signature)) : "",
                                 DeclaredIn(cls, *declarer)});
    }
    if (!fields.empty()) out << "\n### Fields\n\n" << Table({"Field", "Class", "Declared in"}, fields);
    if (!methods.empty()) out << "\n### Methods\n\n" << Table({"Method", "Takes", "Declared in"}, methods);
}

void PrintClass(std::ostream& out, const TClassInfo& cls) {
    out << "\n## " << cls.Name() << "\n\n";
    // Starts with the class itself and follows the parents to the root, with an arrow before each
    // base.
    for (const TClassInfo* ancestor = &cls; ancestor; ancestor = ancestor->Parent())
        out << (ancestor == &cls ? "" : " ← ") << ancestor->Name();
    out << "\n";
    // Tests whether there is a creator without calling it. PrintMembers relies on this answer,
    // since it calls the creator when told to show defaults.
    const bool creatable = cls.Create() != nullptr;
    if (!creatable) out << "\n" << cls.Name() << " cannot be made by name, so no defaults are shown.\n";
    PrintMembers(out, cls, creatable);
    PrintFieldsAndMethods(out, cls);
}

}  // namespace

void PrintClassReference(const TClassRegistry& classes, std::ostream& out) {
    out << "# Class reference\n\n"
           "The classes a description may name, in the order they are registered: the\n"
           "library's, then the program's form classes. Each lists its bases, its\n"
           "published properties and events and, for a form class, the fields and\n"
           "handler methods a description binds by name.\n\n"
           "A default is the value of a new instance, written as a description writes\n"
           "it; — marks a property that its class cannot read back. The members of a\n"
           "nested object follow it under their dotted names, as in `ChildSizing.Layout`.\n"
           "A property of type \"name of a TControl\" names a component of the same\n"
           "description, given before or after it, that is a TControl or derives from it.\n"
           "An event's handler is a method of the form class that takes the parameters\n"
           "shown, in that order: the Sender first.\n"
           "*Declared in* names the class that publishes a member: the class itself\n"
           "(own) or the base it inherits it from.\n";
    for (const TClassInfo* cls : classes.Classes())
        PrintClass(out, *cls);
}

}  // namespace cl
