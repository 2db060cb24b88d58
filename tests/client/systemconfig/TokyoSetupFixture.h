#pragma once

// The recorder of SetupRequestFixture selected in the setup tree, with the error texts loaded, in a zone 9
// hours from UTC so that any conversion of the recorder's clock to local time shows.

#include <QString>

#include <ctime>

#include "LoadErrorTexts.h"
#include "SetupRequestFixture.h"
#include "core/CurrentSetupDevice.h"

namespace setuptest {

class TokyoSetupFixture : public SetupRequestFixture {
protected:
    void SetUp() override {
        qputenv("TZ", "Asia/Tokyo");
        tzset();
        SetupRequestFixture::SetUp();
        loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
        setCurrentSetupDevice(a.dvrId);
    }
};

} // namespace setuptest
