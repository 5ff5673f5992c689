#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "core/class_registry.h"
#include "core/component.h"
#include "streaming/form_tree.h"

namespace cl {

// Applies a stored description to `root`, whose class must be the class of
// the description's root object:
//  - sets the root's name and its properties by name; a dotted name such as
//    "ChildSizing.Layout" reaches a nested persistent; each value is checked
//    against the property's type, and an event's identifier is bound to the
//    root's published method of that name, which must take the parameters
//    that the event passes;
//  - creates each child by its class name from `classes`, owned by `root`,
//    in stream order; gives it its name and its parent (the component that
//    encloses it in the description), binds it to the root's published field
//    of the same name, if there is one, and reads its properties and children;
//  - once the whole description is read, sets each property that names a
//    component (an identifier, or nil) to the root or the created component
//    of that name, so that it may name one given after it;
//  - checks that every published field of the root's class (and its bases)
//    was so filled, since the root's handlers reach its objects through them;
//  - calls Loaded on every component created and then on the root.
//
// Errors name the object path, the property and the byte offset:
//  - EStreamError (from ReadFormStream) for bytes that break the format;
//  - EClassNotFound for a class name that `classes` does not hold;
//  - EPropertyError for an unknown property, a value of the wrong type, an
//    integer out of range, an unknown enumeration or set member name, a
//    handler that the root's class lacks, unless `bindHandler` makes it
//    (nil leaves an event unassigned), a handler whose parameters are not
//    those that the event passes (naming both), or a component name that the
//    description does not give or that names one of a class the property
//    does not take;
//  - EReadError for a root of another class, a field of another class than
//    the child's, a duplicate name, or a published field that no object of
//    the description fills (at the root, naming each such field and its
//    class).
// A stream is bound as it is read, with no tree built first: on a damaged
// stream, what came before the damage is applied and nothing after it.
// Whatever was created before an error stays owned by `root`, and none of it
// is left loading.
//
// A misspelt class, property, enumeration or set member, handler or field
// name ends its message with "; did you mean Caption?" when one registered
// name is clearly the one meant.
//
// An error that Loaded raises names the component it was raised for, at
// the component. An EInvalidPropertyValue names a property too: read from
// a tree, the error points at the last value of that property given in the
// component's description (at the component when none is given).
//
// A tree parsed from text gives its errors the line and column instead of
// the byte offset; with `fileName`, the text's file, they read
// "file:line:col: error: what (...)" as those of CheckFormDescription do.
//
// `bindHandler`, when given, makes the event that a handler's name sets, in
// place of the root's method bound to the root, whether or not the root's
// class has that method yet: a preview binds stand-ins with it, for
// handlers not written yet too. A stand-in takes the Sender alone, and fits
// an event that passes more too. Since the root's own handlers then never
// run, its fields may stay unfilled, as in a description still being
// written; the root's Loaded still runs, so a caller whose root class uses
// its fields there must see to them itself.
using HandlerBinder = std::function<TNotifyEvent(std::string_view handler)>;
void ReadComponent(std::span<const std::byte> stream, TComponent& root, const TClassRegistry& classes);
void ReadComponent(const FormObject& form, TComponent& root, const TClassRegistry& classes,
                   std::string_view fileName = {}, const HandlerBinder& bindHandler = {});

// Checks a description against the class tables, making nothing: the root
// class is the registered class of the description's root object. Raises
// what ReadComponent would for the same tree, and more that a build would
// let pass: EReadError for a named child that has no published field in
// the root class, since a misspelt name would leave the field null, and
// EPropertyError for a property given twice in one object (names compared
// as ReadComponent does, a dotted name as a whole), at the second and
// saying where the first is. `fileName` names the text that the tree was
// parsed from; errors then read "file:line:col: error: what (...)".
void CheckFormDescription(const FormObject& form, const TClassRegistry& classes,
                          std::string_view fileName = {});

}  // namespace cl
