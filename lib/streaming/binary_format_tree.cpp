// Reading a stream into a tree, apart from the reader itself: a program
// that binds its forms as it reads them links no tree builder.
#include <array>
#include <string_view>
#include <vector>

#include "streaming/binary_format.h"

namespace cl {

namespace {

// Builds the tree of a stream as it is read.
class TreeBuilder final : public FormReceiver {
public:
    FormObject Tree() && { return std::move(root_); }

    void BeginObject(std::string_view className, std::string_view name, FormPosition at) override {
        FormObject* object = &root_;
        if (depth_ > 0) {
            std::vector<FormObject>& siblings = open_[depth_ - 1]->Children;
            if (siblings.empty()) siblings.reserve(4);
            object = &siblings.emplace_back();
        }
        object->ClassName = className;
        object->Name = name;
        object->Offset = at.Offset;
        // Most objects have fewer properties than this: reserving saves the
        // copies of a growing vector.
        object->Properties.reserve(20);
        open_[depth_++] = object;
    }
    FormValue& BeginProperty(std::string_view name, FormPosition at) override {
        return AppendProperty(open_[depth_ - 1]->Properties, name, at.Offset);
    }
    void EndProperty() override {}
    void EndObject() override { --depth_; }

private:
    FormObject root_;
    // The objects being built, from the root; each stays in place while
    // its descendants are added.
    std::array<FormObject*, MaxFormDepth + 1> open_;  // [0, depth_) in use
    std::size_t depth_ = 0;
};

}  // namespace

FormObject ReadFormStream(std::span<const std::byte> stream) {
    TreeBuilder builder;
    ReadFormStream(stream, builder);
    return std::move(builder).Tree();
}

}  // namespace cl
