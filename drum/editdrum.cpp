/*
 * Builds the drum pattern editor window: a scrollable grid of DrumBlock cells, one per step and
 * instrument, with mode, beat and tempo controls and a play button. m_header holds the beat count
 * of each pattern. m_pattern holds one byte per cell, indexed step-major as step *
 * m_instrumentCount + instrument. Each cell change is written to the device as one byte and
 * mirrored locally only when the write succeeds. A follow timer covers the window while the device
 * is absent and rereads the current pattern after a reconnect. Playback runs on a StepClock whose
 * ticks arrive as timer events, and each tick animates one column.
 */
#include "drum/editdrum.h"

#include "core/cusbconnect.h"
#include "core/memorymap.h"
#include "drum/drumblock.h"
#include "drum/stepclock.h"
#include "views/common/window/alerttype.h"
#include "views/common/window/textfit.h"
#include "views/common/window/maskwidget.h"
#include "views/common/window/toast.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>

namespace {
constexpr int kCellSize = 50;
constexpr int kCellPitch = 60;
constexpr int kGridLeft = 160;
constexpr int kGridTop = 10;
constexpr int kGroupGap = 10; // between groups of four steps
// The byte count of every sendDataToDevice write.
constexpr int kWriteBytes = 8;

// The program's dark theme, with the main window's background behind the grid.
QString drumEditorStyleSheet()
{
    // A missing or unreadable resource leaves only the editor's own background rule.
    QFile file(QStringLiteral(":/Resources/Qss/main.qss"));
    const QString theme = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    return theme + QStringLiteral("\nEditDrum { background-color: #151515; }\n");
}

int cellX(int step)
{
    // Each full group of kStepsPerBeat steps adds kGroupGap. If that constant is 4, step 5 lands
    // at 160 + 300 + 10 = 470.
    return kGridLeft + kCellPitch * step + kGroupGap * (step / EditDrum::kStepsPerBeat);
}
} // namespace

EditDrum::EditDrum(CUSBConnect *link, QWidget *parent)
    : QWidget(parent)
    , m_instrumentNames{
          QStringLiteral("Crash 01"), QStringLiteral("Crash 02"), QStringLiteral("Ride 01"),
          QStringLiteral("Ride 02"), QStringLiteral("Hihat open"), QStringLiteral("Hihat 01"),
          QStringLiteral("Hihat 02"), QStringLiteral("Snare 01"), QStringLiteral("Snare 02"),
          QStringLiteral("Snare 03"), QStringLiteral("Snare Side"), QStringLiteral("Tom 01"),
          QStringLiteral("Tom 02"), QStringLiteral("Tom 03"), QStringLiteral("Kick 01"),
          QStringLiteral("Kick 02")}
    , m_usbConnect(link)
    , m_clock(StepClock::system())
{
    setWindowTitle(QStringLiteral("Drum Pattern Editor"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(drumEditorStyleSheet());
    initView();
    initSlot();
    resize(1220, 660);
    TextFit::install(this);
    // A timer object of its own: its ticks never mix with the step clock's.
    auto *follow = new QTimer(this);
    connect(follow, &QTimer::timeout, this, &EditDrum::followDevice);
    // Polls the device every kFollowMs for as long as the window exists.
    follow->start(kFollowMs);
}

EditDrum::~EditDrum()
{
    // A running playback is stopped on the same clock it was started on.
    if (m_playing && m_playTimerId != 0)
        m_clock->stop(this, m_playTimerId);
    // The notice belongs to the cover once it was shown there.
    if (!m_lblReconnect->parent())
        delete m_lblReconnect;
}

void EditDrum::initView()
{
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setStyleSheet(QStringLiteral(
        "QScrollArea { background-color: rgb(0,0,0);border-radius: 8px;}"
        "QScrollArea QWidget { background-color: rgb(0,0,0);  border-radius: 8px; } "));
    m_scrollArea->setGeometry(10, 80, 1200, 500);
    m_scrollArea->setWidgetResizable(true);

    m_blockList = new QWidget();
    m_blockList->setObjectName(QStringLiteral("DrumBlockList"));
    // Wide enough for the last column, so the scroll area reaches every step.
    const int gridWidth = std::max(1900, cellX(m_stepCount - 1) + kCellSize + kGroupGap);
    // The height likewise fits the last instrument row plus a bottom margin equal to the top one,
    // and is at least 1000 pixels.
    const int gridHeight = std::max(1000, kGridTop + kCellPitch * (m_instrumentCount - 1) + kCellSize + kGridTop);
    m_blockList->setGeometry(0, 0, gridWidth, gridHeight);
    m_blockList->setMinimumSize(gridWidth, gridHeight);
    m_scrollArea->setWidget(m_blockList);

    m_modeCombo = new QComboBox(this);
    m_modeCombo->setGeometry(20, 610, 151, 30);
    m_modeCombo->addItem(QStringLiteral("Rapid force adjustment"));
    m_modeCombo->addItem(QStringLiteral("Fine intensity adjustment"));

    m_beatCombo = new QComboBox(this);
    m_beatCombo->setGeometry(200, 610, 151, 30);
    for (int beats = 2; beats <= 8; ++beats)
        m_beatCombo->addItem(QStringLiteral("%1 beat").arg(beats));

    m_tempoSpin = new QSpinBox(this);
    m_tempoSpin->setGeometry(470, 610, 111, 30);

    m_btnPlay = new QPushButton(QStringLiteral("Play"), this);
    m_btnPlay->setGeometry(390, 590, 61, 61);

    // Cells are created step by step, so m_blocks index s * m_instrumentCount + i matches the
    // pattern byte of that step and instrument.
    m_blocks.reserve(m_stepCount * m_instrumentCount);
    for (int s = 0; s < m_stepCount; ++s) {
        for (int i = 0; i < m_instrumentCount; ++i) {
            const QColor &rowColor = (i % 2 == 0) ? m_evenRowColor : m_oddRowColor;
            auto *cell = new DrumBlock(m_blockList);
            cell->setIndex(s * m_instrumentCount + i);
            cell->setColor(rowColor);
            cell->setGeometry(cellX(s), kGridTop + kCellPitch * i, kCellSize, kCellSize);
            m_blocks.append(cell);
            connect(cell, &DrumBlock::progressChange, this, &EditDrum::onBlockProgressChange);
            // Only the first column adds the instrument captions, each coloured like its row.
            if (s == 0) {
                auto *caption = new QLabel(m_instrumentNames[i], m_blockList);
                caption->setGeometry(10, kGridTop + kCellPitch * i, 150, kCellSize);
                caption->setAlignment(Qt::AlignCenter);
                caption->setStyleSheet(QStringLiteral("color:#%1").arg(rowColor.rgba(), 0, 16));
            }
        }
    }

    m_toast = new Toast(this);
    // The family windows' reconnect notice, on the same cover.
    m_lblReconnect = new QLabel(QStringLiteral("Wait for the device to reconnect!"));
    m_lblReconnect->setStyleSheet(QStringLiteral("color: white; font-size: 44px; font-weight: bold;"));
    m_lblReconnect->setAlignment(Qt::AlignCenter);
    m_mask = new MaskWidget(this);
    m_mask->hide();
}

void EditDrum::initSlot()
{
    connect(m_modeCombo, &QComboBox::currentIndexChanged, this, &EditDrum::onModeChange);
    connect(m_beatCombo, &QComboBox::currentIndexChanged, this, &EditDrum::onBeatChange);
    connect(m_btnPlay, &QPushButton::clicked, this, &EditDrum::onPlayClicked);
}

uint32_t EditDrum::patternAddress(int n) const
{
    // Block 0 at DRUM_ADDR_PATTERNS holds the header that initData reads, so pattern n sits in
    // block n + 1.
    return DRUM_ADDR_PATTERNS + static_cast<uint32_t>((n + 1) * m_blockSize);
}

void EditDrum::initData()
{
    // The header is read first, since updateView takes the current pattern's beat count from it.
    if (m_usbConnect)
        m_usbConnect->flash_read(FLASH_TYPE_DRUM, DRUM_ADDR_PATTERNS, m_header, kBlockSize, nullptr);
    loadDrum(0);
}

void EditDrum::loadDrum(int n)
{
    // An out-of-range number is ignored and the current pattern stays shown.
    if (n < 0 || n >= kPatternCount)
        return;
    m_currentPattern = n;
    // Without a link, m_pattern keeps its previous bytes, and those are shown under the new
    // pattern number.
    if (m_usbConnect)
        m_usbConnect->flash_read(FLASH_TYPE_DRUM, patternAddress(n), m_pattern, kBlockSize, nullptr);
    updateView();
}

void EditDrum::updateView()
{
    const int beats = m_header[m_currentPattern];
    for (int s = 0; s < m_stepCount; ++s) {
        for (int i = 0; i < m_instrumentCount; ++i) {
            const int index = s * m_instrumentCount + i;
            DrumBlock *cell = m_blocks.at(index);
            // Steps at or past beats * kStepsPerBeat are banned: DrumBlock greys them and draws no
            // level line on them.
            cell->setBan(s >= kStepsPerBeat * beats);
            cell->setProgress(m_pattern[index]);
        }
    }
}

void EditDrum::updateBeatNum(int)
{
    updateView();
}

bool EditDrum::sendDataToDevice(const unsigned char *data, unsigned int address)
{
    return m_usbConnect && m_usbConnect->flash_write(FLASH_TYPE_DRUM, address, data, kWriteBytes, nullptr);
}

DrumBlock *EditDrum::block(int step, int instrument) const
{
    return m_blocks.at(step * m_instrumentCount + instrument);
}

void EditDrum::onBlockProgressChange(int value, int index)
{
    if (index < 0 || index >= m_blocks.size())
        return;
    // Cell values stay within 0..15, so keeping the low byte loses nothing.
    const uint8_t byte = static_cast<uint8_t>(value & 0xFF);
    const bool ok = m_usbConnect
        && m_usbConnect->flash_write(FLASH_TYPE_DRUM, patternAddress(m_currentPattern) + static_cast<uint32_t>(index),
                                     &byte, 1, nullptr);
    if (ok) {
        // The local copy changes only after the device accepted the byte, so m_pattern keeps
        // matching the device.
        m_pattern[index] = byte;
        return;
    }
    // The device kept the old value: show it again.
    m_blocks.at(index)->setProgress(m_pattern[index]);
    m_toast->showMessage(ALERT_ERR, QStringLiteral("Failed to send data!"));
    // A device that went takes the cover now, not at the next look.
    if (m_usbConnect && !m_usbConnect->devicePresent())
        cover();
}

void EditDrum::cover()
{
    // The flag stops the notice from being shown twice and also tells followDevice to start trying
    // reconnects.
    if (m_covered)
        return;
    m_covered = true;
    m_mask->showWidget(m_lblReconnect);
    // The cover stops the mouse; the keyboard must not reach a cell either.
    m_scrollArea->setEnabled(false);
    m_modeCombo->setEnabled(false);
    m_beatCombo->setEnabled(false);
}

void EditDrum::followDevice()
{
    // Never under an exchange, such as a message box a malformed reply opened.
    if (!m_usbConnect || m_usbConnect->isBusy())
        return;
    if (!m_covered) {
        if (!m_usbConnect->devicePresent())
            cover();
        return;
    }
    // While covered, each tick tries one reconnect; a failure leaves everything covered until the
    // next tick.
    if (!m_usbConnect->reconnect())
        return;
    m_covered = false;
    m_mask->hide();
    m_scrollArea->setEnabled(true);
    m_modeCombo->setEnabled(true);
    m_beatCombo->setEnabled(true);
    // The device may have been edited elsewhere meanwhile; the window's own
    // beat count stays, as it never reached the device.
    if (m_usbConnect->flash_read(FLASH_TYPE_DRUM, patternAddress(m_currentPattern), m_pattern, kBlockSize, nullptr))
        updateView();
}

void EditDrum::onModeChange(int index)
{
    // Index 0, the first combo entry, is quick mode; any other index switches every cell to fine
    // mode.
    for (DrumBlock *cell : std::as_const(m_blocks))
        cell->setIsStep(index != 0);
}

void EditDrum::onBeatChange(int index)
{
    // Only the window's copy: the header on the device stays as it was.
    m_header[m_currentPattern] = static_cast<uint8_t>(index + 2);
    updateView();
}

void EditDrum::setTempo(int tempo)
{
    // Tempos below kMinTempo are raised to it. An unchanged value returns early, so the clock is
    // not restarted for nothing.
    const int kept = std::max(tempo, kMinTempo);
    if (kept == m_tempo)
        return;
    m_tempo = kept;
    if (m_playing) {
        m_clock->stop(this, m_playTimerId);
        // The running clock is replaced by one with the new interval, and m_playStep is kept, so
        // playback continues from the same column.
        m_playTimerId = m_clock->start(this, stepInterval());
    }
}

int EditDrum::stepInterval() const
{
    // Integer milliseconds per step, with both divisions truncating: tempo 120 gives 6000 / 30 =
    // 200 ms, and tempo 130 gives 6000 / 32 = 187 ms.
    return 6000 / (m_tempo / 4);
}

void EditDrum::setStepClock(StepClock *clock)
{
    // A null clock restores the system clock, so m_clock is never null.
    m_clock = clock ? clock : StepClock::system();
}

void EditDrum::onPlayClicked()
{
    if (m_playing) {
        m_clock->stop(this, m_playTimerId);
        // An id of 0 makes timerEvent ignore later ticks. m_playStep is kept, so the next Play
        // resumes at the following column.
        m_playTimerId = 0;
    } else {
        m_playTimerId = m_clock->start(this, stepInterval());
    }
    m_playing = !m_playing;
}

int EditDrum::playLength() const
{
    // The length is capped at the grid width, so a beat count larger than the grid holds never
    // indexes past the last column.
    return std::min(kStepsPerBeat * m_header[m_currentPattern], m_stepCount);
}

void EditDrum::timerEvent(QTimerEvent *event)
{
    // A tick from any other timer is passed on to QWidget.
    if (m_playTimerId == 0 || event->timerId() != m_playTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    // A pattern made shorter meanwhile starts over instead of showing a banned step.
    const int length = playLength();
    if (m_playStep >= length)
        m_playStep = 0;
    for (int i = 0; i < m_instrumentCount; ++i)
        m_blocks.at(m_playStep * m_instrumentCount + i)->playAnimation();
    // Worked case: with length 16, step 15 plays and the next tick starts again at 0.
    m_playStep = (m_playStep + 1 >= length) ? 0 : m_playStep + 1;
}
