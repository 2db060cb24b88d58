#include "D3DFont.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QThread>

#include <atomic>
#include <cmath>
#include <set>

namespace platform {

namespace {

// More texts than a wall shows at once: the cache starts again.
constexpr qsizetype kMaxLayouts = 256;
constexpr QChar kLengthVariantSeparator(0x9c);

// drawText's own preparation without tab expansion: line feeds break lines, returns and tabs are spaces.
QString preparedText(const QString& text) {
    QString prepared = text;
    for (QChar& character : prepared) {
        if (character == u'\n') {
            character = QChar::LineSeparator;
        } else if (character == u'\r' || character == u'\t') {
            character = u' ';
        }
    }
    return prepared;
}

QFont fontOf(const QString& family, int pixelHeight, int weight) {
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(false);
    return font;
}

// The fonts that exist, so that an ending thread finds its font objects; never freed, as threads may end
// after the program's statics are gone.
struct LiveFonts {
    std::mutex mutex;
    std::set<D3DFont*> fonts;
};

LiveFonts& liveFonts() {
    static auto* live = new LiveFonts;
    return *live;
}

std::atomic<quint64> nextThreadKey{1};
// The GUI thread's key, released before the application object takes the thread's font caches with it.
std::atomic<quint64> guiThreadKey{0};

} // namespace

// The calling thread's own font objects for one font.
struct D3DFont::ThreadFont {
    QFont font;
    QHash<QString, std::shared_ptr<QTextLayout>> layouts;
};

// A thread's key, made on its first drawing. Qt drops a thread's font engines when the thread ends (a
// QThread's before its thread-local objects go, another thread's after), so the thread's font objects are
// released on the first of the two: QThread::finished, or this object's end. The GUI thread's go when the
// application object does.
class D3DFont::ThreadEnd {
public:
    ThreadEnd() : key_(nextThreadKey.fetch_add(1)) { watchThread(); }
    ~ThreadEnd() { D3DFont::forgetThread(key_); }
    ThreadEnd(const ThreadEnd&) = delete;
    ThreadEnd& operator=(const ThreadEnd&) = delete;

    quint64 key() const { return key_; }

private:
    static void forgetGuiThread() { D3DFont::forgetThread(guiThreadKey.exchange(0)); }

    // The connection's context is the application object: one in the ending thread would hold that thread's
    // data, and so the thread object, for ever.
    void watchThread() const {
        QThread* thread = QThread::currentThread();
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr || thread == nullptr) {
            return;
        }
        if (thread == application->thread()) {
            guiThreadKey = key_;
            qAddPostRoutine(&ThreadEnd::forgetGuiThread);
            return;
        }
        const quint64 key = key_;
        QObject::connect(
            thread, &QThread::finished, application, [key] { D3DFont::forgetThread(key); },
            Qt::DirectConnection);
    }

    const quint64 key_;
};

D3DFont::D3DFont(int pixelHeight, int weight, const QString& family)
    : family_(family), pixelHeight_(pixelHeight), weight_(weight) {
    const QFontMetrics metrics(fontOf(family_, pixelHeight_, weight_));
    averageCharWidth_ = metrics.averageCharWidth();
    height_ = metrics.height();
    LiveFonts& live = liveFonts();
    const std::lock_guard<std::mutex> guard(live.mutex);
    live.fonts.insert(this);
}

// Every thread still holding font objects here is alive, and no drawing runs (the owner's lock): their
// objects can go on this thread.
D3DFont::~D3DFont() {
    LiveFonts& live = liveFonts();
    const std::lock_guard<std::mutex> guard(live.mutex);
    live.fonts.erase(this);
    threadFonts_.clear();
}

std::unique_ptr<D3DFont> D3DFont::create(int pixelHeight, int weight, const QString& family) {
    if (pixelHeight <= 0) {
        return nullptr;
    }
    return std::unique_ptr<D3DFont>(new D3DFont(pixelHeight, weight, family));
}

QFont D3DFont::font() const {
    return fontOf(family_, pixelHeight_, weight_);
}

void D3DFont::forgetThread(quint64 thread) {
    if (thread == 0) {
        return;
    }
    LiveFonts& live = liveFonts();
    const std::lock_guard<std::mutex> guard(live.mutex);
    for (D3DFont* font : live.fonts) {
        std::unique_ptr<ThreadFont> released;
        {
            const std::lock_guard<std::mutex> own(font->threadFontsMutex_);
            const auto found = font->threadFonts_.find(thread);
            if (found == font->threadFonts_.end()) {
                continue;
            }
            released = std::move(found->second);
            font->threadFonts_.erase(found);
        }
    }
}

D3DFont::ThreadFont& D3DFont::threadFont() const {
    thread_local const ThreadEnd end;
    const std::lock_guard<std::mutex> guard(threadFontsMutex_);
    std::unique_ptr<ThreadFont>& own = threadFonts_[end.key()];
    if (!own) {
        own = std::make_unique<ThreadFont>(ThreadFont{font(), {}});
    }
    return *own;
}

D3DResult D3DFont::drawText(D3DSurface& target, const QString& text, const D3DRect& rect, QRgb colour,
                            Clip clip) const {
    if (target.format() != D3DSurface::Format::Rgb32) {
        return kD3DErrInvalidCall;
    }
    ThreadFont& own = threadFont();
    QPainter painter(&target.image());
    painter.setFont(own.font);
    painter.setPen(QColor::fromRgba(colour));
    const QRect area(rect.left, rect.top, qMax(rect.width(), 1), qMax(rect.height(), 1));
    if (clip == Clip::ToRect) {
        painter.setClipRect(area);
    }
    const QTextLayout* layout = layoutFor(own, text, painter, target.image());
    if (layout == nullptr) {
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        return kD3DOk;
    }
    for (int line = 0; line < layout->lineCount(); ++line) {
        layout->lineAt(line).draw(&painter, area.topLeft());
    }
    return kD3DOk;
}

const QTextLayout* D3DFont::layoutFor(ThreadFont& own, const QString& text, const QPainter& painter,
                                      QImage& target) const {
    if (text.isEmpty() || painter.layoutDirection() == Qt::RightToLeft || text.contains(kLengthVariantSeparator)) {
        return nullptr;
    }
    const auto found = own.layouts.constFind(text);
    if (found != own.layouts.constEnd()) {
        return found->get();
    }
    if (own.layouts.size() >= kMaxLayouts) {
        own.layouts.clear();
    }
    auto layout = std::make_shared<QTextLayout>(preparedText(text), painter.font(), &target);
    QTextOption option;
    option.setTextDirection(painter.layoutDirection());
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    // Lines on whole pixels, the font's leading between them, as drawText stacks them.
    const qreal leading = QFontMetricsF(painter.font()).leading();
    qreal height = -leading;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(0x01000000);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
    }
    layout->endLayout();
    return own.layouts.insert(text, std::move(layout))->get();
}

} // namespace platform
