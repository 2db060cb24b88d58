// Pictures that never reach the screen: snapshots of the wall saved as JPEG and PNG files, and the export's
// stamped frames.
#include <QProcess>

#include <gtest/gtest.h>

#include "Direct3D.h"
#include "QtMessageCapture.h"
#include "RenderWindowFixture.h"

namespace {

using testsupport::areaHasColour;
using testsupport::RenderWindowFixture;

// Checks two ways of getting pixels out of the renderer without showing them. For a snapshot, the
// wall's cells are drawn first, renderSnapshot composes the described cells off screen, and
// saveSnapshot writes that result to a file and lets it go, so the two calls must come in that
// order. For an export, one picture goes straight through renderFrameToBuffer into the caller's
// memory. Window grabs taken before and after show that neither path alters the screen, and guard
// bytes after the output buffer show that the export stays within its size.
const QRect kCell0(0, 0, 641, 361);
constexpr int kExportWidth = 704;
constexpr int kExportHeight = 480;
// Four bytes a pixel: 704 * 480 * 4 = 1,351,680.
constexpr int kExportBytes = kExportWidth * kExportHeight * 4;

class D3DRenderSnapshotTest : public RenderWindowFixture {
protected:
    // What ImageMagick reads the file as: "<format> <width> <height>".
    static std::string identify(const std::string& path) {
        // If the tool cannot be started, its output is empty and so is the returned string, so the
        // caller's comparison fails.
        QProcess identify;
        identify.start(QStringLiteral("identify"),
                       {QStringLiteral("-format"), QStringLiteral("%m %w %h"), QString::fromStdString(path)});
        identify.waitForFinished(30000);
        return QString::fromUtf8(identify.readAllStandardOutput()).trimmed().toStdString();
    }

    // Describes a 1280 x 720 snapshot of cells 0 to 3. Cell 5, which drawWall also draws, is left
    // out on purpose. The same description serves both the render and the save call, and drawWall
    // takes its rectangles from here, so the drawn and the described positions cannot drift apart.
    SnapshotInfo wall(int imageFormat, const std::string& name) {
        SnapshotInfo info;
        info.width = 1280;
        info.height = 720;
        info.imageFormat = imageFormat;
        info.fileName = QString::fromStdString(scratch_.file(name));
        info.cells = {{0, kCell0, false, QString()},
                      {1, QRect(700, 0, 200, 120), true, QStringLiteral("CAM 02")},
                      {2, QRect(0, 400, 200, 120), false, QStringLiteral("CAM 03")},
                      {3, QRect(300, 400, 200, 120), false, QString()}};
        return info;
    }

    // Cells 0 to 3 of the wall, and a cell the snapshot leaves out where it shows black.
    QByteArray drawWall() {
        const QByteArray picture = testPicture(640, 360);
        drawPicture(picture, 640, 360, kCell0, 0);
        // Luma differs per cell: 100, 140 and 180 for cells 1, 2 and 3.
        for (int cell = 1; cell <= 3; ++cell) {
            drawPicture(flatPicture(320, 180, static_cast<uint8_t>(60 + cell * 40)), 320, 180,
                        wall(-1, "").cells[cell].rect, cell);
        }
        drawPicture(flatPicture(320, 180, 200), 320, 180, QRect(900, 500, 300, 200), 5);
        return picture;
    }
};

TEST_F(D3DRenderSnapshotTest, WallIsSavedAsJpegAndAsPngWithoutChangingTheWindow) {
    const QByteArray picture = drawWall();
    ASSERT_FALSE(picture.isEmpty());
    const QImage before = grabWindow();

    // The grab after this call must equal the one before it, pixel for pixel: composing the
    // snapshot may not leave anything in the window.
    ASSERT_TRUE(renderer_->renderSnapshot(wall(1, "wall.jpg")));
    settle();
    EXPECT_EQ(grabWindow(), before);
    ASSERT_TRUE(renderer_->saveSnapshot(wall(1, "wall.jpg")));
    EXPECT_EQ(identify(scratch_.file("wall.jpg")), "JPEG 1280 720");
    // A saved snapshot is released.
    EXPECT_FALSE(renderer_->saveSnapshot(wall(3, "again.png")));

    // The first snapshot went with its save, so the PNG needs a render of its own.
    ASSERT_TRUE(renderer_->renderSnapshot(wall(3, "wall.png")));
    ASSERT_TRUE(renderer_->saveSnapshot(wall(3, "wall.png")));
    EXPECT_EQ(identify(scratch_.file("wall.png")), "PNG 1280 720");

    // Pixels are compared on the PNG because it is lossless; for the JPEG the format and size are
    // enough. The copy takes 640 x 360 out of the 641 x 361 cell so that it matches the
    // reference's size.
    const QImage saved(QString::fromStdString(scratch_.file("wall.png")));
    const std::string reference = ffmpegPng(picture, 640, 360, "", "cell0");
    const double score = psnr(savePng(saved.copy(0, 0, 640, 360), "saved-cell0"), reference);
    RecordProperty("psnr_db", std::to_string(score));
    EXPECT_GE(score, 25.0);
    // Cell 5 was drawn at (900, 500) with size 300 x 200. Ten pixels in from each edge, its place
    // in the snapshot must be black, although the window shows a light grey there.
    EXPECT_TRUE(areaHasColour(saved.convertToFormat(QImage::Format_RGB32), QRect(910, 510, 280, 180), qRgb(0, 0, 0), 8));
}

TEST_F(D3DRenderSnapshotTest, SaveWithoutASnapshotFails) {
    EXPECT_FALSE(renderer_->saveSnapshot(wall(1, "none.jpg")));
}

// The format is judged when saving: rendering with -1 succeeds, saving with -1 fails, and the same
// snapshot can then still be saved with a known format under another name.
TEST_F(D3DRenderSnapshotTest, UnknownImageFormatKeepsTheSnapshot) {
    drawWall();
    ASSERT_TRUE(renderer_->renderSnapshot(wall(-1, "wall.img")));
    EXPECT_FALSE(renderer_->saveSnapshot(wall(-1, "wall.img")));
    EXPECT_TRUE(renderer_->saveSnapshot(wall(3, "wall.png")));
}

class D3DRenderExportTest : public RenderWindowFixture {
protected:
    // The output buffer with room for a guard band after it.
    static QByteArray sentinelBuffer(int bytes) { return QByteArray(bytes + 64, static_cast<char>(0xAB)); }

    // Passes raw pointers, so the caller must size both arrays for width and height. Calling
    // data() on the output gives it memory of its own if it was shared with a copy.
    void render(const QByteArray& picture, QByteArray* out, int width, int height, bool stamp) {
        renderer_->renderFrameToBuffer(reinterpret_cast<const uchar*>(picture.constData()),
                                       reinterpret_cast<uchar*>(out->data()), width, height, QStringLiteral("CAM 01"),
                                       stamp);
    }
};

TEST_F(D3DRenderExportTest, FrameComesOutBottomUpAsFfmpegConvertsIt) {
    const QByteArray bars = testPicture(kExportWidth, kExportHeight, "smptebars");
    ASSERT_FALSE(bars.isEmpty());
    // The export's first row is the picture's bottom row, so the reference is flipped vertically
    // before the bytes are compared one by one.
    const QByteArray reference = ffmpegBgra(bars, kExportWidth, kExportHeight, "vflip");
    ASSERT_EQ(reference.size(), kExportBytes);
    const QImage before = grabWindow();

    QByteArray out = sentinelBuffer(kExportBytes);
    render(bars, &out, kExportWidth, kExportHeight, false);

    // The largest difference over all bytes, the fourth byte of each pixel included. Up to 2 is
    // allowed for rounding between the two converters.
    int worst = 0;
    for (int i = 0; i < kExportBytes; ++i) {
        worst = std::max(worst, std::abs(uint8_t(out[i]) - uint8_t(reference[i])));
    }
    EXPECT_LE(worst, 2);
    // The 64 guard bytes must still hold their fill value, which shows that nothing was written
    // past the last pixel.
    EXPECT_EQ(out.mid(kExportBytes), QByteArray(64, static_cast<char>(0xAB)));
    settle();
    EXPECT_EQ(grabWindow(), before);
}

TEST_F(D3DRenderExportTest, StampIsGreenAtTheTopLeftOfThePicture) {
    // Luma 16 converts to black, so pure green can come from the stamp alone.
    const QByteArray picture = flatPicture(kExportWidth, kExportHeight, 16);
    QByteArray out = sentinelBuffer(kExportBytes);
    render(picture, &out, kExportWidth, kExportHeight, true);

    // The length is needed because the first byte is zero; without it the text would end there and
    // the array would be empty.
    const QByteArray green("\x00\xFF\x00\xFF", 4);
    // Counts pixels equal to pure green in all four bytes. The bounds are inclusive and rows are
    // buffer rows, counted from the picture's bottom.
    const auto greenPixels = [&](int firstRow, int lastRow, int firstColumn, int lastColumn) {
        int count = 0;
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                count += out.mid((row * kExportWidth + column) * 4, 4) == green ? 1 : 0;
            }
        }
        return count;
    };
    // Picture rows 10 to 30 are the buffer's rows 449 to 469.
    EXPECT_GT(greenPixels(449, 469, 10, 80), 20);
    // Buffer rows 0 to 400 are picture rows 479 down to 79, so below the top strip no green may
    // appear at any column.
    EXPECT_EQ(greenPixels(0, 400, 0, kExportWidth - 1), 0);
}

// One export that must be refused, with the text the log has to contain.
struct RefusedExport {
    const char* name;
    bool withDevice;
    int width;
    int height;
    const char* logLine;
};

// Found by the test framework when it prints a parameter, so failures show the case's name instead
// of a dump of its bytes.
void PrintTo(const RefusedExport& refused, std::ostream* out) {
    *out << refused.name;
}

class D3DRenderRefusedExportTest : public D3DRenderExportTest, public ::testing::WithParamInterface<RefusedExport> {
protected:
    // The switch is static and would outlast this test, making later renderers fail their set-up,
    // so it is cleared for every case, whether or not the case turned it on.
    void TearDown() override {
        platform::Direct3D::setFailEverySetUpForTests(false);
        D3DRenderExportTest::TearDown();
    }
};

TEST_P(D3DRenderRefusedExportTest, OutputIsLeftUntouched) {
    const RefusedExport refused = GetParam();
    if (!refused.withDevice) {
        // The switch must be on before makeRenderer, as it is the new renderer's set-up that has
        // to fail.
        platform::Direct3D::setFailEverySetUpForTests(true);
        makeRenderer();
    }
    const QByteArray picture = flatPicture(refused.width, refused.height, 100);
    QByteArray out = sentinelBuffer(refused.width * refused.height * 4);
    // This copy shares its bytes with the output until render asks for writable memory; the output
    // then separates, so the copy keeps the original contents.
    const QByteArray untouched = out;

    // Starts after any renderer was rebuilt, so the messages searched are those of the export
    // call.
    testsupport::QtMessageCapture messages;
    render(picture, &out, refused.width, refused.height, true);

    EXPECT_EQ(out, untouched);
    EXPECT_TRUE(messages.messages().join(QLatin1Char('\n')).contains(QLatin1String(refused.logLine)))
        << messages.messages().join(QLatin1Char('\n')).toStdString();
}

// The two wide cases are 8 rows high, which keeps their buffers small: 2594 * 8 * 4 = 83,008
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, D3DRenderRefusedExportTest,
    ::testing::Values(RefusedExport{"NoDevice", false, 704, 480, "renderFrameToBuffer D3D not ready"},
                      RefusedExport{"WiderThanTheOffscreenSurface", true, 2594, 8,
                                    "Error: LockRect failed. (D3DERR_INVALIDCALL)"},
                      RefusedExport{"WiderThanTheBackBuffer", true, 2100, 8,
                                    "Error: LockRect failed. (D3DERR_INVALIDCALL)"}),
    [](const ::testing::TestParamInfo<RefusedExport>& info) { return std::string(info.param.name); });

} // namespace
