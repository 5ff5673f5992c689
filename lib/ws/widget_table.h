#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/exceptions.h"
#include "ws/widget_set.h"

namespace cl {

// One entry of a widget set's table of kinds: how it makes a widget of that
// kind. `Set` is the widget set, which every widget of it refers to.
template <class Set>
struct WidgetClass {
    WidgetKind Kind;
    std::unique_ptr<NativeWidget> (*Create)(Set& widgetSet, const WidgetSpec& spec);
};

// The entry for a widget class W made from the widget set and the spec.
template <class Set, class W>
constexpr WidgetClass<Set> WidgetClassOf(WidgetKind kind) {
    return {kind, [](Set& widgetSet, const WidgetSpec& spec) -> std::unique_ptr<NativeWidget> {
                return std::make_unique<W>(widgetSet, spec);
            }};
}

// Makes the widget that `spec` asks for from `table`; a kind the table lacks
// is an error that names it and the widget set.
template <class Set>
std::unique_ptr<NativeWidget> CreateFromTable(std::span<const WidgetClass<Set>> table, Set& widgetSet,
                                              std::string_view widgetSetName, const WidgetSpec& spec) {
    for (const WidgetClass<Set>& entry : table)
        if (entry.Kind == spec.Kind) return entry.Create(widgetSet, spec);
    throw EWidgetSetError("the " + std::string(widgetSetName) + " widget set has no widget of the kind " +
                          std::string(spec.Kind.Name));
}

// The kinds `table` makes, in its order: what WidgetSet::Kinds answers.
template <class Set>
std::vector<WidgetKind> KindsOf(std::span<const WidgetClass<Set>> table) {
    std::vector<WidgetKind> kinds;
    kinds.reserve(table.size());
    for (const WidgetClass<Set>& entry : table)
        kinds.push_back(entry.Kind);
    return kinds;
}

}  // namespace cl
