#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The title bar of the frameless dialogs: shows the title and lets the operator drag the dialog, minimise it
// and maximise or restore it.
class UiDialogTitleBar : public QWidget {
    Q_OBJECT
public:
    UiDialogTitleBar(QWidget* parent, QString title);

    void setTitle(QString title);

public slots:
    void showSmall();
    void showMaxRestore();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QLabel* titleLabel_;
    int barHeight_ = 20;
    int labelHeight_ = 20;
    bool maximised_ = false;
    int pressGlobalX_ = 0;
    int pressGlobalY_ = 0;
    int pressParentX_ = 0;
    int pressParentY_ = 0;
};
