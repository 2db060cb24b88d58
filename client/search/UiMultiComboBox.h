#pragma once

#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QVariant>

#include <memory>

class QFrame;
class QListWidget;
class QListWidgetItem;
class QStyleOptionComboBox;

// A combo box whose drop-down is a list of entries the operator ticks on and off (or, in single-choice mode,
// picks one of); the box paints the ticked entries joined into one caption. The entries live in a list inside
// a parentless pop-up window of the box's own, which the box owns; the base's item list stays empty. GUI
// thread only.
class UiMultiComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit UiMultiComboBox(QWidget* parent = nullptr);
    ~UiMultiComboBox() override;

    // Before entries are added: entries already there keep their icon and flags.
    void setMultiSelection(bool multiSelection);
    void setPopupHeight(int height);
    // A true value starts the entry ticked.
    void addItem(const QString& text, const QVariant& value);
    int count() const;
    // Invalid for an index not below count().
    QVariant itemData(int index) const;
    bool isItemChecked(int index) const;
    // Leaves the icon as it is; nothing for an index not below count().
    void setItemChecked(int index, bool checked);
    void setText(const QString& caption);
    const QString& text() const { return caption_; }
    // The entry picked last in single-choice mode, -1 for none.
    int currentIndex() const { return currentIndex_; }
    // Rebuilds the caption from the tick states.
    void updateSelection();

    void showPopup() override;
    void hidePopup() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void itemChanged();
    void menuHide();
    void buttonPressed();

public slots:
    // With an entry: the operator's click on it; with null: only the caption is rebuilt.
    void scanItemSelect(QListWidgetItem* clicked);
    void initStyleOption(QStyleOptionComboBox* option) const override;
    void clear();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Applies a click to the entry at `index`, which was `ticked`; whether the caption shows it then.
    bool takeClick(int index, bool ticked);
    void appendToCaption(QString& caption, const QString& entry) const;

    int popupHeight_ = 200;
    QString caption_;
    std::unique_ptr<QFrame> popup_;
    // Owned by the pop-up.
    QListWidget* list_ = nullptr;
    bool multiSelection_ = true;
    bool popupClosed_ = true;
    int currentIndex_ = -1;
    QIcon currentIcon_;
    QPixmap tickedPicture_;
    QPixmap untickedPicture_;
};
