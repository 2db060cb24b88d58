/*
 * Builds SDK frame records around bytes the object owns. The factories fill in type, data and
 * size, the chained setters adjust the record in place, and frame() or package() sets the data
 * pointer last. It is set that late because a factory returns by value and shortBy() changes the
 * array, either of which could leave an earlier pointer stale.
 */
#include "FrameRecords.h"

#include <cstring>

namespace mainwindowtest {

namespace {

constexpr char kGreyLuma = '\x80';

} // namespace

FrameRecord FrameRecord::picture(int width, int height, uint32_t type) {
    // YUY2 takes two bytes a pixel: 4 by 2 pixels give 16 bytes.
    FrameRecord made = withBytes(QByteArray(width * height * 2, kGreyLuma), type);
    return made.size(width, height);
}

FrameRecord FrameRecord::status(uint32_t type) {
    FrameRecord made;
    made.record_.frameType = type;
    return made;
}

FrameRecord FrameRecord::withBytes(const QByteArray& bytes, uint32_t type) {
    FrameRecord made;
    made.bytes_ = bytes;
    made.hasData_ = true;
    made.record_.frameType = type;
    made.record_.dataSize = static_cast<uint32_t>(bytes.size());
    return made;
}

FrameRecord& FrameRecord::size(int width, int height) {
    record_.width = static_cast<uint16_t>(width);
    record_.height = static_cast<uint16_t>(height);
    return *this;
}

FrameRecord& FrameRecord::videoLoss() {
    record_.videoLoss = 1;
    return *this;
}

FrameRecord& FrameRecord::motion() {
    record_.motion = 1;
    return *this;
}

FrameRecord& FrameRecord::shortBy(int bytes) {
    bytes_.chop(bytes);
    record_.dataSize = static_cast<uint32_t>(bytes_.size());
    return *this;
}

KyvFrameData* FrameRecord::frame() {
    record_.data = hasData_ ? bytes_.data() : nullptr;
    return &record_;
}

KyvFramePackageHeader* FrameRecord::package() {
    std::memcpy(package_.magic, "06TR", sizeof package_.magic);
    // Goes through frame() so that the copied header carries the current data pointer.
    package_.header = *frame();
    return &package_;
}

} // namespace mainwindowtest
