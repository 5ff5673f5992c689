/*
 * Holds what is known of a class at run time and finds its published members by name, without
 * regard to ASCII case. Each TClassInfo builds one hash index per kind of member and copies its
 * base's entries into it, so a lookup probes a single table instead of walking the bases. Entries
 * point into the member vectors of this object and its bases, so a base must be built before a
 * derived class and outlive it. SameTextHash and SameText must fold case alike, or equal names
 * would be missed.
 */
#include "core/class_info.h"

#include <cstddef>

#include "core/exceptions.h"

namespace cl {

std::string SignatureText(const EventSignature& signature, std::span<const std::string_view> names) {
    std::string text = "(";
    signature.AppendParameters(text, names);
    return text += ')';
}

void detail::FailHandlerSignature() {
    throw EInvalidCast("the handler takes other parameters than the event passes");
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Names are mostly written as declared: one block compare settles those.
    if (a == b) return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // The characters '[' and '{' also differ by 0x20 alone, but 0x7B - 'a' is 26, past the 25
        // of 'z', so they stay different. Anything below 'a' wraps to a huge unsigned number and
        // fails too.
        if (x == y) continue;
        // Equal but for the case bit, and a letter.
        if ((x ^ y) != 0x20 || unsigned((x | 0x20) - 'a') > 'z' - 'a') return false;
    }
    return true;
}

// The vectors are declared before the indexes and so are filled first; MakeIndex can then take
// addresses that stay valid.
TClassInfo::TClassInfo(ClassTable table, const TClassInfo* parent, Factory create)
    : name_(table.Name),
      parent_(parent),
      create_(table.Abstract ? nullptr : create),
      properties_(std::move(table.Properties)),
      fields_(std::move(table.Fields)),
      methods_(std::move(table.Methods)),
      propertyIndex_(MakeIndex<PropertyInfo>(properties_, parent ? &parent->propertyIndex_ : nullptr)),
      fieldIndex_(MakeIndex<FieldInfo>(fields_, parent ? &parent->fieldIndex_ : nullptr)),
      methodIndex_(MakeIndex<MethodInfo>(methods_, parent ? &parent->methodIndex_ : nullptr)) {}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
    for (const TClassInfo* cls = this; cls; cls = cls->parent_)
        if (cls == &other) return true;
    return false;
}

std::size_t SameTextHash::operator()(std::string_view name) const noexcept {
    // FNV-1a over the case-folded bytes: names that differ only in digits, as
    // Button1 to Button10000 do, spread as well as any.
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        hash = (hash ^ (byte >= 'A' && byte <= 'Z' ? byte | 0x20u : byte)) * 1099511628211u;
    }
    return static_cast<std::size_t>(hash);
}

namespace {
std::uint32_t FoldedHash(std::string_view name) { return static_cast<std::uint32_t>(SameTextHash{}(name)); }

// Where a hash starts its probe in a table of mask + 1 slots: its bits mixed once more.
std::size_t FirstSlot(std::uint32_t hash, std::size_t mask) { return (hash * 0x9E3779B1u >> 8) & mask; }
}  // namespace

template <class Member>
TClassInfo::Index TClassInfo::MakeIndex(std::span<const Member> own, const Index* base) {
    Index index;
    index.Members.reserve(own.size() + (base ? base->Members.size() : 0));
    for (const Member& member : own)
        index.Members.push_back({FoldedHash(member.Name), &member});
    if (base) index.Members.insert(index.Members.end(), base->Members.begin(), base->Members.end());
    // Five members need at least 10 slots, so the size goes 4, 8, 16. The slots left empty are
    // what ends the probing here and in Lookup; a class without members still gets 4.
    std::size_t slots = 4;
    while (slots < 2 * index.Members.size())
        slots *= 2;
    index.Slots.resize(slots);
    for (const IndexEntry& entry : index.Members) {
        std::size_t slot = FirstSlot(entry.Hash, slots - 1);
        while (index.Slots[slot].Member)
            slot = (slot + 1) & (slots - 1);
        index.Slots[slot] = entry;
    }
    return index;
}

template <class Member>
const Member* TClassInfo::Lookup(const Index& index, std::string_view name) {
    const std::uint32_t hash = FoldedHash(name);
    const std::size_t mask = index.Slots.size() - 1;
    // Follows the same path as MakeIndex, wrapping at the end of the table. Entries are never
    // removed, so the first empty slot proves the name absent.
    for (std::size_t slot = FirstSlot(hash, mask); index.Slots[slot].Member; slot = (slot + 1) & mask) {
        const IndexEntry& entry = index.Slots[slot];
        const auto* member = static_cast<const Member*>(entry.Member);
        if (entry.Hash == hash && SameText(member->Name, name)) return member;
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
