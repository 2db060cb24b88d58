#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class UiBaseWidget;
class UiTitleBarButton;

// The title bar of a framed panel: the title, then the image buttons the flags ask for, each wired to the
// panel. Buttons show other pictures while the panel is minimised, full screen or a window of its own.
// GUI thread only.
class UiTitleWidget : public QWidget {
    Q_OBJECT
public:
    // Button flags, appended left to right in this order after the title.
    enum ButtonFlag {
        FloattingButton = 1,
        MinimumButton = 2,
        MaximumButton = 4,
        CloseButton = 8,
    };

    UiTitleWidget(UiBaseWidget* panel, const QString& title, int buttonFlags, bool textLabel);

    void setTitle(const QString& title);
    QString getTitle() const;
    bool setTitleBarHeight(int height);
    int titleBarHeight() const { return barHeight_; }

    void setItemHidden(int index, bool hidden);
    bool addWidget(QWidget* widget);
    bool insertWidget(int index, QWidget* widget);
    bool removeItem(int index);
    bool removeButton(int index);
    bool removeAllButtons();
    int getButtonsWidth() const;
    void setMouseTrackingAll(bool enable);
    void setMinimumState(bool minimised);

    int buttonFlags() const { return buttonFlags_; }
    UiTitleBarButton* floattingButton() const { return floattingButton_; }
    UiTitleBarButton* minimumButton() const { return minimumButton_; }
    UiTitleBarButton* maximumButton() const { return maximumButton_; }
    UiTitleBarButton* closeButton() const { return closeButton_; }

public slots:
    void minimumButtonClicked();
    void maximumButtonClicked();
    void changeFloattingButtonState();

private:
    UiTitleBarButton* addButton(const QString& imageName);
    void setButtonImage(UiTitleBarButton* button, const QString& imageName);
    void updateMinimumButtonIcon();
    void forgetWidget(const QWidget* widget);

    UiBaseWidget* panel_;
    QHBoxLayout* layout_;
    QLabel* label_ = nullptr;
    UiTitleBarButton* closeButton_ = nullptr;
    UiTitleBarButton* minimumButton_ = nullptr;
    UiTitleBarButton* floattingButton_ = nullptr;
    UiTitleBarButton* maximumButton_ = nullptr;
    int buttonWidth_ = 15;
    int barHeight_ = 15;
    bool minimised_ = false;
    int buttonFlags_;
};
