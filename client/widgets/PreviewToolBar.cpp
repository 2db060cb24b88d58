/*
 * Builds the live-preview tool bar, adding PTZ on every monitor and the map and log buttons only
 * on monitor 0. The buttons share one height and the preview image folder, while the width is
 * given per button. The enabling setters go through setToolButtonEnabled(), so calling them for a
 * button not made does nothing.
 */
#include "widgets/PreviewToolBar.h"

#include "widgets/BaseToolButton.h"
#include "widgets/ToolBarButtonEnabling.h"
#include "widgets/UiToolButton.h"

namespace {

constexpr int kPreviewButtonHeight = 38;

const QString& previewFolder() {
    static const QString folder = QStringLiteral("./images/ToolBar/preview");
    return folder;
}

} // namespace

PreviewToolBar::PreviewToolBar(QWidget* parent, int monitorIndex)
    : UiToolBar(parent), monitorIndex_(monitorIndex) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ptzButton_ = addButton(QStringLiteral("PTZ"), QStringLiteral("ptz"), 59);
    // PTZ is already added here; leaving now keeps the other three pointers null.
    if (monitorIndex_ != 0) {
        return;
    }
    emapButton_ = addButton(QStringLiteral("E-Map"), QStringLiteral("emap"), 56);
    eventLogButton_ = addButton(QStringLiteral("Event Log Viewer"), QStringLiteral("log"), 56);
    posLogButton_ = addButton(QStringLiteral("POS Log Viewer"), QStringLiteral("poslog"), 55);
}

// Stands here because deleting the unique_ptr members needs the complete UiToolButton type.
PreviewToolBar::~PreviewToolBar() = default;

std::unique_ptr<UiToolButton> PreviewToolBar::addButton(const QString& text, const QString& name, int width) {
    auto button = std::make_unique<UiToolButton>(text, previewFolder(), name, this);
    button->setFixedSize(width, kPreviewButtonHeight);
    addWidget(button->getButton());
    return button;
}

void PreviewToolBar::setEmapEnabled(bool enabled) {
    setToolButtonEnabled(emapButton_.get(), enabled);
}

void PreviewToolBar::setEventLogEnabled(bool enabled) {
    setToolButtonEnabled(eventLogButton_.get(), enabled);
}

void PreviewToolBar::setPosLogEnabled(bool enabled) {
    setToolButtonEnabled(posLogButton_.get(), enabled);
}
