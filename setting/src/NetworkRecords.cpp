/*
 * Describes the network settings as field tables. Each entry ties an item kind and a key text to a
 * byte position in a block, with a width for texts, so that one description serves both a write
 * and a reply. Where entries of a table share a kind, the key alone tells them apart. The tables
 * hold no state, and each fits only the block whose offsets it was built from.
 */
#include "NetworkRecords.h"

#include <cstddef>

#include "QuorSetting.h"

namespace quorsetting {

namespace {

constexpr size_t kServerNameWidth = sizeof NetworkSettingRecord::serverName;

// The offset is a literal 0, so the table must be given the address of the name itself, or of a
// record that begins with it.
constexpr SettingField kServerNameFields[] = {textField(69, "", 0, kServerNameWidth)};

using Advanced = NetworkAdvancedBlock;

// The last entry spans the camera count and the array behind it. Its width is the sum of both
// sizes, which fits only while the array follows the count without padding.
constexpr SettingField kAdvancedFields[] = {
    numberField(38, "type=90", offsetof(Advanced, upnpEnabled)),
    numberField(143, "", offsetof(Advanced, upnpPort)),
    numberField(38, "type=11", offsetof(Advanced, bandwidthLimitEnabled)),
    numberField(9, "", offsetof(Advanced, bandwidthLimit)),
    numberField(38, "type=58", offsetof(Advanced, k38t58)),
    numberField(38, "type=14", offsetof(Advanced, k38t14)),
    numberField(86, "type=118", offsetof(Advanced, networkPort)),
    numberField(86, "type=117", offsetof(Advanced, k86t117)),
    {17, "", ValueForm::CellList, offsetof(Advanced, transmitCameraCount),
     sizeof Advanced::transmitCameraCount + sizeof Advanced::transmitCameras},
};

constexpr SettingField kBasicsFields[] = {
    numberField(120, "type=55", offsetof(InterfaceBasics, addressMode)),
    textField(60, "", offsetof(InterfaceBasics, macAddress), sizeof InterfaceBasics::macAddress),
    numberField(38, "type=36", offsetof(InterfaceBasics, defaultGateway)),
};

constexpr SettingField kAddressFields[] = {
    textField(55, "", offsetof(IpAddressBlock, ipAddress), sizeof IpAddressBlock::ipAddress),
    textField(61, "", offsetof(IpAddressBlock, subnetMask), sizeof IpAddressBlock::subnetMask),
    textField(47, "", offsetof(IpAddressBlock, gateway), sizeof IpAddressBlock::gateway),
    textField(33, "", offsetof(IpAddressBlock, dns), sizeof IpAddressBlock::dns),
};

// The passwords travel as kind-75 values, which the recorder expects in the clear.
constexpr SettingField kPppoeFields[] = {
    textField(123, "", offsetof(PppoeBlock, userId), sizeof PppoeBlock::userId),
    textField(75, "", offsetof(PppoeBlock, password), sizeof PppoeBlock::password),
};

// Kinds 123 and 75 also stand in the PPPoE table with the same empty key, so an item has to be
// matched to its block before either table reads it.
constexpr SettingField kDdnsFields[] = {
    numberField(38, "type=19", offsetof(DdnsBlock, enabled)),
    numberField(103, "", offsetof(DdnsBlock, providerIndex)),
    textField(34, "", offsetof(DdnsBlock, domainName), sizeof DdnsBlock::domainName),
    textField(123, "", offsetof(DdnsBlock, userId), sizeof DdnsBlock::userId),
    textField(75, "", offsetof(DdnsBlock, password), sizeof DdnsBlock::password),
    numberField(54, "type=89", offsetof(DdnsBlock, serverPort)),
};

} // namespace

extern const FieldTable kServerNameTable{kServerNameFields};
extern const FieldTable kNetworkAdvancedTable{kAdvancedFields};
extern const FieldTable kInterfaceBasicsTable{kBasicsFields};
extern const FieldTable kIpAddressTable{kAddressFields};
extern const FieldTable kPppoeTable{kPppoeFields};
extern const FieldTable kDdnsTable{kDdnsFields};

} // namespace quorsetting
