/*
 * Builds style sheet text by putting a folder and a name into fixed templates. The tool button and
 * push button variants share one template and differ only in their selector.
 */
#include "widgets/ImageButtonStyleSheet.h"

namespace {

// The order of the rules matters, since the later of two equally specific rules wins: a checked
// button stays "-dw" under the pointer, and a disabled one shows "-un" even when checked.
QString imageStyleSheet(const QString& selector, const QString& folder, const QString& name) {
    return QStringLiteral(
               "%1{border-image: url(%2/%3-up.png);}%1:hover{border-image: url(%2/%3-on.png);}"
               "%1:checked{border-image: url(%2/%3-dw.png);}%1:disabled{border-image: url(%2/%3-un.png);}"
               "%1:pressed{border-image: url(%2/%3-dw.png);}")
        .arg(selector, folder, name);
}

} // namespace

QString toolButtonStyleSheet(const QString& folder, const QString& name) {
    return imageStyleSheet(QStringLiteral("QToolButton"), folder, name);
}

QString pushButtonStyleSheet(const QString& folder, const QString& name) {
    // This selector also matches subclasses of QAbstractButton, including check boxes and tool
    // buttons below the styled widget.
    return imageStyleSheet(QStringLiteral("QAbstractButton"), folder, name);
}

QString borderlessButtonStyleSheet(const QString& folder, const QString& name) {
    return QStringLiteral("QPushButton{border: none;border-image: url(%1/%2-up.png);}"
                          "QPushButton:hover{border-image: url(%1/%2-on.png);}"
                          "QPushButton:pressed{border-image: url(%1/%2-dw.png);}")
        .arg(folder, name);
}

QString dropDownMenuStyleSheet(int itemWidth, int itemHeight) {
    return QStringLiteral("QMenu{border: 0px;}QMenu::item {width: %1px;height:%2px;border: 0px;padding: "
                          "0px;margin: 0px}")
        .arg(itemWidth)
        .arg(itemHeight);
}
