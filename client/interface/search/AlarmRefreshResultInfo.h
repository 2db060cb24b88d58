#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include "QuorSDK.h"

// One recorder's answer to an alarm-log refresh: its label, its QUuid and a copy of the messages it sent, in
// the order of its answer. A copy, so that a later cycle never rewrites what the panel is about to show.
struct AlarmRefreshResultInfo {
    QString label;
    QUuid recorder;
    QList<KyvAlarmMessageEntry> messages;
    // The refresh cycle the answer belongs to; answers of an earlier cycle are dropped.
    int cycle = 0;
};

Q_DECLARE_METATYPE(AlarmRefreshResultInfo)
