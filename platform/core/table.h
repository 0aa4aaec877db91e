// The core keeps its records (menus, message boxes, dialogs, templates) in maps by handle or
// id; entryOf finds one without adding it.
#pragma once

namespace pmcore {

// The record for key in table, or nullptr where there is none.
template <class Table>
auto* entryOf(Table& table, const typename Table::key_type& key)
{
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace pmcore
