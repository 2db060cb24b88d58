#pragma once

#include <QByteArray>
#include <QString>

#include "QuorCapability.h"

// The profile kind a protocol's model list gives a model, and the suffix of its capability file name: the
// first row of that name marked under ADV_SETTING gives kind 1 ("_ADV"), else under MULTI_STREAM kind 2
// ("_MS"); a later row of the same name is looked at too. A model no row marks, or one missing from the list,
// is kind 3 with no suffix. Rows are read within the list's table.
struct IpCamModelProfile {
    static constexpr int kOnvif = 0;
    static constexpr int kAdvanced = 1;
    static constexpr int kMultiStream = 2;
    static constexpr int kStandard = 3;

    int kind = kStandard;
    QString suffix;

    static IpCamModelProfile of(const IpCamModelListCapability& list, const QByteArray& model);
};
