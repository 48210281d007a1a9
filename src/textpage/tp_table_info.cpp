/*
 * Gives range-checked access to the parts of a table and appends children while keeping the
 * parent's box in step. A box is passed up only at the moment of adding, so a row must have its
 * cells before it is added to its table.
 */
#include "src/textpage/tp_table_info.h"

namespace quire {
namespace {

template <typename Parent, typename Child>
void AppendChild(Parent& parent, std::unique_ptr<Child> child) {
    if (!child) return;
    if (parent.children.empty())
        parent.rect = child->rect;
    else
        parent.rect.Union(child->rect);
    // Comes last because child is null after the move, and its box is needed above.
    parent.children.push_back(std::move(child));
}

}  // namespace

// Defined here, where CPB_TableInfo is a complete type; at the column class the header has only
// declared it.
CPB_TableColumnInfo::CPB_TableColumnInfo(const CPB_TableColumnInfo&) = default;
CPB_TableColumnInfo& CPB_TableColumnInfo::operator=(const CPB_TableColumnInfo&) = default;
CPB_TableColumnInfo::~CPB_TableColumnInfo() = default;

CPB_TextLine* CPB_TableColumnInfo::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return children[static_cast<size_t>(index)];
}

CPB_TableColumnInfo* CPB_TableLineInfo::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return children[static_cast<size_t>(index)].get();
}

CPB_TableLineInfo* CPB_TableInfo::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return children[static_cast<size_t>(index)].get();
}

void AddTableChild(CPB_TableInfo& parent, std::unique_ptr<CPB_TableLineInfo> child) {
    AppendChild(parent, std::move(child));
}

void AddTableChild(CPB_TableLineInfo& parent, std::unique_ptr<CPB_TableColumnInfo> child) {
    AppendChild(parent, std::move(child));
}

}  // namespace quire
