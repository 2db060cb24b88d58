#pragma once

#include "DcxPrivate.h"
#include "DcxTypes.h"

extern "C" {
#include <libavutil/frame.h>
}

struct SwsContext;

// A picture record's state: the decoded picture it holds, and a 4:2:0 copy when the stream uses another
// layout.
class CoreFrame : public DcxPrivate {
public:
    CoreFrame();
    ~CoreFrame();
    CoreFrame(const CoreFrame&) = delete;
    CoreFrame& operator=(const CoreFrame&) = delete;

    bool allocated() const { return decoded_ && converted_; }
    // Drops the held picture and empties the public record.
    void clear(DcxFrame& record);
    // Takes over the picture (leaving `picture` empty) and publishes its 4:2:0 planes in the record.
    bool take(AVFrame* picture, DcxFrame& record);
    int width() const { return decoded_->width; }
    int height() const { return decoded_->height; }

private:
    static bool isPlanar420(int format);
    bool convertToPlanar420();

    AVFrame* decoded_;
    AVFrame* converted_;
    SwsContext* scaler_ = nullptr;
};
