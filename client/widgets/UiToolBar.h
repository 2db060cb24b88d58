#pragma once

#include <QToolBar>

// The base of the image tool bars: a language change becomes sendChangeLanguage(), to which the bar's
// buttons re-translate their tool tips.
class UiToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit UiToolBar(QWidget* parent);

signals:
    void sendChangeLanguage();

protected:
    void changeEvent(QEvent* event) override;
};
