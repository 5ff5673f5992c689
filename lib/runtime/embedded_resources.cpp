#include "runtime/embedded_resources.h"

#include <algorithm>

namespace cl {

namespace {
// The table, as a list through the resources themselves. It is constant-
// initialized, so it is empty before any resource adds itself at start-up.
constinit const EmbeddedResource* firstResource = nullptr;

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}
}  // namespace

EmbeddedResource::EmbeddedResource(ResourceType type, std::string_view name,
                                   std::span<const unsigned char> bytes) noexcept
    : type_(type), name_(name), bytes_(bytes), next_(firstResource) {
    firstResource = this;
}

std::optional<std::span<const std::byte>> FindEmbeddedResource(ResourceType type, std::string_view name) {
    for (const EmbeddedResource* resource = firstResource; resource; resource = resource->next_)
        if (resource->type_ == type && SameName(resource->name_, name)) return resource->Bytes();
    return std::nullopt;
}

}  // namespace cl
