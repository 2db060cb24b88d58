#pragma once

#include <QFrame>
#include <QUuid>

#include <memory>

namespace Ui {
class UiTwoWayAudioDialog;
}

// The content of the two-way audio panel: the talk's status text and a Close button that asks for the
// talk's end. GUI thread only.
class UiTwoWayAudioDialog : public QFrame {
    Q_OBJECT
public:
    // The recorder's answer while another client talks to it.
    static constexpr int kRecorderBusy = 4001503;

    explicit UiTwoWayAudioDialog(QWidget* parent = nullptr);
    ~UiTwoWayAudioDialog() override;

    void setRecorder(const QUuid& recorder, uint value);
    QString statusText() const;

signals:
    void cancelTwoWayAudio(QUuid recorder);

public slots:
    void setCurrentStatus(int code);
    void on_pushButton_clicked();

private:
    std::unique_ptr<Ui::UiTwoWayAudioDialog> ui_;
    QUuid recorder_;
    uint value_ = 0;
};
