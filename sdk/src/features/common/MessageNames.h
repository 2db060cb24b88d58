#pragma once

#include <cstdint>

namespace Quor {

// Names of the message elements that several of the recorder's services share.

// A notification's section and the Item that carries its value.
constexpr int32_t kNotifySection = 20;
constexpr int32_t kNotifyValueItem = 121;

// A search request's channel list, and the Items of an entry a search found.
constexpr int32_t kChannelListItem = 17;
constexpr int32_t kChannelItem = 14;
constexpr int32_t kEntryTimeItem = 117;
constexpr int32_t kTextItem = 26;

// The time Item that XmlMessageWriter::addTimeItem writes, and the types that tell a period's ends apart.
constexpr int32_t kTimeItem = 28;
constexpr int32_t kStartTimeType = 80;
constexpr int32_t kEndTimeType = 25;

} // namespace Quor
