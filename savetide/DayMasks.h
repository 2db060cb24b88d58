#pragma once

#include <array>
#include <cstdint>

// The hours of an hour mask, bits 0 to 23.
constexpr int kHoursPerDay = 24;

// Hour masks per weekday: entry n for QDate::dayOfWeek() n (1 Monday to 7 Sunday); entry 0 is stored like the
// others and means nothing. Bit h of an entry stands for the hour from h:00.
using DayMasks = std::array<uint32_t, 8>;
