#include "core/class_info.h"

#include <algorithm>
#include <cstddef>

namespace cl {

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Names are mostly written as declared: one block compare settles those.
    if (a == b) return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        // Equal but for the case bit, and a letter.
        if ((x ^ y) != 0x20 || unsigned((x | 0x20) - 'a') > 'z' - 'a') return false;
    }
    return true;
}

TClassInfo::TClassInfo(std::string_view name, const TClassInfo* parent, Factory create,
                       std::vector<PropertyInfo> properties, std::vector<FieldInfo> fields,
                       std::vector<MethodInfo> methods)
    : name_(name),
      parent_(parent),
      create_(create),
      properties_(std::move(properties)),
      fields_(std::move(fields)),
      methods_(std::move(methods)),
      propertyIndex_(MakeIndex<PropertyInfo>(properties_, parent ? &parent->propertyIndex_ : nullptr)),
      fieldIndex_(MakeIndex<FieldInfo>(fields_, parent ? &parent->fieldIndex_ : nullptr)),
      methodIndex_(MakeIndex<MethodInfo>(methods_, parent ? &parent->methodIndex_ : nullptr)) {}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
    for (const TClassInfo* cls = this; cls; cls = cls->parent_)
        if (cls == &other) return true;
    return false;
}

namespace {
// Cheap rather than thorough: the length and three case-folded characters.
// Names that share them are told apart by comparing.
std::uint32_t FoldedHash(std::string_view name) {
    if (name.empty()) return 0;
    auto fold = [](char c) { return std::uint32_t(std::uint8_t(c) | 0x20); };
    return std::uint32_t(name.size()) << 24 | fold(name.front()) << 16 | fold(name[name.size() / 2]) << 8 |
           fold(name.back());
}
}  // namespace

template <class Member>
std::vector<TClassInfo::IndexEntry> TClassInfo::MakeIndex(std::span<const Member> own,
                                                          const std::vector<IndexEntry>* base) {
    std::vector<IndexEntry> index;
    index.reserve(own.size() + (base ? base->size() : 0));
    for (const Member& member : own)
        index.push_back({FoldedHash(member.Name), &member});
    if (base) index.insert(index.end(), base->begin(), base->end());
    std::stable_sort(index.begin(), index.end(),
                     [](const IndexEntry& a, const IndexEntry& b) { return a.Hash < b.Hash; });
    return index;
}

template <class Member>
const Member* TClassInfo::Lookup(const std::vector<IndexEntry>& index, std::string_view name) {
    std::uint32_t hash = FoldedHash(name);
    auto entry = std::lower_bound(index.begin(), index.end(), hash,
                                  [](const IndexEntry& e, std::uint32_t h) { return e.Hash < h; });
    for (; entry != index.end() && entry->Hash == hash; ++entry) {
        const auto* member = static_cast<const Member*>(entry->Member);
        if (SameText(member->Name, name)) return member;
    }
    return nullptr;
}

const PropertyInfo* TClassInfo::FindProperty(std::string_view name) const {
    return Lookup<PropertyInfo>(propertyIndex_, name);
}
const FieldInfo* TClassInfo::FindField(std::string_view name) const {
    return Lookup<FieldInfo>(fieldIndex_, name);
}
const MethodInfo* TClassInfo::FindMethod(std::string_view name) const {
    return Lookup<MethodInfo>(methodIndex_, name);
}

}  // namespace cl
