#pragma once

#include <QFont>
#include <QHash>
#include <QRgb>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

#include "D3DResult.h"
#include "D3DSurface.h"

class QImage;
class QPainter;
class QTextLayout;

namespace platform {

// The overlay text font: a font of a given pixel height, weight and family, drawn with QPainter on the back
// buffer. A text is laid out once and its layout kept, as the same text is drawn again with every picture; it
// is drawn exactly as QPainter::drawText draws it.
//
// Threads: pictures and their texts come from any thread (SDK callback threads, the wall's redraw thread, an
// export), and Qt's font engines belong to the thread that loaded them. So each thread draws with font
// objects and layouts of its own, made on its first drawing and released on that thread when it ends (or with
// the font). drawText and font may be called from any thread; one thread at a time draws with a font (its
// owner's drawing lock).
class D3DFont {
public:
    static std::unique_ptr<D3DFont> create(int pixelHeight, int weight, const QString& family);
    ~D3DFont();
    D3DFont(const D3DFont&) = delete;
    D3DFont& operator=(const D3DFont&) = delete;

    int averageCharWidth() const { return averageCharWidth_; }
    int height() const { return height_; }
    // The font, made for the calling thread.
    QFont font() const;
    enum class Clip { None, ToRect };

    // Left and top aligned at the rectangle's corner, lines split at "\n".
    D3DResult drawText(D3DSurface& target, const QString& text, const D3DRect& rect, QRgb colour,
                       Clip clip = Clip::None) const;

private:
    struct ThreadFont;
    class ThreadEnd;

    D3DFont(int pixelHeight, int weight, const QString& family);
    // The calling thread's font objects, made on first use.
    ThreadFont& threadFont() const;
    // The text's lines as QPainter::drawText places them left and top aligned; null for what it must lay out
    // itself (right to left, length variants).
    const QTextLayout* layoutFor(ThreadFont& own, const QString& text, const QPainter& painter,
                                 QImage& target) const;
    // Releases a thread's font objects in every font; called on that thread as it ends.
    static void forgetThread(quint64 thread);

    const QString family_;
    const int pixelHeight_;
    const int weight_;
    int averageCharWidth_ = 0;
    int height_ = 0;
    // One entry per thread that has drawn, by the thread's key (never reused); an entry is used only by its
    // own thread, so it is used without the lock once found.
    mutable std::mutex threadFontsMutex_;
    mutable std::map<quint64, std::unique_ptr<ThreadFont>> threadFonts_;
};

} // namespace platform
