#include "src/textpage/tp_table_info.h"

namespace quire {
namespace {

template <typename T>
std::vector<std::unique_ptr<T>> DeepCopy(const std::vector<std::unique_ptr<T>>& from) {
    std::vector<std::unique_ptr<T>> to;
    to.reserve(from.size());
    for (const auto& item : from)
        to.push_back(std::make_unique<T>(*item));
    return to;
}

}  // namespace

CPB_TableColumnInfo::CPB_TableColumnInfo(const CPB_TableColumnInfo& other) {
    *this = other;
}

CPB_TableColumnInfo& CPB_TableColumnInfo::operator=(const CPB_TableColumnInfo& other) {
    if (this == &other) return *this;
    rect = other.rect;
    children = other.children;
    areas = other.areas;
    nestedTable = other.nestedTable ? std::make_unique<CPB_TableInfo>(*other.nestedTable) : nullptr;
    return *this;
}

CPB_TableColumnInfo::~CPB_TableColumnInfo() = default;

CPB_TextLine* CPB_TableColumnInfo::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return children[static_cast<size_t>(index)];
}

CPB_TableLineInfo::CPB_TableLineInfo(const CPB_TableLineInfo& other)
    : rect(other.rect), children(DeepCopy(other.children)) {}

CPB_TableLineInfo& CPB_TableLineInfo::operator=(const CPB_TableLineInfo& other) {
    if (this == &other) return *this;
    rect = other.rect;
    children = DeepCopy(other.children);
    return *this;
}

CPB_TableColumnInfo* CPB_TableLineInfo::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return children[static_cast<size_t>(index)].get();
}

CPB_TableInfo::CPB_TableInfo(const CPB_TableInfo& other)
    : rect(other.rect),
      children(DeepCopy(other.children)),
      containsOtherTable(other.containsOtherTable) {}

CPB_TableInfo& CPB_TableInfo::operator=(const CPB_TableInfo& other) {
    if (this == &other) return *this;
    rect = other.rect;
    children = DeepCopy(other.children);
    containsOtherTable = other.containsOtherTable;
    return *this;
}

CPB_TableLineInfo* CPB_TableInfo::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return children[static_cast<size_t>(index)].get();
}

void AddTableChild(CPB_TableInfo& parent, std::unique_ptr<CPB_TableLineInfo> child) {
    if (!child) return;
    parent.rect.Union(child->rect);
    parent.children.push_back(std::move(child));
}

void AddTableChild(CPB_TableLineInfo& parent, std::unique_ptr<CPB_TableColumnInfo> child) {
    if (!child) return;
    parent.rect.Union(child->rect);
    parent.children.push_back(std::move(child));
}

}  // namespace quire
