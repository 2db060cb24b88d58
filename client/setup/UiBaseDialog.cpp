/*
 * Wraps an existing page in a dialog by means of a margin-free layout. setLayout makes the page a
 * child of the dialog, so a caller that wants to keep the page must give it another parent before
 * the dialog is destroyed.
 */
#include "setup/UiBaseDialog.h"

#include <QVBoxLayout>

// The page's parent is read here, before the page moves into the dialog.
UiBaseDialog::UiBaseDialog(QWidget* page) : QDialog(page != nullptr ? page->parentWidget() : nullptr) {
    if (page != nullptr) {
        layout_ = new QVBoxLayout();
        page->show();
        layout_->addWidget(page);
        layout_->setSpacing(0);
        layout_->setContentsMargins(0, 0, 0, 0);
        setLayout(layout_);
        // The text-based connect is needed because QWidget has no widgetClose(); the signal is
        // looked up in the page's real class at run time.
        connect(page, SIGNAL(widgetClose()), this, SLOT(reject()));
        page_ = page;
    }
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

UiBaseDialog::~UiBaseDialog() {
    if (layout_ != nullptr) {
        layout_->removeWidget(page_);
        delete layout_;
    }
}
