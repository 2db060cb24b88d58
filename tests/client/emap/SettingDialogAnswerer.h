#pragma once

#include <QTimer>

#include <functional>

class UiEmapSettingDialog;

// Answers every map setting dialog that the frame runs modally while it lives: `fill` sets its fields, then
// OK is pressed, or Cancel when `accept` is false.
class SettingDialogAnswerer {
public:
    explicit SettingDialogAnswerer(std::function<void(UiEmapSettingDialog&)> fill = {}, bool accept = true);

    int opened() const { return opened_; }

private:
    void answer();

    std::function<void(UiEmapSettingDialog&)> fill_;
    bool accept_;
    QTimer poll_;
    int opened_ = 0;
};
