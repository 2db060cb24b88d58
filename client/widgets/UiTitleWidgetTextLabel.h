#pragma once

#include <QLabel>
#include <QString>

// White title text with a black outline, drawn in place of the label's own text. GUI thread only.
class UiTitleWidgetTextLabel : public QLabel {
    Q_OBJECT
public:
    UiTitleWidgetTextLabel(QWidget* parent, const QString& text);

    void setText(const QString& text);
    QString text() const { return text_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintOutlinedText();

    QString text_;
};
