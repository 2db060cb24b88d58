#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class UiOutputVideoClipProgressBar;
}

// The progress window of a clip export or a manual backup: the percentage in a bar and a label, Cancel that
// turns into OK at exactly 100 %, and closeProgressBar telling the owner whether the job was done. It holds
// no job state; the owner feeds it, shows it at the start of a job and hides it on closeProgressBar. Escape
// never closes it. GUI thread only.
class UiOutputVideoClipProgressBar : public QDialog {
    Q_OBJECT

public:
    explicit UiOutputVideoClipProgressBar(QWidget* parent = nullptr);
    ~UiOutputVideoClipProgressBar() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // True when the button was pressed at 100 %.
    void closeProgressBar(bool finished);

public slots:
    void setProgress(int value);
    void resetProgress();
    void setText(QString text);
    void on_cancelButton_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showProgressText();

    Ui::UiOutputVideoClipProgressBar* ui;
    int progress = 0;
    // The button reads "OK": from a report of exactly 100 until the next reset.
    bool okShown = false;
};
