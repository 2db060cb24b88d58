#pragma once

#include <QObject>
#include <QString>

class UiBasePushButton;
class QWidget;

// One image push button on its owner's widget, with a tool tip that follows the language when the owner
// connects its language signal to changeLanguageEvent(). The button belongs to the owner's widget.
class UiPushButton : public QObject {
    Q_OBJECT
public:
    UiPushButton(const QString& text, const QString& folder, const QString& name, QWidget* parent);

    UiBasePushButton* getButton() const { return button_; }

signals:
    void clicked();

public slots:
    void changeLanguageEvent();

private:
    QString text_;
    UiBasePushButton* button_;
};
