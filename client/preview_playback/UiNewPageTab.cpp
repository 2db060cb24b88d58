/*
 * Stacks the tool bar with its page header above a view page in one layout, the bar at index 0 and
 * the newest page at index 1.
 */
#include "preview_playback/UiNewPageTab.h"

#include "ui_UiNewPageTab.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiPageHeader.h"

#include <QAction>
#include <QVBoxLayout>

namespace {

constexpr int kPageIndex = 1;

} // namespace

UiNewPageTab::UiNewPageTab(int pageKind, int mode, QWidget* parent)
    : QFrame(parent), form_(std::make_unique<Ui::UiNewPageTab>()) {
    form_->setupUi(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    toolBar_ = new UiCommonToolBar(this);
    pageHeader_ = new UiPageHeader(pageKind, mode, toolBar_);
    toolBar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    pageHeader_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The header goes before the bar's second action; with fewer than two actions value(1) is null
    // and the header is appended.
    toolBar_->insertWidget(toolBar_->actions().value(1), pageHeader_);
    form_->ViewPageLayout->insertWidget(0, toolBar_);
}

UiNewPageTab::~UiNewPageTab() = default;

QWidget* UiNewPageTab::setViewPage(QWidget* page) {
    QVBoxLayout* layout = form_->ViewPageLayout;
    // Read before the insert, which pushes the old page down to index 2.
    QWidget* previous = layout->count() >= 2 ? layout->itemAt(kPageIndex)->widget() : nullptr;
    layout->insertWidget(kPageIndex, page);
    return previous;
}
