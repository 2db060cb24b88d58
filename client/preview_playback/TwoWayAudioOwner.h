#pragma once

class IfAudioPlay;
class QWidget;

// What the two-way audio unit asks of the window that owns it.
class TwoWayAudioOwner {
public:
    virtual ~TwoWayAudioOwner() = default;

    // The parent of the talk panel.
    virtual QWidget* twoWayAudioPanelParent() = 0;
    // Whether the live view is shown; called on the SDK's callback thread, so it must be thread-safe.
    virtual bool isLiveViewShown() const = 0;
    // The owner's audio player, made on first use; called on the GUI thread.
    virtual IfAudioPlay* twoWayAudioPlayer() = 0;
};
