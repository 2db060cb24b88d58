#pragma once

#include "widgets/DropDownMenu.h"
#include "widgets/MenuIconStyle.h"

#include <QList>
#include <QStringList>

class QActionGroup;

// The drop-down image menu of a tool button: one picture per action, tool tips that follow the language.
class UiToolMenu : public DropDownMenu {
    Q_OBJECT
public:
    explicit UiToolMenu(QWidget* parent);
    ~UiToolMenu() override;
    UiToolMenu(const UiToolMenu&) = delete;
    UiToolMenu& operator=(const UiToolMenu&) = delete;

    // An action showing "<folder>/<name>-up.png", and "-on.png" under the pointer; text is its tool tip.
    QAction* addToolAction(const QString& text, const QString& folder, const QString& name);
    void setItemSize(int width, int height);

protected:
    void changeEvent(QEvent* event) override;

private:
    QActionGroup* group_;
    QList<QAction*> actions_;
    QStringList texts_;
    MenuIconStyle style_;
};
