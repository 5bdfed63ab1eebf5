/*
 * A "Tuner" button opens a modal dialog that holds the device in tuner mode. The constructor
 * writes the on flag and starts a 50 ms poll. Each poll reads the six-byte state into m_state,
 * mirrors it into the controls and repaints. The painting and the text helpers read only that
 * array. Control edits write single bytes back through writeField. The destructor stops the poll
 * and writes the flag off, so any way the dialog closes ends tuner mode.
 */
#include "views/effectchain/tunerdialog.h"

#include "core/cusbconnect.h"
#include "core/memorymap.h"
#include "views/common/controls/switchbutton.h"

#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QTimer>
#include <cstdlib>

namespace {
constexpr int kTunerPollMs = 50;
constexpr int kIdlePollsBeforeClose = 4; // the fifth idle poll closes
// Pitch positions 118..136 all count as the centre bar. Plain division would put 118 in bar 6
// (118/17) and 136 in bar 8.
constexpr int kInTuneLow = 118;
constexpr int kInTuneHigh = 136;
constexpr int kBarTop = 35;
constexpr int kBarPitch = 35;
constexpr int kBarNarrowing = 15;
} // namespace

ToneTurningDialog::ToneTurningDialog(CUSBConnect *link, QWidget *parent, int switchMode)
    : QDialog(parent)
    , m_usbConnect(link)
{
    m_noteNames = {QStringLiteral("A"), QStringLiteral("A#"), QStringLiteral("B"), QStringLiteral("C"),
                   QStringLiteral("C#"), QStringLiteral("D"), QStringLiteral("D#"), QStringLiteral("E"),
                   QStringLiteral("F"), QStringLiteral("F#"), QStringLiteral("G"), QStringLiteral("G#")};
    setFixedSize(600, 750);

    m_pollTimer = new QTimer(this);
    connect(m_pollTimer, &QTimer::timeout, this, &ToneTurningDialog::updatem_value);

    auto *hz = new QLabel(QStringLiteral("HZ"), this);
    hz->setGeometry(150, 600, 150, 50);
    m_referenceBox = new QSpinBox(this);
    m_referenceBox->setGeometry(300, 600, 100, 50);
    m_referenceBox->setRange(430, 450);
    auto *level = new QLabel(QStringLiteral(" Bypass VOL"), this);
    level->setGeometry(150, 660, 150, 50);
    m_volumeBox = new QSpinBox(this);
    m_volumeBox->setGeometry(300, 660, 100, 50);
    m_volumeBox->setRange(0, 100);
    // The switch sits exactly over the volume box and drives the same byte. switchMode decides
    // which of the two is shown.
    m_bypassSwitch = new SwitchButton(this);
    m_bypassSwitch->setGeometry(300, 660, 100, 50);

    writeField(TUNER_ON, 1);
    m_pollTimer->start(kTunerPollMs);

    // The controls are connected only after their ranges are set, so clamping during setup writes
    // nothing to the device.
    connect(m_referenceBox, &QSpinBox::valueChanged, this, &ToneTurningDialog::onReferenceChanged);
    connect(m_volumeBox, &QSpinBox::valueChanged, this, &ToneTurningDialog::onBypassVolumeChanged);
    connect(m_bypassSwitch, &SwitchButton::toggled, this, &ToneTurningDialog::onBypassSwitchToggled);

    m_bypassSwitch->setVisible(switchMode != 0);
    m_volumeBox->setVisible(switchMode == 0);
}

ToneTurningDialog::~ToneTurningDialog()
{
    m_pollTimer->stop();
    writeField(TUNER_ON, 0);
}

void ToneTurningDialog::writeField(int field, uint8_t value)
{
    // The local copy changes first, so a repaint before the next poll already shows the new value.
    // The poll then replaces it with what the device reports.
    m_state[field] = value;
    if (m_usbConnect)
        m_usbConnect->flash_write(FLASH_TYPE_PARAM, PARAM_ADDR_TUNER + uint32_t(field), &m_state[field], 1);
}

void ToneTurningDialog::updatem_value()
{
    if (m_usbConnect)
        m_usbConnect->flash_read(FLASH_TYPE_PARAM, PARAM_ADDR_TUNER, m_state, TUNER_STATE_SIZE);

    if (m_state[TUNER_ACTIVE] != 0) {
        // Any active poll resets the idle count, so only consecutive idle polls lead to closing.
        m_idlePolls = 0;
    } else if (m_idlePolls++ >= kIdlePollsBeforeClose) {
        // The device left tuner mode (or never entered it).
        m_pollTimer->stop();
        close();
        return;
    }

    // Open signals on purpose: a value the boxes cannot show is written back as shown.
    m_referenceBox->setValue(440 + int8_t(m_state[TUNER_REFERENCE]));
    m_volumeBox->setValue(m_state[TUNER_BYPASS_VOLUME]);
    m_bypassSwitch->setToggle(m_state[TUNER_BYPASS_VOLUME] != 0);
    update();
}

void ToneTurningDialog::onReferenceChanged(int hz)
{
    // Because 440 + 72 = 512 ≡ 0 mod 256, this is the inverse of the poll's decoding. For example,
    // 438 gives 510 % 256 = 254 (0xFE), and 450 gives 10.
    writeField(TUNER_REFERENCE, uint8_t((hz + 72) % 256));
}

void ToneTurningDialog::onBypassVolumeChanged(int level)
{
    writeField(TUNER_BYPASS_VOLUME, uint8_t(level));
}

void ToneTurningDialog::onBypassSwitchToggled(bool on)
{
    writeField(TUNER_BYPASS_VOLUME, on ? 1 : 0);
}

bool ToneTurningDialog::hasPitch() const
{
    // Both 0 and 255 mean the device has no pitch reading.
    return m_state[TUNER_PITCH] != 0 && m_state[TUNER_PITCH] != 255;
}

int ToneTurningDialog::activeBar() const
{
    const int position = m_state[TUNER_PITCH];
    if (position >= kInTuneLow && position <= kInTuneHigh)
        return m_centreBar;
    // Outside the in-tune window the bar is position / 17. For example, 60 gives bar 3 (Low) and
    // 200 gives bar 11 (High).
    return position / m_positionStep;
}

QString ToneTurningDialog::noteText() const
{
    if (!hasPitch())
        return QString();
    // The device sends 0..11; anything else names no note.
    return m_noteNames.value(m_state[TUNER_NOTE] & 0x7F);
}

QString ToneTurningDialog::statusText() const
{
    if (!hasPitch())
        return QString();
    const int bar = activeBar();
    if (bar < m_centreBar)
        return QStringLiteral("Low");
    if (bar > m_centreBar)
        return QStringLiteral("High");
    return QStringLiteral("Perfect");
}

void ToneTurningDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPointSize(m_fontSize);
    p.setFont(font);

    const int bar = activeBar();
    const QColor status = bar < m_centreBar ? QColor(Qt::blue) : bar > m_centreBar ? QColor(Qt::red) : QColor(Qt::green);
    const QColor rest = bar == m_centreBar ? QColor(Qt::darkGreen) : QColor(Qt::gray);
    p.setPen(status);

    const int centre = width() / 2;
    int centreLeft = centre - m_barWidth / 2;
    int centreTop = kBarTop;
    for (int k = 0; k < m_barCount; ++k) {
        // Drawing starts at index 14, so higher bars sit above lower ones. Width shrinks by 15 per
        // step from the centre, from 200 down to 95 at either end.
        const int index = m_barCount - 1 - k;
        const int w = m_barWidth - kBarNarrowing * std::abs(m_centreBar - index);
        const int top = kBarTop + kBarPitch * k;
        const QRect r(centre - w / 2, top, w, m_barHeight);
        const bool marked = index == bar && m_state[TUNER_PITCH] != 0;
        p.setBrush(marked ? status : rest);
        p.drawRect(r);
        if (index == m_centreBar) {
            centreLeft = r.left();
            centreTop = top;
        }
    }

    // This places the text roughly on the centre bar's middle: bar 7 has top 35 + 35·7 = 280,
    // giving a baseline of 280 + 15 + 9 = 304.
    const int baseline = centreTop + m_barHeight / 2 + m_fontSize / 2;
    p.drawText(centreLeft - 65, baseline, noteText());
    p.drawText(centre + 15 + m_barWidth / 2, baseline, statusText());
}

ToneTurningButon::ToneTurningButon(CUSBConnect *link, QWidget *parent, int switchMode)
    : QPushButton(QStringLiteral("Tuner"), parent)
    , m_switchMode(switchMode)
    , m_usbConnect(link)
{
    connect(this, &QPushButton::clicked, this, &ToneTurningButon::openDialog);
}

void ToneTurningButon::openDialog()
{
    // The dialog lives on the stack. exec() blocks until it closes, and its destructor then turns
    // tuner mode off.
    ToneTurningDialog dialog(m_usbConnect, this, m_switchMode);
    dialog.setModal(true);
    dialog.exec();
}
