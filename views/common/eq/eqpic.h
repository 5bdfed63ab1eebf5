#pragma once
// The graphic EQ display: logarithmic frequency axis from 10 Hz to 24 kHz, the
// response of low cut, peaking bands and high cut, and one draggable square
// per filter. The owner writes the device's EQ values into the embedded
// t_eq_para, calls setEQ() to redraw, and sends what a drag reports on release.

#include <QLine>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>

struct EqRespParams;

struct t_eq_para
{
    uint8_t *q = nullptr;    // per band, tenths (7 = 0.7)
    int8_t *db = nullptr;    // per band, dB
    int8_t lsDb = 0;
    int8_t hsDb = 0;
    uint16_t *hz = nullptr;  // per band, Hz
    uint16_t lsHz = 0;
    uint16_t hsHz = 0;
    uint16_t hcHz = 0;
    uint16_t lcHz = 0;
};

struct DragBlock
{
    uint16_t minHz = 0;
    uint16_t maxHz = 0;
    QRect rect;              // 14 x 14
    QString label;           // "LC", "HC" or the band number
    uint16_t *hz = nullptr;  // value in t_eq_para it shows and writes
    int8_t *db = nullptr;    // peaking blocks only
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // range of the top-left corner
    int index = 0;           // 0 low cut, 1..n band n, n + 1 high cut
    bool hasDb = false;
};

class EQPic : public QWidget
{
    Q_OBJECT
public:
    EQPic(t_eq_para *&para, int bands, QWidget *parent = nullptr);
    ~EQPic() override;

    // Recompute the curve and move the blocks to the current values; ignored
    // until the widget has been laid out.
    void setEQ();
    // Stores a value by the response's filter numbering (0 low cut, 1 low
    // shelf, 2..n+1 bands, n+2 high shelf, n+3 high cut), then redraws.
    void setHzDb(uint16_t hz, int8_t db, int filter);

    // Frequency -> pixel offset from the plot's left edge, and back.
    int getPxByHz(double hz) const;
    uint16_t getHzByPx(int px) const;

    // Read-only views of the laid-out state.
    bool isReady() const { return m_ready; }
    int bands() const { return m_bands; }
    int plotWidth() const { return m_plotWidth; }
    int rowHeight() const { return m_rowHeight; }
    double dbScale() const { return m_dbScale; }
    QRect plotRect() const { return m_plotRect; }
    QLine zeroLine() const { return m_zeroLine; }
    const QList<DragBlock> &blocks() const { return m_blocks; }
    const QList<QPoint> &curve() const { return m_curve; }
    bool isDragging() const { return m_dragging; }

    // Geometry below which nothing is drawn (a plot and a row of one pixel).
    static constexpr int kMinWidth = 81;
    static constexpr int kMinHeight = 114;

signals:
    void peakChange(uint16_t hz, int8_t db, int index);
    void lcChange(uint16_t hz);
    void hcChange(uint16_t hz);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateView();
    void clearGeometry();
    void initDragBlock(DragBlock &block);
    void updateAllDragBlock();
    void setEqPoint();
    void setEQLine();
    void setCoord(const QPoint &corner);
    void changeView(const QPoint &corner);
    void finishDrag();
    void drawHLLH(class QPainter &painter, const DragBlock &block);
    int dbToY(double db) const;
    int HzToX(double hz) const;
    int centreY() const;
    int plotBottom() const;
    void ensureResponse();

    int m_bands;
    int m_margin = 5;
    int m_axisLeft = 15;
    int m_rightSpace = 80;
    int m_bottomSpace = 50;
    int m_width = 0;
    int m_height = 0;
    QList<int> m_gridHz;
    bool m_ready = false;
    int m_rowHeight = 0;
    double m_dbScale = 0.0;
    int m_rows = 50;
    int m_plotWidth = 0;
    int m_sampleRate = 48000;
    int m_minDb = -18;
    int m_maxDb = 18;
    float m_lnStep = 0.0f;  // ln r, r = 2400^(1/W)
    float m_step = 1.0f;    // r
    QList<QPoint> m_curve;
    QLine m_zeroLine;
    QPoint m_dragOffset;
    bool m_dragging = false;
    // An index, not a pointer: a resize rebuilds m_blocks mid-drag.
    int m_dragIndex = -1;
    void *m_resp = nullptr;  // kept alive and recomputed per curve
    int m_respPoints = 0;
    EqRespParams *m_respParams = nullptr;
    t_eq_para m_para;
    QRect m_frameRect;
    QRect m_plotRect;
    QList<QLine> m_majorHLines, m_rightTicks, m_minorHLines, m_majorVLines, m_minorVLines, m_bottomTicks;
    QPoint m_dbLabelPos[10];
    QString m_dbLabels[10];
    QPoint m_hzLabelPos[15];
    QString m_hzLabels[15];
    QList<DragBlock> m_blocks;
};
