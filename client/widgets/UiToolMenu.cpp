#include "widgets/UiToolMenu.h"

#include "widgets/ImageButtonStyleSheet.h"
#include "widgets/ToolTipText.h"

#include <QActionGroup>
#include <QDebug>
#include <QEvent>
#include <QIcon>

namespace {

constexpr int kCreationToolTipBuffer = 256;
constexpr int kLanguageToolTipBuffer = 128;

} // namespace

UiToolMenu::UiToolMenu(QWidget* parent) : DropDownMenu(parent), group_(new QActionGroup(this)) {
    setStyle(&style_);
}

UiToolMenu::~UiToolMenu() {
    qDeleteAll(actions_);
    delete group_;
    // The widget must not keep a style that dies before it.
    setStyle(nullptr);
}

QAction* UiToolMenu::addToolAction(const QString& text, const QString& folder, const QString& name) {
    const QString stem = folder + QLatin1Char('/') + name;
    QIcon icon;
    icon.addFile(stem + QStringLiteral("-up.png"), QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(stem + QStringLiteral("-on.png"), QSize(), QIcon::Active, QIcon::Off);
    auto* action = new QAction(icon, QString(), group_);
    actions_.append(action);
    texts_.append(text);
    setTranslatedToolTip(action, text, kCreationToolTipBuffer);
    addAction(action);
    return action;
}

void UiToolMenu::setItemSize(int width, int height) {
    setStyleSheet(dropDownMenuStyleSheet(width, height));
}

void UiToolMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        for (qsizetype index = 0; index < actions_.size(); ++index) {
            if (!setTranslatedToolTip(actions_.at(index), texts_.at(index), kLanguageToolTipBuffer)) {
                qDebug() << "getQStringStr failed!";
            }
        }
    }
    DropDownMenu::changeEvent(event);
}
