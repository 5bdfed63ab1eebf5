/*
 * Draws an equaliser graph: a logarithmic frequency axis, a dB grid, the response curve computed
 * through the eq_resp functions, and draggable squares for the low cut, each peak band and the
 * high cut. The constructor allocates per-band arrays in m_para and hands the caller a pointer to
 * that struct. resizeEvent runs updateView, which computes every mapping, grid line and square and
 * then sets m_ready; painting, dragging and curve updates do nothing until then. A press picks a
 * square, each move writes frequency and gain into m_para through the square's pointers and
 * redraws the curve, and the release emits the change.
 */
#include "views/common/eq/eqpic.h"

#include "core/cglobaldata.h"
#include "views/common/eq/eqresponse.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QResizeEvent>
#include <cmath>

namespace {

// Squares are 14 px; a value maps to a square's top-left corner by subtracting half the size, so
// the square's centre sits on the value.
const int kBlockHalf = 7;
const int kBlockSize = 14;

QColor minorColour() { return QColor(60, 40, 0); }
QColor majorColour() { return QColor(125, 85, 0); }
QColor accentColour() { return QColor(255, 170, 0); }

} // namespace

// A negative band count is taken as 0. The arrays are zero-filled, and para is pointed at the
// widget's own struct, which lives as long as the widget.
EQPic::EQPic(t_eq_para *&para, int bands, QWidget *parent)
    : QWidget(parent)
    , m_bands(bands > 0 ? bands : 0)
{
    m_gridHz = {20,   30,   40,   50,   60,   70,   80,   90,   100,  200,  300,   400,   500,   600,
                700,  800,  900,  1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000};
    // The first entry of each label list is the axis unit; the counts of 10 and 15 match the label
    // loops in paintEvent.
    const char *db[10] = {"dB", "20", "15", "10", "5", "0", "-5", "-10", "-15", "-20"};
    for (int i = 0; i < 10; ++i)
        m_dbLabels[i] = QString::fromLatin1(db[i]);
    const char *hz[15] = {"HZ",  "20", "30", "40", "70", "100", "200", "400",
                          "700", "1K", "2K", "4K", "7K", "10K", "20K"};
    for (int i = 0; i < 15; ++i)
        m_hzLabels[i] = QString::fromLatin1(hz[i]);

    m_para.q = new uint8_t[m_bands]();
    m_para.db = new int8_t[m_bands]();
    m_para.hz = new uint16_t[m_bands]();
    para = &m_para;
}

EQPic::~EQPic()
{
    eq_resp_deinit(m_resp);
    delete[] m_para.q;
    delete[] m_para.db;
    delete[] m_para.hz;
}

// Returns ln(hz / 10) / ln(step). With step = 2400^(1/plotWidth) this is plotWidth * ln(hz / 10) /
// ln(2400), so 10 Hz maps to 0 and 24000 Hz to plotWidth. With plotWidth 600, 1000 Hz gives 600 *
// 4.605 / 7.783, about 355. Returns 0 while no plot is laid out.
int EQPic::getPxByHz(double hz) const
{
    if (m_lnStep <= 0.0f)
        return 0;
    const float lnF = static_cast<float>(std::log(static_cast<double>(static_cast<float>(hz))));
    const float ln10 = static_cast<float>(std::log(10.0));
    double px = static_cast<double>((lnF - ln10) / m_lnStep);
    // Frequencies of 0 give -inf; keep the value in int range, far off the plot.
    if (!std::isfinite(px))
        px = px < 0 ? -1e6 : 1e6;
    px = qBound(-1e6, px, 1e6);
    return static_cast<int>(px);
}

// The inverse mapping: with plotWidth 600, px 355 gives about 1000 Hz. The result is clamped to
// the uint16_t range.
uint16_t EQPic::getHzByPx(int px) const
{
    const float f = 10.0f * static_cast<float>(std::pow(static_cast<double>(m_step), static_cast<double>(px)));
    return static_cast<uint16_t>(static_cast<int>(qBound(0.0f, f, 65535.0f)));
}

int EQPic::HzToX(double hz) const { return m_plotRect.left() + getPxByHz(hz) - kBlockHalf; }

int EQPic::plotBottom() const { return m_plotRect.top() + m_rows * m_rowHeight - 1; }

int EQPic::centreY() const { return (m_plotRect.top() + plotBottom()) / 2; }

int EQPic::dbToY(double db) const
{
    // Positive gain moves up, by m_dbScale pixels per dB from the plot's middle row; the result is
    // a square's top edge.
    const double y = centreY() - kBlockHalf - db * m_dbScale;
    return static_cast<int>(qBound(-1e6, y, 1e6));
}

void EQPic::resizeEvent(QResizeEvent *event)
{
    m_width = width();
    m_height = height();
    updateView();
    QWidget::resizeEvent(event);
}

// After this reset, getPxByHz returns 0 and getHzByPx returns 10 for px 0, and nothing is drawn
// because m_ready is false.
void EQPic::clearGeometry()
{
    m_ready = false;
    m_majorHLines.clear();
    m_rightTicks.clear();
    m_minorHLines.clear();
    m_majorVLines.clear();
    m_minorVLines.clear();
    m_bottomTicks.clear();
    m_curve.clear();
    m_blocks.clear();
    m_plotWidth = 0;
    m_rowHeight = 0;
    m_dbScale = 0.0;
    m_lnStep = 0.0f;
    m_step = 1.0f;
}

void EQPic::updateView()
{
    const int m = m_margin;
    const int left = m_margin + m_axisLeft;
    const int top = left;
    // The height left after three margins and the bottom space is split over m_rows - 1 steps. The
    // plot starts at the same offset horizontally and vertically.
    const int rowHeight = (m_height - 3 * m - m_bottomSpace) / (m_rows - 1);
    const int plotWidth = m_width - m_rightSpace;
    if (m_width < kMinWidth || m_height < kMinHeight || rowHeight < 1 || plotWidth < 1) {
        // Too small for a plot: the mappings would divide by zero. A drag in
        // progress has already written its values, so report them.
        if (m_dragging)
            finishDrag();
        clearGeometry();
        update();
        return;
    }

    m_rowHeight = rowHeight;
    m_plotWidth = plotWidth;
    // m_step is the frequency ratio per pixel that spreads a 2400:1 range over the plot width.
    m_step = static_cast<float>(std::pow(2400.0, static_cast<double>(1.0f / static_cast<float>(plotWidth))));
    m_lnStep = static_cast<float>(std::log(static_cast<double>(m_step)));

    // A is five rows: major lines lie every A, and the fifth one is left out of the list.
    const int A = 5 * m_rowHeight;
    m_frameRect = QRect(QPoint(m, m), QPoint(m_width - 1, m_height - 1));
    m_plotRect = QRect(left, top, plotWidth, m_rows * m_rowHeight);
    const int right = left + plotWidth - 1;
    const int bottom = plotBottom();

    const int zeroY = top + (m_rows / 2) * m_rowHeight;
    m_zeroLine = QLine(left, zeroY, right, zeroY);

    m_majorHLines.clear();
    for (int k = 1; k <= 9; ++k)
        if (k != 5)
            m_majorHLines.append(QLine(left, top + k * A, right, top + k * A));
    m_minorHLines.clear();
    // Minor lines are skipped on every fifth row, where the major lines lie.
    for (int i = 1; i < m_rows; ++i)
        if (i % 5 != 0)
            m_minorHLines.append(QLine(left, top + i * m_rowHeight, right, top + i * m_rowHeight));
    m_rightTicks.clear();
    for (int i = 0; i <= m_rows; ++i) {
        const int y = top + i * m_rowHeight;
        m_rightTicks.append(QLine(right, y, right + (i % 5 == 0 ? 15 : 6), y));
    }
    for (int k = 0; k < 10; ++k)
        m_dbLabelPos[k] = QPoint(right + 21, top + 3 + k * A);

    m_majorVLines.clear();
    m_minorVLines.clear();
    m_bottomTicks.clear();
    // Label slot 0 holds the axis unit at the plot's left edge; the 14 labelled frequencies fill
    // slots 1 to 14, and the label < 15 check keeps writes inside the array.
    m_hzLabelPos[0] = QPoint(left, bottom + 30);
    int label = 1;
    for (int f : m_gridHz) {
        const int x = left + getPxByHz(f);
        const bool major = f == 30 || f == 100 || f == 1000 || f == 10000;
        (major ? m_majorVLines : m_minorVLines).append(QLine(x, top, x, bottom));
        m_bottomTicks.append(QLine(x, bottom, x, bottom + (major ? 15 : 6)));
        const bool labelled = f == 20 || f == 30 || f == 40 || f == 70 || f == 100 || f == 200 || f == 400
                              || f == 700 || f == 1000 || f == 2000 || f == 4000 || f == 7000 || f == 10000
                              || f == 20000;
        if (labelled && label < 15)
            m_hzLabelPos[label++] = QPoint(x, bottom + 30);
    }

    // m_dbScale is the pixel span between the first and ninth major lines (8 * A) over the dB
    // range. With rowHeight 8, A is 40, giving 320 px; a 40 dB range would then give 8 px per dB.
    m_dbScale = static_cast<double>((top + 9 * A) - (top + A)) / (m_maxDb - m_minDb);

    const int zeroCorner = zeroY - kBlockHalf;
    m_blocks.clear();
    // Block indexes run 0 for the low cut, 1 to m_bands for the peaks and m_bands + 1 for the high
    // cut; finishDrag picks its signal by this index. The cut squares move only sideways, on the
    // zero line.
    DragBlock lc;
    lc.label = QStringLiteral("LC");
    lc.index = 0;
    lc.hz = &m_para.lcHz;
    // The low limit of 19 lies under the 20 Hz threshold in setEQLine, so dragging the low cut to
    // its left end switches it off.
    lc.minHz = 19;
    lc.maxHz = 200;
    lc.xMin = HzToX(19);
    lc.xMax = HzToX(200);
    lc.yMin = lc.yMax = zeroCorner;
    m_blocks.append(lc);
    for (int i = 1; i <= m_bands; ++i) {
        DragBlock b;
        b.label = QString::number(i);
        b.index = i;
        b.hz = &m_para.hz[i - 1];
        b.db = &m_para.db[i - 1];
        b.hasDb = true;
        b.minHz = 20;
        b.maxHz = 20000;
        b.xMin = HzToX(20);
        b.xMax = HzToX(20000);
        // A band's square travels vertically between the first and ninth major grid lines.
        b.yMin = top + A - kBlockHalf;
        b.yMax = top + 9 * A - kBlockHalf;
        m_blocks.append(b);
    }
    DragBlock hc;
    hc.label = QStringLiteral("HC");
    hc.index = m_bands + 1;
    hc.hz = &m_para.hcHz;
    hc.minHz = 4000;
    hc.maxHz = 20001;  // one above the range: switches the high cut off
    hc.xMin = HzToX(4000);
    hc.xMax = HzToX(20000);
    hc.yMin = hc.yMax = zeroCorner;
    m_blocks.append(hc);
    for (DragBlock &b : m_blocks)
        initDragBlock(b);

    setEqPoint();
    // m_ready must be set before setEQLine, which does nothing until it is.
    m_ready = true;
    setEQLine();
    update();
}

void EQPic::initDragBlock(DragBlock &block)
{
    // Values outside a square's travel are clamped, so the square is still drawn at the nearest
    // end.
    const int x = qBound(block.xMin, HzToX(*block.hz), block.xMax);
    const double gain = block.hasDb ? *block.db : 0;
    const int y = qBound(block.yMin, dbToY(gain), block.yMax);
    block.rect = QRect(x, y, kBlockSize, kBlockSize);
}

void EQPic::updateAllDragBlock()
{
    // The cut blocks have yMin == yMax on the zero line, so placing them by a
    // gain of 0 puts them on yMin as well.
    for (DragBlock &b : m_blocks)
        initDragBlock(b);
    update();
}

void EQPic::setEqPoint()
{
    m_curve.clear();
    m_curve.reserve(m_plotWidth);
    // One point per pixel column, all parked on the top edge, which paintEvent leaves out until
    // setEQLine sets their heights.
    for (int k = 0; k < m_plotWidth; ++k)
        m_curve.append(QPoint(m_plotRect.left() + k, m_plotRect.top()));
}

void EQPic::ensureResponse()
{
    // The response object is rebuilt only when none exists or the plot width changed. m_respParams
    // is cleared first so it never points into a freed object.
    if (m_resp && m_respPoints == m_plotWidth)
        return;
    eq_resp_deinit(m_resp);
    m_respParams = nullptr;
    m_resp = eq_resp_init(m_bands, m_plotWidth, m_sampleRate);
    m_respPoints = m_resp ? m_plotWidth : 0;
    if (m_resp)
        eq_response_ctrl(m_resp, EQ_RESP_GET_PARAMS, reinterpret_cast<uintptr_t>(&m_respParams));
}

void EQPic::setEQLine()
{
    if (!m_ready)
        return;
    ensureResponse();
    const int top = m_plotRect.top();
    const int bottom = plotBottom();
    if (!m_resp || !m_respParams) {
        for (QPoint &p : m_curve)
            p.setY(top);  // on the edge: not drawn
        return;
    }
    EqRespParams *p = m_respParams;
    const int n = m_bands;
    // There are m_bands + 4 enable slots: slot 0 is the low cut and slot n + 3 the high cut. The
    // shelves are set flat here, at 20 Hz and 20000 Hz with gain 0.
    for (int j = 0; j < n + 4; ++j)
        p->enable[j] = 1;
    p->lsHz = 20;
    p->lsGain = 0;
    p->hsHz = 20000;
    p->hsGain = 0;
    p->hcHz = m_para.hcHz;
    p->lcHz = m_para.lcHz;
    if (m_para.hcHz > 20000)
        p->enable[n + 3] = 0;
    if (m_para.lcHz < 20)
        p->enable[0] = 0;
    for (int i = 0; i < n; ++i) {
        p->hz[i] = m_para.hz[i];
        p->q[i] = m_para.q[i];
        // The gain is passed to the response code times ten: -6 dB becomes -60.
        p->gain[i] = static_cast<int16_t>(m_para.db[i] * 10);
    }
    eq_response_ctrl(m_resp, EQ_RESP_UPDATE_COEFFS, 0);
    eq_resp_process(m_resp);
    float *response = nullptr;
    eq_response_ctrl(m_resp, EQ_RESP_GET_RESPONSE, reinterpret_cast<uintptr_t>(&response));
    const int centre = centreY();
    // Bounded by both the curve and the response length, in case they differ.
    for (int k = 0; k < m_curve.size() && k < m_respPoints; ++k) {
        const double y = centre - static_cast<double>(response[k]) * m_dbScale;
        // Points off the plot, or without a value, are left out of the line.
        if (!std::isfinite(y))
            m_curve[k].setY(top);
        else
            m_curve[k].setY(static_cast<int>(qBound<double>(top - 1, y, bottom + 1)));
    }
}

// For use after the caller has written parameters straight into the struct it got from the
// constructor.
void EQPic::setEQ()
{
    if (!m_ready)
        return;
    setEQLine();
    updateAllDragBlock();
    update();
}

// Filter numbers: 0 low cut, 1 low shelf, 2 to n + 1 the bands, n + 2 high shelf, n + 3 high cut;
// any other number is ignored. Values are stored even before the plot exists, and setEQLine does
// not read the shelf values.
void EQPic::setHzDb(uint16_t hz, int8_t db, int filter)
{
    const int n = m_bands;
    if (filter == 0) {
        m_para.lcHz = hz;
    } else if (filter == 1) {
        m_para.lsHz = hz;
        m_para.lsDb = db;
    } else if (filter >= 2 && filter <= n + 1) {
        m_para.hz[filter - 2] = hz;
        m_para.db[filter - 2] = db;
    } else if (filter == n + 2) {
        m_para.hsHz = hz;
        m_para.hsDb = db;
    } else if (filter == n + 3) {
        m_para.hcHz = hz;
    } else {
        return;
    }
    if (!m_ready)
        return;
    setEQLine();
    updateAllDragBlock();
}

// corner is the square's intended top-left; it is clamped to the square's travel before frequency
// and gain are read back from it. The frequency stays within the square's minHz and maxHz, and the
// gain within m_minDb and m_maxDb.
void EQPic::setCoord(const QPoint &corner)
{
    DragBlock &b = m_blocks[m_dragIndex];
    const int x = qBound(b.xMin, corner.x(), b.xMax);
    const int y = qBound(b.yMin, corner.y(), b.yMax);
    b.rect.moveTo(x, y);
    *b.hz = static_cast<uint16_t>(qBound<int>(b.minHz, getHzByPx(x - m_plotRect.left() + 9), b.maxHz));
    if (b.hasDb) {
        const double g = (centreY() - y - 6) / m_dbScale;
        const int8_t db = static_cast<int8_t>(static_cast<int>(qBound(-128.0, g, 127.0)));
        *b.db = static_cast<int8_t>(qBound<int>(m_minDb, db, m_maxDb));
    }
}

void EQPic::changeView(const QPoint &corner)
{
    setCoord(corner);
    setEQLine();
    update();
}

// The drag state is cleared and the square copied before any signal, so a handler that rebuilds
// the squares through updateView neither finds a drag still running nor leaves the copy pointing
// at a freed square. A peak's index is shifted to count from 0.
void EQPic::finishDrag()
{
    m_dragging = false;
    const int i = m_dragIndex;
    m_dragIndex = -1;
    if (i < 0 || i >= m_blocks.size())
        return;
    const DragBlock b = m_blocks.at(i);
    if (b.index == 0)
        emit lcChange(*b.hz);
    else if (b.index == m_bands + 1)
        emit hcChange(*b.hz);
    else
        emit peakChange(*b.hz, *b.db, b.index - 1);
}

void EQPic::mousePressEvent(QMouseEvent *event)
{
    if (!m_ready || m_dragging)
        return;
    const QPoint pos = event->position().toPoint();
    // The first square in list order that contains the point wins. The offset keeps the grab point
    // under the pointer, so the square does not jump.
    for (int i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks.at(i).rect.contains(pos)) {
            m_dragIndex = i;
            m_dragOffset = pos - m_blocks.at(i).rect.topLeft();
            m_dragging = true;
            // Qt's implicit grab on press keeps moves and the release coming
            // here; an explicit grab could outlive a lost release.
            return;
        }
    }
}

void EQPic::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !m_ready || m_dragIndex < 0 || m_dragIndex >= m_blocks.size())
        return;
    // Subtracting the grab offset turns the pointer position back into the square's top-left
    // corner.
    changeView(event->position().toPoint() - m_dragOffset);
}

void EQPic::mouseReleaseEvent(QMouseEvent *)
{
    if (m_dragging)
        finishDrag();
}

void EQPic::drawHLLH(QPainter &painter, const DragBlock &block)
{
    painter.fillRect(block.rect, Qt::white);
    const int adv = painter.fontMetrics().horizontalAdvance(block.label);
    // The label is centred over the square, 5 px above it.
    painter.drawText(QPoint(block.rect.left() + (kBlockSize - adv) / 2, block.rect.top() - 5), block.label);
}

void EQPic::paintEvent(QPaintEvent *)
{
    if (!m_ready)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CGlobalData *pens = CGlobalData::get_instance();

    // Drawn back to front: frame and plot fill, minor grid, major grid, accent lines, labels and
    // curve, then the squares on top.
    painter.fillRect(m_frameRect, QColor(60, 60, 60));
    painter.fillRect(m_plotRect, Qt::black);

    painter.setPen(*pens->get_pen(minorColour(), 1, Qt::SolidLine));
    painter.drawLines(m_minorHLines);
    painter.drawLines(m_minorVLines);

    painter.setPen(*pens->get_pen(majorColour(), 1, Qt::SolidLine));
    painter.drawLines(m_majorHLines);
    painter.drawLines(m_majorVLines);

    painter.setPen(*pens->get_pen(accentColour(), 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_frameRect);
    painter.drawRect(m_plotRect);
    painter.drawLine(m_zeroLine);
    painter.drawLines(m_rightTicks);
    painter.drawLines(m_bottomTicks);
    const QFontMetrics fm = painter.fontMetrics();
    for (int i = 0; i < 15; ++i) {
        const QPoint pos = m_hzLabelPos[i];
        painter.drawText(QPoint(pos.x() - fm.horizontalAdvance(m_hzLabels[i]) / 2, pos.y()), m_hzLabels[i]);
    }
    for (int i = 0; i < 10; ++i)
        painter.drawText(m_dbLabelPos[i], m_dbLabels[i]);

    const int top = m_plotRect.top();
    const int bottom = plotBottom();
    QPolygon line;
    line.reserve(m_curve.size());
    // Only points strictly inside the plot are kept. Points parked on the edge or clamped one
    // pixel outside are dropped, and the remaining points are joined in order.
    for (const QPoint &p : m_curve)
        if (p.y() > top && p.y() < bottom)
            line.append(p);
    if (line.size() > 1) {
        QPainterPath path;
        path.addPolygon(line);
        painter.drawPath(path);
    }

    painter.setPen(*pens->get_pen(Qt::white, 1, Qt::SolidLine));
    for (const DragBlock &b : m_blocks)
        drawHLLH(painter, b);
}
