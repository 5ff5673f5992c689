#pragma once

// Another program's user interface as screen readers and GUI test tools see
// it on Linux: accessible objects on the AT-SPI bus, with names, roles,
// states and places on the screen.

#include <atspi/atspi.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace native {

struct ScreenRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// One accessible object; empty when a lookup found none. Every query asks
// the program afresh.
class Accessible {
public:
    Accessible() = default;
    // Takes over the reference.
    explicit Accessible(AtspiAccessible* object);

    explicit operator bool() const { return object_ != nullptr; }
    std::string Name() const;
    AtspiRole Role() const;
    std::string RoleName() const;
    std::vector<Accessible> Children() const;
    bool Has(AtspiStateType state) const;
    ScreenRect Extents() const;
    int ProcessId() const;
    AtspiAccessible* Get() const { return object_.get(); }
    friend bool operator==(const Accessible& a, const Accessible& b) { return a.object_ == b.object_; }

private:
    std::shared_ptr<AtspiAccessible> object_;
};

// What a list of objects (as Children() gives it) says, object by object.
std::vector<std::string> Names(const std::vector<Accessible>& objects);
std::vector<AtspiRole> Roles(const std::vector<Accessible>& objects);

// The application of the process `pid` on the bus, or empty.
Accessible FindApplication(int pid);
// The first object under `root` (itself included) with this name and, if
// given, this role; or empty.
Accessible FindDescendant(const Accessible& root, std::string_view name,
                          std::optional<AtspiRole> role = std::nullopt);
// True when `object` or something inside it has the keyboard focus.
bool HoldsFocus(const Accessible& object);
// The object under `root` that has the keyboard focus, or empty.
Accessible FocusedDescendant(const Accessible& root);

}  // namespace native
