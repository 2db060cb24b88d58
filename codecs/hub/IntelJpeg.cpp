/*
 * Turns whole pictures into JPEG and back by filling the library's properties record and making
 * one call per picture. openInstance has the library initialise a record, setParam describes the
 * picture in it, and encodeFrame and decodeFrame work on a copy with the buffers of that call
 * added. Settings therefore have to be in place before the first picture, and the record goes back
 * to the library before its instance is deleted.
 */
#include "IntelJpeg.h"

#include "FourCC.h"

#include <new>

namespace Pux {

namespace {

// An instance with its properties record, zeroed at creation and initialised by the library.
struct IntelJpegInstance : CodecInstance {
    IjlProperties properties{};
};

// The unchecked cast holds because openInstance creates this codec's instances as
// IntelJpegInstance; an instance of another codec must not be passed in.
IjlProperties& propertiesOf(CodecInstance& instance) {
    return static_cast<IntelJpegInstance&>(instance).properties;
}

const IjlProperties& propertiesOf(const CodecInstance& instance) {
    return static_cast<const IntelJpegInstance&>(instance).properties;
}

constexpr int32_t threeChannels = 3;
constexpr int32_t yuy2Channels = 2;

// Pad bytes that bring a line of three-byte pixels to a multiple of four.
int32_t padBytesFor(int32_t width) {
    // Rounds the line up to a multiple of four and subtracts its length: width 5 gives 15 bytes,
    // rounded to 16, so 1 pad byte; width 4 gives 12 and needs none.
    return ((3 * width + 3) & ~3) - 3 * width;
}

// Sets the picture's colour and subsampling for a FourCC; false for one the codec has no picture for.
bool takeFormat(IjlProperties& properties, uint32_t pixelFormat) {
    if (pixelFormat == fourCC("YUY2")) {
        properties.dibColour = IJL_COLOUR_YCBCR;
        properties.dibSubsampling = IJL_SUBSAMPLING_422;
    } else if (pixelFormat == fourCC("RGB3")) {
        properties.dibColour = IJL_COLOUR_BGR;
        properties.dibSubsampling = IJL_SUBSAMPLING_NONE;
    } else if (pixelFormat == fourCC("YVU9")) {
        properties.dibColour = IJL_COLOUR_YCBCR;
        properties.dibSubsampling = IJL_SUBSAMPLING_411;
    } else {
        return false;
    }
    return true;
}

uint32_t formatOf(const IjlProperties& properties) {
    switch (properties.dibColour) {
    case IJL_COLOUR_RGB:
    case IJL_COLOUR_BGR:
        return fourCC("RGB3");
    case IJL_COLOUR_YCBCR:
        return fourCC("YUY2");
    default:
        return 0;
    }
}

} // namespace

// The name is built through library_, which works because library_ is declared before name_ and so
// is initialised first. The library must not be null.
IntelJpeg::IntelJpeg(std::unique_ptr<IjlCalls> library)
    : library_(std::move(library)),
      name_(std::string("Intel JPEG ") + library_->getLibVersion()->version), pixelFormats_{fourCC("RGB3"),
                                                                                            fourCC("YUY2")} {}

uint32_t IntelJpeg::getFourCC() const {
    return fourCC("MJPG");
}

int IntelJpeg::openInstance(uint32_t mode, CodecInstance*& instance) {
    auto* created = new (std::nothrow) IntelJpegInstance;
    if (created == nullptr) {
        return PUX_NO_MEMORY;
    }
    created->mode = mode;
    created->decoder = (mode & PUX_MODE_DECODER) != 0;
    // After a failed init the record is not given to the library's free; only the instance is
    // deleted, and the caller's pointer stays untouched.
    if (library_->init(&created->properties) < 0) {
        delete created;
        return PUX_FAILURE;
    }
    instance = created;
    return PUX_OK;
}

void IntelJpeg::closeInstance(CodecInstance* instance) {
    // The library must release what it holds for the record while the record still exists, so this
    // comes before the delete.
    library_->free(&propertiesOf(*instance));
    delete static_cast<IntelJpegInstance*>(instance);
}

int IntelJpeg::getParam(const CodecInstance& instance, PuxCodecParam& param) const {
    const IjlProperties& properties = propertiesOf(instance);
    param.name = getName();
    param.pixelFormat = formatOf(properties);
    param.bitsPerPixel = bitsPerPixelOf(param.pixelFormat);
    param.width = properties.dibWidth;
    // setParam stores the height negated, so it is negated back: 240 is kept as -240 and reported
    // as 240.
    param.height = -properties.dibHeight;
    param.quality = properties.jpegQuality;
    return PUX_OK;
}

int IntelJpeg::setParam(CodecInstance& instance, const PuxCodecParam& param) {
    IjlProperties& properties = propertiesOf(instance);
    takeFormat(properties, param.pixelFormat);
    properties.dibChannels = threeChannels;
    properties.jpegChannels = threeChannels;
    properties.jpegColour = IJL_COLOUR_YCBCR;
    properties.jpegSubsampling = IJL_SUBSAMPLING_422;
    properties.dibWidth = param.width;
    properties.dibHeight = -param.height; // top line first
    properties.dibPadBytes = padBytesFor(param.width);
    properties.jpegWidth = param.width;
    properties.jpegHeight = param.height;
    properties.jpegQuality = param.quality;
    return PUX_OK;
}

int IntelJpeg::encodeFrame(CodecInstance& instance, const uint8_t* input, uint8_t* output,
                           int32_t* outputSize, int32_t* keyFrame) {
    if (instance.decoder) {
        return PUX_BAD_HANDLE;
    }
    if (input == nullptr || output == nullptr || outputSize == nullptr || keyFrame == nullptr) {
        return PUX_BAD_ARGUMENT;
    }
    // Work on a copy, so that the buffer pointers and sizes of one call never stay behind in the
    // instance's record.
    IjlProperties call = propertiesOf(instance);
    // The record has one picture pointer for both directions, so the const of the input has to be
    // cast away.
    call.dibBytes = const_cast<uint8_t*>(input);
    call.jpegBytes = output;
    // The caller passes the room in the output buffer and gets back the size of the JPEG; on
    // failure the size is left as it was.
    call.jpegSize = *outputSize;
    if (library_->write(&call, IJL_WRITE_WHOLE_IMAGE_TO_BUFFER) < 0) {
        *keyFrame = 0;
        return PUX_FAILURE;
    }
    *outputSize = call.jpegSize;
    *keyFrame = 1;
    return PUX_OK;
}

int IntelJpeg::encodeFrameEx(CodecInstance&, const uint8_t*, uint8_t*, int32_t, int32_t*, int32_t*) {
    return PUX_UNSUPPORTED;
}

int IntelJpeg::decodeFrame(CodecInstance& instance, uint8_t* output, uint8_t* input, int32_t* inputLength,
                           uint32_t) {
    if (!instance.decoder) {
        return PUX_BAD_HANDLE;
    }
    if (output == nullptr || input == nullptr || inputLength == nullptr || *inputLength <= 0) {
        return PUX_BAD_ARGUMENT;
    }
    IjlProperties call = propertiesOf(instance);
    call.jpegBytes = input;
    call.jpegSize = *inputLength;
    call.dibBytes = output;
    // setParam stores three channels for every format, but a 4:2:2 picture is to come out as
    // packed YUY2 with two bytes per pixel, so the copy is changed for this call.
    if (call.dibSubsampling == IJL_SUBSAMPLING_422) {
        call.dibChannels = yuy2Channels;
    }
    if (library_->read(&call, IJL_READ_WHOLE_IMAGE_FROM_BUFFER) < 0) {
        return PUX_FAILURE;
    }
    *inputLength = call.dibHeight * call.dibLineStride;
    return PUX_OK;
}

} // namespace Pux
