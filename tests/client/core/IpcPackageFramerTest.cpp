// The framer of the local channel: the packages of a byte stream whatever pieces it comes in, and what it
// keeps of bytes that hold no package.
#include <gtest/gtest.h>

#include "core/IpcPackageFramer.h"

#include <QList>

#include <string>

namespace {

QByteArray framedPackage(int id, const QByteArray& text) {
    return "<?xml version=\"1.0\"?>\n<CMD type=\"2\" id=\"" + QByteArray::number(id) + "\">" + text +
           "</CMD>\n";
}

QList<QByteArray> packagesOf(IpcPackageFramer& framer) {
    QList<QByteArray> packages;
    for (QByteArray package = framer.takePackage(); !package.isEmpty(); package = framer.takePackage())
        packages.append(package);
    return packages;
}

class IpcPackageFramerPieces : public ::testing::TestWithParam<int> {};

// Garbage, a broken package, "</" and "<" halves and a lone "<" at a piece's end are all met on the way. A
// package is delivered as soon as its "</CMD>" is there: the line break behind it may come in the next piece.
TEST_P(IpcPackageFramerPieces, DeliverEveryWholePackageOnceAndInOrder) {
    const QByteArray first = framedPackage(2001, "one");
    const QByteArray second = framedPackage(2002, "a&amp;b&lt;c");
    const QByteArray third = framedPackage(2003, "<x/>");
    const QByteArray stream = "junk <" + first + "<?xml broken" + second + "x</CM<" + third;
    IpcPackageFramer framer;
    QList<QByteArray> packages;
    for (qsizetype at = 0; at < stream.size(); at += GetParam()) {
        framer.append(stream.mid(at, GetParam()));
        for (const QByteArray& package : packagesOf(framer))
            packages.append(package.endsWith('\n') ? package.chopped(1) : package);
    }
    EXPECT_EQ(packages, (QList<QByteArray>{first.chopped(1), second.chopped(1), third.chopped(1)}));
    EXPECT_EQ(framer.bufferedBytes(), 0);
    EXPECT_FALSE(framer.refusedOverlong());
}

INSTANTIATE_TEST_SUITE_P(Sizes, IpcPackageFramerPieces, ::testing::Values(1, 2, 3, 7, 64, 100000));

struct OverlongCase {
    const char* name;
    QByteArray bytes;
};

class IpcPackageFramerOverlong : public ::testing::TestWithParam<OverlongCase> {};

// Bytes that never end a package within the limit are dropped as they come; the package behind them is
// still delivered.
TEST_P(IpcPackageFramerOverlong, IsRefusedAndKeepsNoMoreThanTheLimit) {
    IpcPackageFramer framer;
    const QByteArray& bytes = GetParam().bytes;
    for (qsizetype at = 0; at < bytes.size(); at += 4096) {
        framer.append(bytes.mid(at, 4096));
        EXPECT_TRUE(packagesOf(framer).isEmpty());
        ASSERT_LE(framer.bufferedBytes(), IpcPackageFramer::kMaxPackageSize);
    }
    EXPECT_TRUE(framer.refusedOverlong());
    const QByteArray next = framedPackage(2005, "valid");
    framer.append(next);
    EXPECT_EQ(packagesOf(framer), QList<QByteArray>{next});
}

INSTANTIATE_TEST_SUITE_P(
    Streams, IpcPackageFramerOverlong,
    ::testing::Values(OverlongCase{"PackageStartsOnly", QByteArray(1024 * 1024, '?').replace("??", "<?")},
                      OverlongCase{"UnendedPackage", "<?xml version=\"1.0\"?>\n<CMD type=\"2\" id=\"7\">" +
                                                         QByteArray(300 * 1024, 'x')},
                      OverlongCase{"EndBeyondTheLimit", framedPackage(7, QByteArray(70 * 1024, 'x'))}),
    [](const ::testing::TestParamInfo<OverlongCase>& info) { return std::string(info.param.name); });

TEST(IpcPackageFramer, BytesWithoutAPackageStartAreNotKept) {
    IpcPackageFramer framer;
    framer.append(QByteArray(200 * 1024, 'x') + "<");
    EXPECT_TRUE(framer.takePackage().isEmpty());
    EXPECT_EQ(framer.bufferedBytes(), 1);
    EXPECT_FALSE(framer.refusedOverlong());
    framer.append(framedPackage(2006, "x").mid(1));
    EXPECT_EQ(framer.takePackage(), framedPackage(2006, "x"));
}

} // namespace
