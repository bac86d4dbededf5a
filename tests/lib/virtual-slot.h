// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_VIRTUAL_SLOT_H
#define VESKO_TESTS_VIRTUAL_SLOT_H

#include <cstddef>
#include <cstring>

// Where a virtual function sits in its class's virtual table, in bytes plus
// one: under the Itanium C++ ABI a pointer to a virtual member function holds
// that value (a pointer to a non-virtual one holds an even address). Code
// compiled against the library depends on this layout.
template<typename Function>
std::ptrdiff_t virtualSlot(Function function)
{
    struct
    {
        std::ptrdiff_t pointer;
        std::ptrdiff_t adjustment;
    } raw;
    static_assert(sizeof(raw) == sizeof(function), "not an Itanium ABI member function pointer");
    std::memcpy(&raw, &function, sizeof(raw));
    return raw.pointer;
}

// Whether the virtual functions behind @p positions follow each other in
// the table in the given order, one entry apart.
template<typename List>
bool adjacentVirtualSlots(const List& positions)
{
    for (int i = 0; i < int(positions.size()); ++i) {
        if (positions.at(i) % 2 != 1)
            return false;
        if (i > 0 && positions.at(i) != positions.at(i - 1) + std::ptrdiff_t(sizeof(void*)))
            return false;
    }
    return true;
}

#endif
