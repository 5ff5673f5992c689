// The process services of systems whose executables carry no resources: the
// build embeds them as data (runtime/embedded_resources.h).
#include <unistd.h>

#include <array>
#include <cstdio>

#include "runtime/embedded_resources.h"
#include "runtime/process_services.h"

namespace cl {

namespace {
class EmbeddedProcessServices final : public ProcessServices {
public:
    std::optional<std::span<const std::byte>> FindDataResource(std::string_view name) override {
        return FindEmbeddedResource(ResourceType::Data, name);
    }
    std::vector<IconImage> FindIconGroup(std::string_view name) override {
        const auto file = FindEmbeddedResource(ResourceType::Icon, name);
        return file ? IconImagesOfIcoFile(*file) : std::vector<IconImage>{};
    }
    // The file name of the executable without its extension. Read with
    // readlink, not std::filesystem, whose code would be paged in for this
    // one call at every start.
    std::string ExecutableTitle() override {
        std::array<char, 4096> buffer;
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length <= 0 || static_cast<std::size_t>(length) == buffer.size()) return "program";
        std::string_view name(buffer.data(), static_cast<std::size_t>(length));
        name.remove_prefix(name.rfind('/') + 1);
        if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0)
            name.remove_suffix(name.size() - dot);
        return name.empty() ? std::string("program") : std::string(name);
    }
    void DebugOutput(std::string_view text) override {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
};

constinit EmbeddedProcessServices platform;
}  // namespace

ProcessServices& PlatformProcessServices() { return platform; }

}  // namespace cl
