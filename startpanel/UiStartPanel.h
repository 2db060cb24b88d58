#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

namespace Ui {
class UiStartPanel;
}
class UiStartupClientThread;

// A narrow borderless panel on top of other windows that shows the start-up texts another program sends,
// with a blinking background and moving dots, until it is told "end communicate".
class UiStartPanel : public QWidget {
    Q_OBJECT
public:
    static const QString kEndText;

    explicit UiStartPanel(QWidget* parent = nullptr);
    ~UiStartPanel() override;

public slots:
    void slotReceiveMessage(QString text);
    void backgroundTimer_timeout();

private:
    void setBackground(const char* picture);
    void showMessageWithDots();

    UiStartupClientThread* clientThread_;
    Ui::UiStartPanel* ui_;
    QString baseStyleSheet_;
    QTimer* backgroundTimer_;
    int flip_ = 0;
    int dotStep_ = 0;
    QString message_;
};
