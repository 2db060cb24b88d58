/*
 * Loads a named answer file from the TIMELINE_ANSWERS directory into a zero-filled buffer of
 * SnapshotResult::kBufferSize bytes that the caller owns, or returns null when the file cannot be
 * opened.
 */
#pragma once

#include <QFile>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "interface/preview_playback/SnapshotResult.h"

// A slot-sized buffer holding one of the answers that answers.py writes.
inline std::unique_ptr<uint8_t[]> loadAnswer(const std::string& name) {
    auto buffer = std::make_unique<uint8_t[]>(SnapshotResult::kBufferSize);
    QFile file(QString::fromStdString(std::string(TIMELINE_ANSWERS) + "/" + name));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    std::memcpy(buffer.get(), bytes.constData(), static_cast<size_t>(bytes.size()));
    return buffer;
}
