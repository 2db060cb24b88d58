#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

// The POS text of one view port: the recent lines, at most 20, oldest first, of which the overlay shows the
// newest few. The shared IfPOSThread's tick drops the oldest line once lines have stopped arriving for more
// than 2 seconds and tells the window with posDataUpdate. The GUI thread and the POS frame deliverer add and
// read lines; the tick runs on the POS thread.
class IfPOSManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 20;
    static constexpr int kDefaultShownLines = 5;
    static constexpr qint64 kSilenceMs = 2000;

    IfPOSManager(QObject* parent, int windowIndex);
    ~IfPOSManager() override;

    void addPosData(const QString& line);
    // The newest lines, at most the shown-line count, oldest first and joined by "\n".
    QString getDisplayText() const;
    int getLineCount() const;
    // Counts of 0 or less are ignored.
    void setDisplayLineCount(int count);
    void clear();

signals:
    void posDataUpdate(int windowIndex);

public slots:
    void onPromotePOS();

private:
    const int windowIndex_;
    // Guards everything below; the GUI thread and the POS thread take it.
    mutable QMutex mutex_;
    QDateTime lastUpdate_;
    QStringList lines_;
    bool active_ = true;
    int shownLines_ = kDefaultShownLines;
};
