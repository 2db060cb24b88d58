/*
 * Wraps a Fusion style and overrides one metric, the small icon size, leaving the other metrics to
 * Fusion.
 */
#include "widgets/MenuIconStyle.h"

#include <QStyleFactory>

MenuIconStyle::MenuIconStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int MenuIconStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (metric == QStyle::PM_SmallIconSize) {
        return 59;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}
