#pragma once

#include "widgets/UiDesktopControl.h"

#include <QString>

namespace Ui {
class UiStartPanel;
}

// The small frameless form that shows the start-up progress on a chosen screen while the main window is
// built; it places itself. Owned by the UI globals holder. GUI thread only.
class UiStartPanel : public UiDesktopControl {
    Q_OBJECT
public:
    explicit UiStartPanel(QWidget* parent = nullptr);
    ~UiStartPanel() override;

    void setStep(int step);

public slots:
    void slotReceiveMessage(QString text);

private:
    Ui::UiStartPanel* form_;
    QString styleSheet_;
    QString text_;
    QString startMessage_;
};
