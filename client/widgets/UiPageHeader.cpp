/*
 * Runs a tab bar whose page tabs carry a line edit with the page name and a close button.
 * insertPage() and the close slot change the tabs, while onCurrentChanged() hears of a change of
 * the shown tab and turns it into signals for the owner. notifyMode_ links the two: code that
 * changes tabs sets it first, so that the resulting currentChanged is ignored, silently followed
 * or reported. currentPage_, extraPageIndex_ and editablePages_ must stay in step with the tabs,
 * since signals and button states are derived from them.
 */
#include "widgets/UiPageHeader.h"

#include "setup/UiPageTabBar.h"

#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QResizeEvent>

#include <algorithm>

namespace {

const char* const kHeaderStyleSheet =
    "QTabBar{font: bold 12px;}"
    "QTabBar::tab{border: 1px solid rgb(128, 128, 128);background-color: rgb(255, 255, 255);height: 24px;"
    "border-top-left-radius: 3px;border-top-right-radius: 3px;margin-top: 4px;margin-bottom: 1px;"
    "padding-left: 4px;}"
    "QTabBar::tab:hover{background-color: rgb(171, 227, 235);}"
    "QTabBar::tab:selected{background-color: rgb(208, 187, 251);}";

const char* const kPlaceholderStyleSheet =
    "QWidget{background-image : url(./images/ToolBar/background.png);}";

const char* const kNameFieldStyleSheet =
    "QLineEdit{font: bold 14px;background-color: transparent;}QLineEdit:disabled{color: rgb(107, 107, 107);}";

QSizePolicy placeholderSizePolicy() {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    policy.setHeightForWidth(false);
    return policy;
}

} // namespace

UiPageHeader::UiPageHeader(int trailingTabs, int maxPages, QWidget* parent)
    : QTabWidget(parent), pageTabBar_(new UiPageTabBar(this)), trailingTabs_(trailingTabs),
      maxPages_(maxPages) {
    pageTabBar_->setSelectionBehaviorOnRemove(QTabBar::SelectLeftTab);
    pageTabBar_->setExpanding(false);
    pageTabBar_->setTrailingTabCount(trailingTabs_);
    pageTabBar_->installEventFilter(&wheelEater_);
    // Must come before setupForm() adds the first tab: QTabWidget takes a custom tab bar only
    // while it has no tabs.
    setTabBar(pageTabBar_);
    setDocumentMode(false);
    setTabPosition(QTabWidget::South);
    setupForm();
    pageTabBar_->setPageTabButton(0, QTabBar::RightSide, nullptr);
    pageTabBar_->setStyleSheet(QStringLiteral("QTabBar::tab:last {width: 20px;}"));
    // Connected last, so that adding the add tab in setupForm() does not reach onCurrentChanged(),
    // which would take it as a request for a new page.
    connect(this, &QTabWidget::tabCloseRequested, this, qOverload<int>(&UiPageHeader::onTabCloseRequested));
    connect(this, &QTabWidget::currentChanged, this, &UiPageHeader::onCurrentChanged);
}

void UiPageHeader::setupForm() {
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("UiPageHeader"));
    }
    resize(308, 41);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setStyleSheet(QLatin1String(kHeaderStyleSheet));
    setDocumentMode(false);
    setTabsClosable(true);
    addTabWidget_ = new QWidget();
    addTabWidget_->setObjectName(QStringLiteral("AddTab"));
    addTabWidget_->setSizePolicy(placeholderSizePolicy());
    addTab(addTabWidget_, QString());
    setCurrentIndex(0);
}

int UiPageHeader::addPage(QWidget* widget, const QString& name, bool closable, bool editable, bool extra) {
    return insertPage(count() - trailingTabs_, widget, name, closable, editable, extra);
}

// The new tab becomes currentPage_ but is not shown; switching to it is left to the owner. For the
// first page, the add tab moves from 0 to 1 and stays shown; a later setCurrentIndex(0) then finds
// index and currentPage_ equal, reports nothing and only enables the name field.
int UiPageHeader::insertPage(int index, QWidget* widget, const QString& name, bool closable, bool editable,
                             bool extra) {
    // A negative index would put the tab after the trailing tabs.
    index = std::clamp(index, 0, count() - trailingTabs_);
    notifyMode_ = Ignore;
    quietNameField(currentPage_);
    currentPage_ = insertTab(index, widget != nullptr ? widget : makePlaceholder(), QString());
    if (extra) {
        extraPageIndex_ = currentPage_;
    }
    QLineEdit* field = makeNameField(name);
    pageTabBar_->setPageTabButton(currentPage_, QTabBar::LeftSide, field);
    QWidget* closeButton = pageTabBar_->tabButton(currentPage_, QTabBar::RightSide);
    if (tabsClosable() && closeButton != nullptr) {
        closeButton->setEnabled(closable);
    }
    field->setEnabled(editable);
    field->setReadOnly(!editable);
    field->deselect();
    if (editable) {
        ++editablePages_;
        updateCloseButtons();
        updateAddTab();
    }
    notifyMode_ = SignalLeftPage;
    return currentPage_;
}

QWidget* UiPageHeader::makePlaceholder() const {
    auto* placeholder = new QWidget();
    placeholder->setStyleSheet(QLatin1String(kPlaceholderStyleSheet));
    placeholder->setSizePolicy(placeholderSizePolicy());
    return placeholder;
}

QLineEdit* UiPageHeader::makeNameField(const QString& name) {
    auto* field = new QLineEdit(name, this);
    auto* shadow = new QGraphicsDropShadowEffect(field);
    shadow->setOffset(1.0, 1.0);
    shadow->setColor(QColor(234, 234, 234, 255));
    field->setGraphicsEffect(shadow);
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setStyleSheet(QLatin1String(kNameFieldStyleSheet));
    field->setFocusPolicy(Qt::ClickFocus);
    field->setFrame(false);
    return field;
}

// Null for a tab without a name field, such as the add tab, and for an index out of range; callers
// test for it.
QLineEdit* UiPageHeader::nameField(int index) const {
    return qobject_cast<QLineEdit*>(pageTabBar_->tabButton(index, QTabBar::LeftSide));
}

void UiPageHeader::quietNameField(int index) const {
    if (QLineEdit* field = nameField(index)) {
        field->setEnabled(false);
        field->deselect();
    }
}

// Follow lets onCurrentChanged() move currentPage_ without a signal: with the extra page at 0 and
// tab 2 shown, removing it makes tab 1 current and currentPage_ becomes 1.
int UiPageHeader::removeExtraPage() {
    if (extraPageIndex_ == -1) {
        return -1;
    }
    const int index = extraPageIndex_;
    notifyMode_ = Follow;
    extraPageIndex_ = -1;
    removeTab(index);
    notifyMode_ = SignalLeftPage;
    return index;
}

QString UiPageHeader::pageName(int index) const {
    const QLineEdit* field = nameField(index);
    return field != nullptr ? field->text() : QString();
}

void UiPageHeader::setPageName(int index, const QString& text) {
    if (QLineEdit* field = nameField(index)) {
        field->setText(text);
    }
}

// The slots are cut off first, because clear() changes the current tab as it removes tabs, and
// reaching the add tab would emit addNewPage.
void UiPageHeader::clearPages() {
    disconnect(this, &QTabWidget::tabCloseRequested, this,
               qOverload<int>(&UiPageHeader::onTabCloseRequested));
    disconnect(this, &QTabWidget::currentChanged, this, &UiPageHeader::onCurrentChanged);
    clear();
}

void UiPageHeader::onTabCloseRequested(int index) {
    onTabCloseRequested(index, true);
}

// pageCloseRequested goes out while the tab still exists, so a receiver can read its name by
// index, but editablePages_ and currentPage_ already count it as gone.
void UiPageHeader::onTabCloseRequested(int index, bool sendChanged) {
    pageTabBar_->updateTabWidth(1);
    const int shownBefore = currentIndex();
    // Tabs to the right move down by one: with currentPage_ 2, closing tab 0 makes it 1, which
    // matches the shown tab after removeTab().
    if (index < currentPage_) {
        --currentPage_;
    }
    const QLineEdit* field = nameField(index);
    if (field != nullptr && !field->isReadOnly()) {
        --editablePages_;
    }
    const bool extra = index == extraPageIndex_;
    if (!extra) {
        emit pageCloseRequested(index);
    }
    notifyMode_ = Follow;
    if (extra) {
        extraPageIndex_ = -1;
    }
    removeTab(index);
    notifyMode_ = SignalLeftPage;
    updateCloseButtons();
    updateAddTab();
    // Follow kept the change of tab silent, so it is reported here; -1 because the page left no
    // longer exists.
    if (index == shownBefore && sendChanged) {
        emit pageChanged(-1);
    }
}

void UiPageHeader::onCurrentChanged(int index) {
    // The add tab acts as a button, not a page: currentPage_ stays, so the owner learns which page
    // was left.
    if (index == count() - trailingTabs_) {
        emit addNewPage(currentPage_, editablePages_);
        return;
    }
    if (index != currentPage_) {
        if (notifyMode_ == Ignore) {
            return;
        }
        if (notifyMode_ != Follow) {
            emit pageChanged(notifyMode_ == SignalLeftUnknown ? -1 : currentPage_);
            quietNameField(currentPage_);
        }
        currentPage_ = index;
    }
    QLineEdit* field = nameField(currentPage_);
    if (field != nullptr && !field->isReadOnly()) {
        field->setEnabled(true);
        field->deselect();
    }
}

// Only the first editable page is looked at: when one is left, it is that one and its button is
// disabled; a second page added behind it makes the count 2 and enables it again.
void UiPageHeader::updateCloseButtons() {
    if (trailingTabs_ == 0) {
        return;
    }
    for (int index = 0; index < count() - trailingTabs_; ++index) {
        const QLineEdit* field = nameField(index);
        if (field != nullptr && !field->isReadOnly()) {
            if (QWidget* closeButton = pageTabBar_->tabButton(index, QTabBar::RightSide)) {
                closeButton->setEnabled(editablePages_ != 1);
            }
            return;
        }
    }
}

// With a maximum of 4, the fourth editable page disables the tab and closing one enables it again.
void UiPageHeader::updateAddTab() {
    if (trailingTabs_ != 0) {
        setTabEnabled(count() - trailingTabs_, editablePages_ != maxPages_);
    }
}

void UiPageHeader::resizeEvent(QResizeEvent* event) {
    pageTabBar_->setBarWidth(width());
    pageTabBar_->resize(width(), pageTabBar_->height());
    QTabWidget::resizeEvent(event);
    emit pageResized();
}
