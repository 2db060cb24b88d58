#pragma once

#include <QObject>
#include <QString>

class BaseToolButton;
class QAction;
class QMenu;
class UiToolBar;

// One image button of a tool bar with its default action. The button widget lives on the tool bar; this
// object owns it and its action and deletes both. The action's tool tip follows the bar's language.
class UiToolButton : public QObject {
    Q_OBJECT
public:
    UiToolButton(const QString& text, const QString& folder, const QString& name, UiToolBar* toolBar);
    ~UiToolButton() override;
    UiToolButton(const UiToolButton&) = delete;
    UiToolButton& operator=(const UiToolButton&) = delete;

    void setMenu(QMenu* menu);
    // A width or height of 0 or less stands for the default 52 or 39.
    void setFixedSize(int width, int height);
    BaseToolButton* getButton() const { return button_; }
    QAction* getAction() const { return action_; }

signals:
    void clicked();

public slots:
    void changeLanguageEvent();
    void buttonclicked();

private:
    QString text_;
    BaseToolButton* button_;
    QAction* action_;
};
