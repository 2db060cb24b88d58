/*
 * Builds the playback tool bar: the constructor adds its buttons from left to right through
 * addButton(), and hangs the search menu on the Search button as soon as that exists. On a monitor
 * other than 0 the E-Map and POS Log pointers stay null, which the enabling setters tolerate.
 */
#include "widgets/PlaybackToolBar.h"

#include "widgets/BaseToolButton.h"
#include "widgets/ToolBarButtonEnabling.h"
#include "widgets/UiToolButton.h"
#include "widgets/UiToolMenu.h"

namespace {

constexpr int kPlaybackButtonHeight = 38;

const QString& playbackFolder() {
    static const QString folder = QStringLiteral("./images/ToolBar/playback");
    return folder;
}

} // namespace

PlaybackToolBar::PlaybackToolBar(QWidget* parent, int monitorIndex)
    : UiToolBar(parent), monitorIndex_(monitorIndex) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // E-Map goes before Search and POS Log after it, so the test is made twice; adding order is
    // display order.
    const bool mainMonitor = monitorIndex_ == 0;
    if (mainMonitor) {
        emapButton_ = addButton(QStringLiteral("E-Map"), playbackFolder(), QStringLiteral("emap"), 58);
    }
    searchButton_ = addButton(QStringLiteral("Search"), playbackFolder(), QStringLiteral("search"), 56);
    makeSearchMenu();
    if (mainMonitor) {
        posLogButton_ = addButton(QStringLiteral("POS Log Viewer"),
                                  QStringLiteral("./images/ToolBar/preview"), QStringLiteral("poslog"), 55);
    }
}

// Defaulted here, where UiToolButton is a complete type; unique_ptr needs that to delete it, and
// the header only forward-declares it.
PlaybackToolBar::~PlaybackToolBar() = default;

std::unique_ptr<UiToolButton> PlaybackToolBar::addButton(const QString& text, const QString& folder,
                                                         const QString& name, int width) {
    auto button = std::make_unique<UiToolButton>(text, folder, name, this);
    button->setFixedSize(width, kPlaybackButtonHeight);
    // The bar receives the inner getButton() widget; the UiToolButton wrapper itself goes to the
    // caller, who owns it.
    addWidget(button->getButton());
    return button;
}

void PlaybackToolBar::makeSearchMenu() {
    // The menu is constructed on the Search button's widget, so searchButton_ must exist before
    // this runs.
    searchMenu_ = new UiToolMenu(searchButton_->getButton());
    searchMenu_->setItemSize(57, 41);
    eventSearchAction_ = searchMenu_->addToolAction(QStringLiteral("Event Search"), playbackFolder(),
                                                    QStringLiteral("eventsearch"));
    visualSearchAction_ = searchMenu_->addToolAction(QStringLiteral("Visual Search"), playbackFolder(),
                                                     QStringLiteral("visualsearch"));
    // Nothing else opens the intelligent-search panel.
    intelligentSearchAction_ = searchMenu_->addToolAction(QStringLiteral("Intelligent Search"), playbackFolder(),
                                                          QStringLiteral("intelligentsearch"));
    searchButton_->setMenu(searchMenu_);
}

void PlaybackToolBar::setEmapEnabled(bool enabled) {
    setToolButtonEnabled(emapButton_.get(), enabled);
}

void PlaybackToolBar::setPosLogEnabled(bool enabled) {
    setToolButtonEnabled(posLogButton_.get(), enabled);
}
