#pragma once

#include <QPixmap>
#include <QPushButton>

// An image push button of 61 x 39 pixels that can show an alternate picture in place of its style-sheet
// look (the alarm indicator's blink). A click always returns to the normal look.
class UiBasePushButton : public QPushButton {
    Q_OBJECT
public:
    explicit UiBasePushButton(QWidget* parent);

    void loadPixmap(const QString& path);
    bool isShowingAlternate() const { return showAlternate_; }

public slots:
    void switchIcon(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap alternate_;
    bool showAlternate_ = false;
};
