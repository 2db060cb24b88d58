/*
 * Shows entries in a list inside a separate pop-up window and paints the chosen ones as one
 * caption. A click on the list reaches scanItemSelect, which walks the entries, lets takeClick
 * toggle or pick the clicked one and rebuilds caption_ for paintEvent. The tick state lives in
 * each entry's Qt::UserRole data; the icon is set apart from it. Presses on the box open and close
 * the pop-up in turn, remembered in popupClosed_.
 */
#include "search/UiMultiComboBox.h"

#include <QEvent>
#include <QFrame>
#include <QListWidget>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

constexpr int kPopupPointSize = 9;
constexpr int kCaptionMargin = 40;
constexpr int kTextMinimumMargin = 30;
constexpr int kIconSize = 16;
const char* const kSeparator = " | ";
const char* const kCut = ".....";

// Takes out the bar of a trailing " | " (its spaces stay).
void removeSecondLast(QString& caption) {
    if (caption.size() >= 2) {
        caption.remove(caption.size() - 2, 1);
    }
}

} // namespace

UiMultiComboBox::UiMultiComboBox(QWidget* parent)
    : QComboBox(parent), popup_(std::make_unique<QFrame>(nullptr, Qt::Popup)), list_(new QListWidget) {
    QFont font = popup_->font();
    font.setPointSize(kPopupPointSize);
    popup_->setFont(font);
    auto* layout = new QVBoxLayout(popup_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the list to the pop-up's layout also makes the pop-up its parent, which deletes it
    // later.
    layout->addWidget(list_);
    list_->clearSelection();
    popup_->installEventFilter(this);
    tickedPicture_.load("./images/SelectIcon/2-up.png");
    untickedPicture_.load("./images/SelectIcon/1-up.png");
    connect(list_, &QListWidget::itemClicked, this, &UiMultiComboBox::scanItemSelect);
}

UiMultiComboBox::~UiMultiComboBox() {
    disconnect(list_, nullptr, this, nullptr);
    // Destroying the pop-up can hide it; with the filter gone that no longer emits menuHide from a
    // box being torn down.
    popup_->removeEventFilter(this);
}

void UiMultiComboBox::setMultiSelection(bool multiSelection) {
    multiSelection_ = multiSelection;
}

void UiMultiComboBox::setPopupHeight(int height) {
    popupHeight_ = height;
}

void UiMultiComboBox::addItem(const QString& text, const QVariant& value) {
    auto* item = new QListWidgetItem(text, list_);
    if (multiSelection_) {
        item->setIcon(value.toBool() ? tickedPicture_ : untickedPicture_);
    } else {
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    item->setData(Qt::UserRole, value);
}

int UiMultiComboBox::count() const {
    return list_->count();
}

QVariant UiMultiComboBox::itemData(int index) const {
    if (index < 0 || index >= count()) {
        return QVariant();
    }
    return list_->item(index)->data(Qt::UserRole);
}

bool UiMultiComboBox::isItemChecked(int index) const {
    return itemData(index).toBool();
}

void UiMultiComboBox::setItemChecked(int index, bool checked) {
    if (index < 0 || index >= count()) {
        return;
    }
    list_->item(index)->setData(Qt::UserRole, checked);
}

void UiMultiComboBox::setText(const QString& caption) {
    caption_ = caption;
    // A text 60 pixels wide asks for a box at least 90 wide; clear() leaves this minimum in place.
    setMinimumWidth(fontMetrics().horizontalAdvance(caption) + kTextMinimumMargin);
    updateGeometry();
    repaint();
}

void UiMultiComboBox::updateSelection() {
    scanItemSelect(nullptr);
}

void UiMultiComboBox::showPopup() {
    if (!popupClosed_) {
        popup_->hide();
        return;
    }
    // The pop-up is a window of its own, so the box's lower left corner is mapped to screen
    // coordinates.
    popup_->setGeometry(QRect(mapToGlobal(QPoint(0, height() + 1)), QSize(width() + 1, popupHeight_)));
    popup_->raise();
    popup_->show();
}

void UiMultiComboBox::hidePopup() {
    if (popup_->isVisible()) {
        popup_->hide();
    }
}

bool UiMultiComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide) {
        emit menuHide();
    }
    return QObject::eventFilter(watched, event);
}

void UiMultiComboBox::scanItemSelect(QListWidgetItem* clicked) {
    // The click's text is taken first: a receiver of currentIndexChanged may refill the list.
    const bool click = clicked != nullptr;
    const QString clickedText = click ? clicked->text() : QString();
    QString caption;
    for (int index = 0; index < count(); ++index) {
        const QString entry = list_->item(index)->text();
        bool shown = multiSelection_ && isItemChecked(index);
        // Entries are matched by text, so entries that share the clicked text take the click
        // together.
        if (click && entry == clickedText) {
            shown = takeClick(index, shown);
        }
        if (shown) {
            appendToCaption(caption, entry);
        }
    }
    if (caption.isEmpty()) {
        caption = tr("Select");
    } else {
        // With A and C ticked the loop leaves "A | C | ", which becomes "A | C" and two spaces.
        removeSecondLast(caption);
    }
    caption_ = caption;
    repaint();
}

bool UiMultiComboBox::takeClick(int index, bool ticked) {
    if (!multiSelection_) {
        popupClosed_ = true;
        // Set before the signal, so that a receiver calling currentIndex() reads the new pick.
        currentIndex_ = index;
        emit currentIndexChanged(index);
        hidePopup();
        return true;
    }
    ticked = !ticked;
    setItemChecked(index, ticked);
    // The entry's own icon, so that entries of equal text each show their state.
    list_->item(index)->setIcon(ticked ? tickedPicture_ : untickedPicture_);
    popupClosed_ = false;
    return ticked;
}

void UiMultiComboBox::appendToCaption(QString& caption, const QString& entry) const {
    const QString joined = caption + entry + kSeparator;
    // Separator included, the caption must measure less than the inner width minus 40: under 160
    // pixels where the inside is 200 wide.
    if (fontMetrics().horizontalAdvance(joined) < contentsRect().width() - kCaptionMargin) {
        caption = joined;
        return;
    }
    removeSecondLast(caption);
    caption += kCut;
}

void UiMultiComboBox::initStyleOption(QStyleOptionComboBox* option) const {
    // Fills in only the general widget state; paintEvent adds caption and icon itself, because the
    // base would take them from its own empty item list.
    option->initFrom(this);
}

void UiMultiComboBox::clear() {
    currentIndex_ = -1;
    caption_ = tr("Select");
    popupClosed_ = true;
    list_->clear();
}

void UiMultiComboBox::mousePressEvent(QMouseEvent* /*event*/) {
    showPopup();
    emit buttonPressed();
    // Flipped after showPopup has read it: the first press finds true, opens and leaves false; the
    // second finds false, hides and leaves true.
    popupClosed_ = !popupClosed_;
}

// The base's release handling is left out along with its press handling.
void UiMultiComboBox::mouseReleaseEvent(QMouseEvent* /*event*/) {}

void UiMultiComboBox::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = caption_;
    option.currentIcon = currentIcon_;
    option.iconSize = QSize(kIconSize, kIconSize);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
