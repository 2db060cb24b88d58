#pragma once

#include "widgets/UiToolBar.h"

#include <memory>

class UiToolButton;

// The main window's tool bar of the live-preview mode: PTZ, and on the main monitor (index 0) also E-Map,
// Event Log and POS Log. The main window connects the buttons. Getters give null for a button not made.
class PreviewToolBar : public UiToolBar {
    Q_OBJECT
public:
    PreviewToolBar(QWidget* parent, int monitorIndex);
    ~PreviewToolBar() override;

    void setEmapEnabled(bool enabled);
    void setEventLogEnabled(bool enabled);
    void setPosLogEnabled(bool enabled);

    UiToolButton* getPtzButton() const { return ptzButton_.get(); }
    UiToolButton* getEmapButton() const { return emapButton_.get(); }
    UiToolButton* getEventLogButton() const { return eventLogButton_.get(); }
    UiToolButton* getPosLogButton() const { return posLogButton_.get(); }

private:
    std::unique_ptr<UiToolButton> addButton(const QString& text, const QString& name, int width);

    int monitorIndex_;
    std::unique_ptr<UiToolButton> ptzButton_;
    std::unique_ptr<UiToolButton> emapButton_;
    std::unique_ptr<UiToolButton> eventLogButton_;
    std::unique_ptr<UiToolButton> posLogButton_;
};
