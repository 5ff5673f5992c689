#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace cl {

// Named resources that the build puts into an executable as data of its own,
// on systems whose executables carry none (on Windows the executable's own
// resources serve). The process services answer from them there
// (runtime/process_services.h).
enum class ResourceType {
    Data,  // a binary block, as RCDATA
    Icon,  // the whole of an .ico file
};

// One embedded resource. Each is defined in a source file that the build
// generates and links into the executable itself; defining it adds it to the
// executable's table.
class EmbeddedResource {
public:
    EmbeddedResource(ResourceType type, std::string_view name, std::span<const unsigned char> bytes) noexcept;
    EmbeddedResource(const EmbeddedResource&) = delete;
    EmbeddedResource& operator=(const EmbeddedResource&) = delete;

    ResourceType Type() const { return type_; }
    std::string_view Name() const { return name_; }
    std::span<const std::byte> Bytes() const { return std::as_bytes(bytes_); }

private:
    friend std::optional<std::span<const std::byte>> FindEmbeddedResource(ResourceType, std::string_view);
    ResourceType type_;
    std::string_view name_;
    std::span<const unsigned char> bytes_;
    const EmbeddedResource* next_;
};

// The bytes of the executable's resource of this type and name, which is
// matched without regard to ASCII case, as Windows does.
std::optional<std::span<const std::byte>> FindEmbeddedResource(ResourceType type, std::string_view name);

}  // namespace cl
