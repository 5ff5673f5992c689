/*
 * Asks another program over AT-SPI for the names, roles, states and places of its objects. An
 * Accessible shares one counted reference among its copies; an empty one answers with an empty
 * value and asks nothing. FindApplication picks the program by process id, and the searches walk
 * down from there, each step a new query, so the tree may change under them.
 */
#include "accessible.h"

namespace native {

namespace {

// Errors mean the object is gone or does not answer: the query's empty value.
struct ErrorSink {
    // Has to be null when a call starts, as GLib requires, so a sink serves one call.
    GError* Error = nullptr;
    ~ErrorSink() {
        if (Error) g_error_free(Error);
    }
    GError** operator&() { return &Error; }
};

// Takes over the text and frees it. Null becomes an empty string, since std::string cannot be
// built from it.
std::string TakeString(gchar* text) {
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

}  // namespace

Accessible::Accessible(AtspiAccessible* object) {
    // A shared_ptr given a deleter runs it even on null, which g_object_unref does not accept.
    if (object) object_.reset(object, g_object_unref);
}

std::string Accessible::Name() const {
    if (!object_) return {};
    ErrorSink error;
    return TakeString(atspi_accessible_get_name(object_.get(), &error));
}

AtspiRole Accessible::Role() const {
    if (!object_) return ATSPI_ROLE_INVALID;
    ErrorSink error;
    return atspi_accessible_get_role(object_.get(), &error);
}

std::string Accessible::RoleName() const {
    if (!object_) return {};
    ErrorSink error;
    return TakeString(atspi_accessible_get_role_name(object_.get(), &error));
}

std::vector<Accessible> Accessible::Children() const {
    std::vector<Accessible> children;
    if (!object_) return children;
    ErrorSink error;
    const gint count = atspi_accessible_get_child_count(object_.get(), &error);
    for (gint i = 0; i < count; ++i) {
        ErrorSink childError;
        // A child gone since the count was taken is left out, so the list can be shorter than the
        // count and positions in it need not be the program's indexes.
        if (Accessible child{atspi_accessible_get_child_at_index(object_.get(), i, &childError)})
            children.push_back(std::move(child));
    }
    return children;
}

bool Accessible::Has(AtspiStateType state) const {
    if (!object_) return false;
    AtspiStateSet* states = atspi_accessible_get_state_set(object_.get());
    const bool has = states && atspi_state_set_contains(states, state);
    if (states) g_object_unref(states);
    return has;
}

ScreenRect Accessible::Extents() const {
    if (!object_) return {};
    AtspiComponent* component = atspi_accessible_get_component_iface(object_.get());
    if (!component) return {};
    ErrorSink error;
    // Screen coordinates, since Desktop::Click sends the pointer there.
    AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
    g_object_unref(component);
    if (!rect) return {};
    const ScreenRect result{rect->x, rect->y, rect->width, rect->height};
    g_free(rect);
    return result;
}

int Accessible::ProcessId() const {
    if (!object_) return 0;
    ErrorSink error;
    return static_cast<int>(atspi_accessible_get_process_id(object_.get(), &error));
}

std::vector<std::string> Names(const std::vector<Accessible>& objects) {
    std::vector<std::string> names;
    for (const Accessible& object : objects)
        names.push_back(object.Name());
    return names;
}

std::vector<AtspiRole> Roles(const std::vector<Accessible>& objects) {
    std::vector<AtspiRole> roles;
    for (const Accessible& object : objects)
        roles.push_back(object.Role());
    return roles;
}

Accessible FindApplication(int pid) {
    // Runs once, on the first call, before the desktop is asked for.
    static const bool initialized = [] {
        atspi_init();
        return true;
    }();
    (void)initialized;
    Accessible desktop{atspi_get_desktop(0)};
    for (Accessible& application : desktop.Children())
        if (application.ProcessId() == pid) {
            // Every query goes to the program: the tests watch state change.
            atspi_accessible_set_cache_mask(application.Get(), ATSPI_CACHE_NONE);
            return application;
        }
    return {};
}

Accessible FindDescendant(const Accessible& root, std::string_view name, std::optional<AtspiRole> role) {
    if (!root) return {};
    // The role is asked only when the name fits, which saves a query for the other objects.
    if (root.Name() == name && (!role || root.Role() == *role)) return root;
    for (const Accessible& child : root.Children())
        if (Accessible found = FindDescendant(child, name, role)) return found;
    return {};
}

Accessible FocusedDescendant(const Accessible& root) {
    if (!root) return {};
    // Tested before the children, so of nested objects that both report the focus the outer one is
    // returned.
    if (root.Has(ATSPI_STATE_FOCUSED)) return root;
    for (const Accessible& child : root.Children())
        if (Accessible found = FocusedDescendant(child)) return found;
    return {};
}

bool HoldsFocus(const Accessible& object) { return static_cast<bool>(FocusedDescendant(object)); }

}  // namespace native
