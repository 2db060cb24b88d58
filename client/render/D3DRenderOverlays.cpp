// The renderer's overlays: the per-cell regions (zoom selection, search rectangle, zoom mini-map), the
// window-wide spare shapes, the fitted overlay text, and the drawing primitives they are made of.
#include "render/D3DRender.h"

#include <QPolygon>

#include <algorithm>

#include "D3DDevice.h"
#include "D3DPainter.h"
#include "D3DSurface.h"
#include "D3DTexture.h"
#include "render/D3DRenderRegions.h"
#include "render/DashedEdge.h"
#include "render/RenderTrace.h"

using platform::D3DPainter;
using platform::D3DRect;
using platform::D3DResult;
using rendertrace::code;
using rendertrace::sizeRect;
using rendertrace::trace;

namespace {

// Border width of the spare shapes, which carry none of their own; the cell regions take theirs
// from param5.
constexpr int kSpareThickness = 2;
// drawCrossLine reads entries 1 to 8 of its list: two handles, then a polygon and two flags for
// each arrow. Nine values are therefore the least it needs.
constexpr int kCrossLineValues = 9;
// Texels whose alpha is below this are not drawn.
constexpr int kAlphaReference = 8;

// The number holds alpha, red, green and blue, and fromRgba keeps the alpha. An unset value
// converts to 0, which is fully transparent black.
QColor colourOf(const QVariant& value) {
    return QColor::fromRgba(value.toUInt());
}

// A corner as the vertex takes it: an unsigned 32-bit number.
qint64 corner(int value) {
    // A negative value wraps to a very large one: -1 becomes 4294967295. The 64-bit result keeps
    // it positive, so fillRect clamps such a corner to the right or bottom edge, not to 0.
    return static_cast<qint64>(static_cast<uint32_t>(value));
}

QRect shifted(const QRect& rect, int dx, int dy) {
    return QRect(QPoint(rect.left() + dx, rect.top() + dy), QPoint(rect.right() + dx, rect.bottom() + dy));
}

QPolygonF shifted(const QPolygon& polygon, const QPoint& offset) {
    return QPolygonF(polygon.translated(offset));
}

} // namespace

// Stores the shape under the lock for drawSpareRegions to draw at a later composition. The index,
// 0 to 11, decides which shape is drawn and how its parameters are read; an index outside that
// range is traced and changes nothing.
void D3DRender::setRegionContent(int index, const VideoOverlayItem& item) {
    const std::lock_guard<std::mutex> guard(mutex_);
    if (index < 0 || index >= kSpareRegions) {
        trace("setRegionContent", QStringLiteral("in setRegionContent: (error)"));
        return;
    }
    spareOverlays_[index] = item;
}

void D3DRender::setRegionDrawing(bool on) {
    regionDrawing_ = on;
}

void D3DRender::setKeepsWholePictures(bool on) {
    keepsWholePictures_ = on;
}

// Cuts text to the lines and characters that fit the rectangle, without wrapping. With room for 4
// characters and 2 lines, "abcdef", "gh", "ij" on three lines becomes "abcd" and "gh", each
// followed by a newline.
QString D3DRender::fitTextToRect(const QString& text, const QRect& rect) const {
    const int halfWidth = halfCharWidth_;
    const int lineHeight = lineHeight_;
    // The count of half-width characters is rounded down to an even number: 215 pixels at 10 each
    // give 21, then 20. A character width or line height of zero gives 0 instead of a division by
    // zero, and the text comes back empty.
    const int characters = halfWidth > 0 ? (rect.right() - rect.left() + 1) / halfWidth / 2 * 2 : 0;
    const int lines = lineHeight > 0 ? (rect.bottom() - rect.top() + 1) / lineHeight : 0;
    if (characters <= 0 || lines <= 0 || text.isEmpty()) {
        return QString();
    }
    // The whole text is measured here, newlines included, and returned unchanged if it is no
    // longer than one line may be.
    if (text.size() <= characters) {
        return text;
    }
    QString fitted;
    const QStringList parts = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < qMin<qsizetype>(lines, parts.size()); ++i) {
        fitted += parts[i].left(characters) + QLatin1Char('\n');
    }
    return fitted;
}

// Fills the area between two corners given in either order, leaving out the right column and
// bottom row: x from 10 to 13 paints columns 10, 11 and 12. The other shapes rely on this
// half-open rule to meet without overlapping. It paints whatever backBuffer_ points to, which
// renderSnapshot exchanges for a picture of its own.
void D3DRender::fillRect(int x0, int y0, int x1, int y1, const QColor& colour) {
    const QSize size = backBuffer_->size();
    // Sorts the two ends and limits both to the picture, so an area wholly beyond an edge shrinks
    // to nothing and is skipped below.
    const auto span = [](qint64 first, qint64 second, int limit) {
        return std::make_pair(std::clamp<qint64>(std::min(first, second), 0, limit),
                              std::clamp<qint64>(std::max(first, second), 0, limit));
    };
    const auto [left, right] = span(corner(x0), corner(x1), size.width());
    const auto [top, bottom] = span(corner(y0), corner(y1), size.height());
    if (right > left && bottom > top) {
        D3DPainter::fillRect(*backBuffer_, QRect(int(left), int(top), int(right - left), int(bottom - top)),
                             colour.rgba());
    }
}

// Kind 0 is a plain fill that ignores thickness and border, kind 1 a border alone, and kind 2 a
// border with its inside filled; other kinds draw nothing.
void D3DRender::drawShape(int kind, int x0, int y0, int x1, int y1, const QColor& fill, int thickness,
                          const QColor& border) {
    if (kind == 0) {
        fillRect(x0, y0, x1, y1, fill);
        return;
    }
    if (kind != 1 && kind != 2) {
        return;
    }
    // The border lies inside the corners. From 0 to 100 with thickness 2, the top edge takes rows
    // 0 and 1, the bottom edge rows 98 and 99, and the fill of kind 2 the rows 2 to 97 between
    // them.
    fillRect(x0, y0, x1, y0 + thickness, border);
    fillRect(x0, y1 - thickness, x1, y1, border);
    fillRect(x0, y0, x0 + thickness, y1, border);
    fillRect(x1 - thickness, y0, x1, y1, border);
    if (kind == 2) {
        fillRect(x0 + thickness, y0 + thickness, x1 - thickness, y1 - thickness, fill);
    }
}

// QRect's right and bottom are its last column and row, which fillRect leaves out, so a 10 x 10
// rectangle at 0, 0 paints columns and rows 0 to 8.
void D3DRender::drawShape(int kind, const QRect& rect, const QColor& fill, int thickness, const QColor& border) {
    drawShape(kind, rect.left(), rect.top(), rect.right(), rect.bottom(), fill, thickness, border);
}

// Here the second corner belongs to the border, unlike in drawShape, hence the added ones: with y1
// at 50 and thickness 2 the lower edge covers rows 49 and 50. Each pair of opposite edges shares
// one list of dashes, so their gaps line up.
void D3DRender::drawDashedBorder(int x0, int y0, int x1, int y1, int thickness, const QColor& colour) {
    for (const auto& [first, end] : dashesAlongEdge(x0, x1 - x0 + 1)) {
        fillRect(first, y0, end, y0 + thickness, colour);
        fillRect(first, y1 + 1 - thickness, end, y1 + 1, colour);
    }
    for (const auto& [first, end] : dashesAlongEdge(y0, y1 - y0 + 1)) {
        fillRect(x0, first, x0 + thickness, end, colour);
        fillRect(x1 + 1 - thickness, first, x1 + 1, end, colour);
    }
}

// The strip is left open; a caller that wants a closed outline repeats the first point at the end,
// as drawArrow does.
void D3DRender::drawPolyline(const QPolygonF& points, const QColor& colour) {
    D3DPainter::drawLineStrip(*backBuffer_, points, colour.rgba());
}

void D3DRender::fillArrow(const QPolygonF& points, const QColor& colour) {
    // A fan of five triangles: the arrow has seven points.
    if (points.size() == 7) {
        D3DPainter::fillTriangleFan(*backBuffer_, points, colour.rgba());
    }
}

// Both corners are inside the drawn area, so a caller passes position plus size minus one for the
// second. Texels with an alpha under kAlphaReference leave the picture below visible.
void D3DRender::drawTexturedQuad(const platform::D3DTexture& texture, int x0, int y0, int x1, int y1) {
    const std::shared_ptr<platform::D3DSurface> image = texture.getSurfaceLevel(0);
    if (image) {
        D3DPainter::drawImage(*backBuffer_, *image, QRect(QPoint(x0, y0), QPoint(x1, y1)), kAlphaReference);
    }
}

// Draws the cell's regions over its picture: region 1 first, then either region 2 or the mini-map,
// which is never shown together with region 2. The cell indexes cellOverlays_ directly and must be
// in range.
void D3DRender::drawCellRegions(int cell, const QRect& rect) {
    const VideoOverlayItem& selection = cellOverlays_[cell][1];
    if (selection.visible) {
        // Both corners are pixel offsets from the cell's top-left corner; param3 is the fill,
        // param4 the border colour and param5 the border thickness.
        const QPoint first = selection.param1.toPoint();
        const QPoint second = selection.param2.toPoint();
        drawShape(2, rect.left() + first.x(), rect.top() + first.y(), rect.left() + second.x(),
                  rect.top() + second.y(), colourOf(selection.param3), selection.param5.toInt(),
                  colourOf(selection.param4));
    }
    const VideoOverlayItem& search = cellOverlays_[cell][2];
    if (search.visible) {
        const int width = rect.right() - rect.left() + 1;
        const int height = rect.bottom() - rect.top() + 1;
        // These corners are fractions of the cell, so they follow its size: 0.25 in a cell 400
        // pixels wide is 100 pixels from its left edge. The cast drops any part of a pixel.
        const QPointF first = search.param1.toPointF();
        const QPointF second = search.param2.toPointF();
        drawShape(2, rect.left() + static_cast<int>(width * first.x()), rect.top() + static_cast<int>(height * first.y()),
                  rect.left() + static_cast<int>(width * second.x()), rect.top() + static_cast<int>(height * second.y()),
                  colourOf(search.param3), search.param5.toInt(), colourOf(search.param4));
    } else {
        drawMiniMap(cell, rect);
    }
}

namespace {

// The mini-map's frame in the cell's bottom-right corner; its picture fills all but the frame's last row and
// column.
QRect miniMapFrame(const QRect& rect) {
    // A quarter of the cell in each direction, one pixel in from its right and bottom edges. A 400
    // x 300 cell at 0, 0 gives a 100 x 75 frame from 299, 224 to 398, 298.
    QRect area(0, 0, (rect.right() - rect.left() + 1) / 4, (rect.bottom() - rect.top() + 1) / 4);
    area.moveBottomRight(QPoint(rect.right() - 1, rect.bottom() - 1));
    return area;
}

// Shared by prepareMiniMap and drawMiniMap, so that a picture is prepared under the same
// conditions as the frame is drawn.
bool showsMiniMap(const VideoOverlayItem& map, const VideoOverlayItem& search, QSize drawSize,
                  bool zoomTexture) {
    return map.visible && !search.visible && drawSize.width() > 0 && drawSize.height() > 0 && zoomTexture;
}

} // namespace

// The whole zoomed picture scaled down for the mini-map, before the back buffer is taken.
void D3DRender::prepareMiniMap(int cell, const QRect& rect) {
    if (!showsMiniMap(cellOverlays_[cell][3], cellOverlays_[cell][2], cellDrawSizes_[cell],
                      digitalPtzSurface_ != nullptr)) {
        return;
    }
    const QRect area = miniMapFrame(rect);
    // One less each way than the frame, to match the target area in drawMiniMap, which ends at the
    // frame's right and bottom: 99 x 74 for a 100 x 75 frame.
    const QSize size(area.width() - 1, area.height() - 1);
    // A cell less than 8 pixels wide or high leaves no room for a picture.
    if (size.width() <= 0 || size.height() <= 0) {
        trace("drawMiniMap",
              QStringLiteral("drawMiniMap StretchRect failed: ") + code(platform::kD3DErrInvalidCall));
        return;
    }
    // The scaled picture is kept between compositions and made anew only when the size needed
    // changes.
    if (!miniMapPicture_ || miniMapPicture_->size() != size) {
        miniMapPicture_ =
            platform::D3DSurface::create(platform::D3DSurface::Format::Rgb32, size.width(), size.height());
        if (!miniMapPicture_) {
            return;
        }
    }
    // The cell's converted picture while no new one went to the zoom texture.
    const std::shared_ptr<platform::D3DSurface>& picture = cellPictures_[cell];
    // A converted picture is read whole; of the zoom surface only the part given by cellDrawSizes_
    // is read, as that is where the cell's image lies.
    const platform::D3DSurface& source = picture ? *picture : *digitalPtzSurface_;
    const D3DResult result = device_->stretchRect(
        source, sizeRect(picture ? picture->size() : cellDrawSizes_[cell]), *miniMapPicture_, sizeRect(size));
    if (result != platform::kD3DOk) {
        trace("drawMiniMap", QStringLiteral("drawMiniMap StretchRect failed: ") + code(result));
        // Dropping the picture after a failed copy keeps drawMiniMap from showing an old one; the
        // frame and mark are still drawn.
        miniMapPicture_.reset();
    }
}

// The whole zoomed picture small in the cell's bottom-right corner, with the zoomed part marked.
void D3DRender::drawMiniMap(int cell, const QRect& rect) {
    const VideoOverlayItem& map = cellOverlays_[cell][3];
    if (!showsMiniMap(map, cellOverlays_[cell][2], cellDrawSizes_[cell], digitalPtzSurface_ != nullptr)) {
        return;
    }
    const QRect area = miniMapFrame(rect);
    const int width = area.width();
    const int height = area.height();
    // A picture of another size does not belong to this frame and is left out, while the frame and
    // mark are drawn all the same.
    if (miniMapPicture_ && miniMapPicture_->width() == width - 1 && miniMapPicture_->height() == height - 1) {
        const D3DResult result =
            device_->stretchRect(*miniMapPicture_, sizeRect(miniMapPicture_->size()), *backBuffer_,
                                 D3DRect{area.left(), area.top(), area.right(), area.bottom()});
        if (result != platform::kD3DOk) {
            trace("drawMiniMap", QStringLiteral("drawMiniMap StretchRect failed: ") + code(result));
        }
    }
    const int thickness = map.param5.toInt();
    drawShape(1, area, QColor(), thickness, colourOf(map.param2));
    const VideoOverlayItem& zoom = cellOverlays_[cell][0];
    const QPointF origin = zoom.param1.toPointF();
    const QPointF extent = zoom.param2.toPointF();
    // Region 0 gives the zoomed part as fractions of the whole picture. In a 100 x 75 frame at
    // 299, 224, an origin of 0.25, 0.2 and an extent of 0.5, 0.4 give a 50 x 30 mark at 324, 239.
    const QRect mark(area.left() + static_cast<int>(width * origin.x()), area.top() + static_cast<int>(height * origin.y()),
                     static_cast<int>(width * extent.x()), static_cast<int>(height * extent.y()));
    drawShape(2, mark, colourOf(map.param3), thickness, colourOf(map.param4));
}

// The index alone selects the shape and the meaning of its parameters; positions are relative to
// the rectangle's top-left corner. Shapes are drawn in index order, so a later one covers an
// earlier one where they meet.
void D3DRender::drawSpareRegions(const QRect& rect) {
    for (int index = 0; index < kSpareRegions; ++index) {
        const VideoOverlayItem& item = spareOverlays_[index];
        if (!item.visible) {
            continue;
        }
        if (index == 0) {
            drawShadedArea(item, rect);
        } else if (index <= 5) {
            drawShape(2, shifted(item.param1.toRect(), rect.left(), rect.top()), colourOf(item.param2),
                      kSpareThickness, colourOf(item.param3));
        } else if (index <= 7) {
            // Items 6 and 7 hold four rectangles in one colour, so the colour comes first and
            // param2 to param5 are the areas.
            const QColor colour = colourOf(item.param1);
            for (const QVariant* area : {&item.param2, &item.param3, &item.param4, &item.param5}) {
                drawShape(2, shifted(area->toRect(), rect.left(), rect.top()), colour, kSpareThickness, colour);
            }
        } else if (index == 8) {
            drawFocusPoint(item, rect);
        } else if (index == 9) {
            const QRect area = shifted(item.param1.toRect(), rect.left(), rect.top());
            // The fill goes first, so that the dashes lie on top of it and its colour shows in the
            // gaps.
            drawShape(0, area, colourOf(item.param2), 0, QColor());
            drawDashedBorder(area.left(), area.top(), area.right(), area.bottom(), kSpareThickness,
                             colourOf(item.param3));
        } else if (!drawCrossLine(item, rect)) {
            return;
        }
    }
}

// The cell shaded outside the area, and the area framed.
void D3DRender::drawShadedArea(const VideoOverlayItem& item, const QRect& rect) {
    const QRect area = item.param1.toRect();
    const QColor shade = colourOf(item.param2);
    const int left = rect.left();
    const int top = rect.top();
    // Four bands surround the area: left and right at full height, the other two only between
    // them. Each starts where its neighbour stops, so with the area inside the cell no pixel is
    // shaded twice.
    fillRect(left, top, left + area.left(), rect.bottom(), shade);
    fillRect(left + area.left(), top, left + area.right(), top + area.top(), shade);
    fillRect(left + area.right(), top, rect.right(), rect.bottom(), shade);
    fillRect(left + area.left(), top + area.bottom(), left + area.right(), rect.bottom(), shade);
    drawShape(1, shifted(area, left, top), QColor(), kSpareThickness, colourOf(item.param3));
}

// Draws the marker at its own size; only the top-left corner of the item's rectangle is used. If
// the image cannot be loaded, nothing is drawn and the next composition tries again.
void D3DRender::drawFocusPoint(const VideoOverlayItem& item, const QRect& rect) {
    loadFocusPoint();
    if (!focusPointTexture_) {
        return;
    }
    const QPoint position = item.param1.toRect().topLeft() + rect.topLeft();
    drawTexturedQuad(*focusPointTexture_, position.x(), position.y(), position.x() + focusPointSize_.width() - 1,
                     position.y() + focusPointSize_.height() - 1);
}

// The line with its end handles and two direction arrows; false when its list is too short, which ends the
// spare shapes of this composition.
bool D3DRender::drawCrossLine(const VideoOverlayItem& item, const QRect& rect) {
    const QColor arrowColour = colourOf(item.param2);
    const QColor lineColour = colourOf(item.param3);
    // Drawn before the list is checked, so the line itself appears even when the handles and
    // arrows cannot.
    drawPolyline(shifted(item.param1.value<QPolygon>(), rect.topLeft()), lineColour);
    const QVariantList values = item.param4.toList();
    if (values.size() < kCrossLineValues) {
        return false;
    }
    for (int handle : {1, 2}) {
        drawShape(2, shifted(values[handle].toRect(), rect.left(), rect.top()), lineColour, kSpareThickness,
                  lineColour);
    }
    // Each arrow takes a polygon and two flags: the first flag fills it in the arrow colour, the
    // second in the line colour, and with neither it stays an outline.
    drawArrow(values[3], rect.topLeft(), values[4].toBool(), values[5].toBool(), arrowColour, lineColour);
    drawArrow(values[6], rect.topLeft(), values[7].toBool(), values[8].toBool(), arrowColour, lineColour);
    return true;
}

void D3DRender::drawArrow(const QVariant& polygon, const QPoint& offset, bool fillA, bool fillB,
                          const QColor& colourA, const QColor& colourB) {
    QPolygonF points = shifted(polygon.value<QPolygon>(), offset);
    if (points.isEmpty()) {
        return;
    }
    // The outline is a copy, closed by repeating the first point. The points themselves must stay
    // as they are, because fillArrow accepts exactly seven.
    QPolygonF outline = points;
    outline.append(points.first());
    drawPolyline(outline, colourB);
    // When both flags are set, the first one wins.
    if (fillA) {
        fillArrow(points, colourA);
    } else if (fillB) {
        fillArrow(points, colourB);
    }
}
