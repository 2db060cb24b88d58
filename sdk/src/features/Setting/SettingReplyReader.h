#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "QuorSDK.h"
#include "XmlMessageReader.h"

namespace Quor {

// Hands out the Items of the last reply one by one, each with the name, group and uid of its section.
class SettingReplyReader {
public:
    // Size of the caller's value and key buffers.
    static constexpr size_t kTextBufferSize = 256;

    // Keeps the reply when it parses and holds an Action; reading starts again at its first section.
    void accept(std::string_view payload);
    void invalidate();
    bool isValid() const { return valid_; }
    // Fills all fields but `category` with the next Item; false, the item untouched, when no Item is
    // left or no reply is kept.
    bool next(SettingItem& item);

private:
    bool enterNextSection();
    void fill(SettingItem& item, int32_t itemName);
    void fillKey(SettingItem& item);
    void fillValue(SettingItem& item) const;

    XmlMessageReader reader_;
    bool valid_ = false;
    bool inSection_ = false;
    int32_t sectionName_ = 0;
    int32_t group_ = -1;
    int32_t uid_ = -10;
};

} // namespace Quor
