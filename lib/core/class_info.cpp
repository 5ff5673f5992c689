#include "core/class_info.h"

#include <algorithm>

namespace cl {

bool SameText(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

TClassInfo::TClassInfo(std::string_view name, const TClassInfo* parent, Factory create,
                       std::vector<PropertyInfo> properties, std::vector<FieldInfo> fields,
                       std::vector<MethodInfo> methods)
    : name_(name),
      parent_(parent),
      create_(create),
      properties_(std::move(properties)),
      fields_(std::move(fields)),
      methods_(std::move(methods)) {}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
    for (const TClassInfo* cls = this; cls; cls = cls->parent_)
        if (cls == &other) return true;
    return false;
}

namespace {
template <class Member, class Table>
const Member* FindIn(const TClassInfo* cls, std::string_view name, Table table) {
    for (; cls; cls = cls->Parent())
        for (const Member& member : (cls->*table)())
            if (SameText(member.Name, name)) return &member;
    return nullptr;
}
}  // namespace

const PropertyInfo* TClassInfo::FindProperty(std::string_view name) const {
    return FindIn<PropertyInfo>(this, name, &TClassInfo::Properties);
}
const FieldInfo* TClassInfo::FindField(std::string_view name) const {
    return FindIn<FieldInfo>(this, name, &TClassInfo::Fields);
}
const MethodInfo* TClassInfo::FindMethod(std::string_view name) const {
    return FindIn<MethodInfo>(this, name, &TClassInfo::Methods);
}

}  // namespace cl
