/*
 * Turns the lines of a watermark report into display rows, top to bottom, so a result line belongs
 * to the nearest row line above it. Each parse starts from nothing, dropping the earlier rows and
 * the failure flag.
 */
#include "interface/export/WatermarkResultList.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "core/PldLog.h"

void WatermarkResultList::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Parsing nothing clears the rows of an earlier file.
        parse(QByteArray());
        return;
    }
    const QByteArray text = file.read(kMaxFileBytes);
    if (!file.atEnd()) {
        writePldLog(kWarningLevel, __FILE__, __LINE__, __func__, "%s: only the first %lld bytes are read",
                    qPrintable(path), static_cast<long long>(kMaxFileBytes));
    }
    parse(text);
}

void WatermarkResultList::parse(const QByteArray& text) {
    rows_.clear();
    anyFailed_ = false;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        applyLine(line);
    }
}

void WatermarkResultList::applyLine(const QString& line) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // A carriage return at the end only adds an empty third field: "Watermark success\r" still has
    // "success" as its value.
    const QStringList fields = line.split(blanks, Qt::KeepEmptyParts);
    if (fields.size() < 2) {
        return;
    }
    const QString& keyword = fields[0];
    const QString& value = fields[1];
    if (keyword == QLatin1String("NVR") || keyword == QLatin1String("Camera")) {
        rows_.append(Row{value, Result::None});
        return;
    }
    if (keyword != QLatin1String("Watermark") || rows_.isEmpty()) {
        return;
    }
    Row& last = rows_.last();
    // Two results after a row "A" can give "A : success : fail"; the last one sets the row's
    // result, while anyFailed_ keeps an earlier failure.
    last.text += QStringLiteral(" : ") + value;
    const bool passed = value == QLatin1String("success");
    last.result = passed ? Result::Passed : Result::Failed;
    anyFailed_ = anyFailed_ || !passed;
}
