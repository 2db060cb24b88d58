#pragma once

#include <QProxyStyle>

// The style of the drop-down image menus: Fusion with menu icons of 59 pixels, so the item pictures show
// at full size.
class MenuIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    MenuIconStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
