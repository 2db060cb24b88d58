#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "SettingBlocks.h"

// Group member lists composed at compile time: a group's members inside a larger block, and several lists
// one after the other.
namespace quorsetting {

template <size_t N>
constexpr std::array<GroupMember, N> shifted(const std::array<GroupMember, N>& members, size_t base) {
    std::array<GroupMember, N> moved = members;
    for (GroupMember& member : moved)
        member.offset += base;
    return moved;
}

template <size_t... N> constexpr auto joined(const std::array<GroupMember, N>&... parts) {
    std::array<GroupMember, (N + ...)> all{};
    size_t next = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + next), next += N), ...);
    return all;
}

} // namespace quorsetting
