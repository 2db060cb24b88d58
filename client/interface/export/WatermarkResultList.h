#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The watermark results of "DeviceList.txt": recorder and camera rows, each annotated by the "Watermark"
// lines that follow it. Lines are "<keyword> <value>", split at white space; "NVR" and "Camera" start a
// row, "Watermark" annotates the last row; other keywords, a leading blank and a line without a value are
// ignored. Keywords are case-sensitive. CR LF reads like LF.
class WatermarkResultList {
public:
    enum class Result { None, Passed, Failed };

    struct Row {
        QString text;
        Result result = Result::None;
    };

    // Bytes read beyond this are ignored.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    // Reads the file; a missing or unreadable file gives no rows.
    void readFile(const QString& path);
    void parse(const QByteArray& text);

    const QList<Row>& rows() const { return rows_; }
    // True once any result was not "success"; never turns back.
    bool anyFailed() const { return anyFailed_; }

private:
    void applyLine(const QString& line);

    QList<Row> rows_;
    bool anyFailed_ = false;
};
