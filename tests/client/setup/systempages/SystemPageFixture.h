#pragma once

// The recorder of SetupRequestFixture selected in the setup tree, with the error texts loaded and a model
// text, so that its capability files have a folder in the cache.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstring>

#include "LoadErrorTexts.h"
#include "SetupRequestFixture.h"
#include "core/CurrentSetupDevice.h"
#include "core/SettingUtility.h"
#include "interface/setup/common/IfSetupTreeView.h"

namespace setuptest {

class SystemPageFixture : public SetupRequestFixture {
protected:
    static constexpr int kDeviceInformationAction = 78;

    void SetUp() override {
        SettingScript model;
        model.fill = [](void* first, void*) {
            std::strcpy(static_cast<DeviceInformationRecord*>(first)->k146, "M1");
        };
        settings.scriptAnyHandle(SettingExport::Action, kDeviceInformationAction, model);
        SetupRequestFixture::SetUp();
        loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
        setCurrentSetupDevice(a.dvrId);
    }

    // The recorder's "System.xml" in the capability cache, so that no download is asked for.
    void placeSystemCapability(const QString& file = QStringLiteral(SYSTEM_CAPABILITY_FILE)) {
        const QString cached = getDataPath() + "capability/" +
                               IfSetupTreeView::getDvrModelFirmareString(entry(a.dvrId)) + "/System.xml";
        ASSERT_TRUE(QDir().mkpath(QFileInfo(cached).path()));
        ASSERT_TRUE(QFile::copy(file, cached));
    }

    // The recorder holds this network record.
    void holdNetwork(const NetworkSettingRecord& held) {
        answer(SettingExport::Get, 1200000, 1,
               [held](void*, void* record) { *static_cast<NetworkSettingRecord*>(record) = held; });
    }
};

} // namespace setuptest
