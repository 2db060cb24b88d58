#pragma once

#include <QDateTime>
#include <QUuid>
#include <QWidget>

#include <memory>

namespace Ui {
class UiIntelligentSearchItem;
}

class QPixmap;

// One hit of the intelligent search in its panel: where it was found (recorder, camera and the searched
// view port), when, and its picture. A double click asks for the recording from that time. GUI thread only.
class UiIntelligentSearchItem : public QWidget {
    Q_OBJECT

public:
    explicit UiIntelligentSearchItem(QWidget* parent = nullptr);
    ~UiIntelligentSearchItem() override;

    void setInfoText(const QString& text);
    void setFindTime(const QDateTime& time);
    void setSnapshot(const QPixmap& picture);
    void setResultSource(const QUuid& recorder, int camera, int port);
    void getResultSource(QUuid* recorder, int* camera, int* port) const;
    QDateTime getFindTime() const { return findTime; }

signals:
    void dbClickSearchItem(UiIntelligentSearchItem* item);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::UiIntelligentSearchItem> form;
    QUuid recorder;
    int camera = -1;
    int port = -1;
    QDateTime findTime;
};
