// The IP-camera protocol list read from a capability file, against the names xmllint finds in it.
#include <QProcess>
#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

#include "interface/setup/camera/IfCameraIpCamList.h"

namespace {

// Reads a sample capability file through IfCameraIpCamList and compares the names with those the
// separate xmllint program extracts from the same file, so the expected values do not depend on
// the reader under test.
const QString kFixture = QStringLiteral(CAMERA_DATA "/IPCamera_List.xml");

QStringList namesByXmllint() {
    QProcess xmllint;
    xmllint.start(QStringLiteral(XMLLINT_PROGRAM),
                  {"--xpath", "//ListValue[@name='Protocols']/Item/text()", kFixture});
    EXPECT_TRUE(xmllint.waitForFinished(30000));
    return QString::fromUtf8(xmllint.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QStringList namesRead(const IfCameraIpCamList& list) {
    const CapabilityListValue& value = list.getData()->IP_CAMERA.listValue;
    QStringList names;
    // The count comes from the file, so the loop is also bounded by the rows the list can hold. An
    // entry may fill its whole width without a terminator, hence strnlen.
    for (int row = 0; row < value.count && row < IfCameraIpCamList::kRows; ++row) {
        names << QString::fromUtf8(value.entries[row],
                                   qsizetype(strnlen(value.entries[row], sizeof(CapabilityListEntry))));
    }
    return names;
}

TEST(CameraProtocolList, ReadsTheNamesOfItsListValue) {
    auto list = std::make_unique<IfCameraIpCamList>();
    list->setFilePath(kFixture);
    list->read();

    const QStringList expected = namesByXmllint();
    // Without this check, two empty lists would count as a match.
    EXPECT_EQ(expected.size(), 4);
    EXPECT_EQ(namesRead(*list), expected);

    list->setFilePath("0");
    list->read();
    EXPECT_EQ(list->getData()->IP_CAMERA.listValue.count, 0);
}

} // namespace
