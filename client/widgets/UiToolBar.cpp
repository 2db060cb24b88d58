#include "widgets/UiToolBar.h"

#include <QEvent>

UiToolBar::UiToolBar(QWidget* parent) : QToolBar(parent) {}

void UiToolBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        emit sendChangeLanguage();
        return;
    }
    QToolBar::changeEvent(event);
}
