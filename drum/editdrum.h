#pragma once
// The drum pattern editor: one pattern of the drum-pattern region of memory
// space 6 as a grid of 16 instruments by 32 steps. Each finished cell edit is
// written to the device at once, one byte. The pattern length in beats of four
// steps is edited only in the window's copy of the header.
//
// Region layout: a 512-byte header (byte n = beats of pattern n), then
// pattern n at (n + 1) x 512: byte step x 16 + instrument = intensity 0..15.
//
//   EditDrum editor(link, nullptr);   // builds the view, touches no device
//   editor.initData();                // header, then pattern 0
//   editor.loadDrum(3);               // another pattern

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>

class CUSBConnect;
class DrumBlock;
class MaskWidget;
class QLabel;
class QComboBox;
class QPushButton;
class QScrollArea;
class QSpinBox;
class StepClock;
class Toast;

class EditDrum : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBlockSize = 512;
    static constexpr int kStepCount = 32;
    static constexpr int kInstrumentCount = 16;
    static constexpr int kPatternCount = kBlockSize; // one header byte each
    static constexpr int kStepsPerBeat = 4;
    static constexpr int kMinTempo = 4; // the step interval divides by tempo / 4
    // How often the editor looks whether its device is still there.
    static constexpr int kFollowMs = 500;

    EditDrum(CUSBConnect *link, QWidget *parent);
    ~EditDrum() override;

    void initData();
    void loadDrum(int n); // 0..511; other numbers are ignored
    void updateView();
    void updateBeatNum(int unused);
    bool sendDataToDevice(const unsigned char *data, unsigned int address); // 8 bytes

    // Tempo of the step timer, kept at kMinTempo or more.
    void setTempo(int tempo);
    int tempo() const { return m_tempo; }
    int stepInterval() const;
    // Not owned; null returns to the wall clock. Set it while stopped.
    void setStepClock(StepClock *clock);

    int currentPattern() const { return m_currentPattern; }
    int playStep() const { return m_playStep; }
    bool isPlaying() const { return m_playing; }
    int playTimerId() const { return m_playTimerId; }
    const uint8_t *header() const { return m_header; }
    const uint8_t *pattern() const { return m_pattern; }
    const QList<DrumBlock *> &blocks() const { return m_blocks; }
    DrumBlock *block(int step, int instrument) const;
    QString instrumentName(int i) const { return m_instrumentNames[i]; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QWidget *blockList() const { return m_blockList; }
    QComboBox *modeCombo() const { return m_modeCombo; }
    QComboBox *beatCombo() const { return m_beatCombo; }
    QPushButton *playButton() const { return m_btnPlay; }
    QSpinBox *tempoSpin() const { return m_tempoSpin; }
    Toast *toast() const { return m_toast; }
    MaskWidget *mask() const { return m_mask; }
    QLabel *reconnectLabel() const { return m_lblReconnect; }
    // Covered while the device is away; uncovered once it answers again.
    bool isCovered() const { return m_covered; }

    // One look at the device, as the follow timer takes it: covers the
    // editor when the device's ports went, reconnects the link and reads the
    // pattern again when they came back.
    void followDevice();

public slots:
    void onBlockProgressChange(int value, int index);
    void onModeChange(int index);
    void onBeatChange(int index);
    void onPlayClicked();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void initView();
    void initSlot();
    int playLength() const; // steps the cursor runs over: min(4 x beats, 32)
    uint32_t patternAddress(int n) const;
    void cover();

    int m_blockSize = kBlockSize;
    int m_stepCount = kStepCount;
    int m_instrumentCount = kInstrumentCount;
    int m_currentPattern = 0;
    uint8_t m_header[kBlockSize] = {};
    uint8_t m_pattern[kBlockSize] = {};
    int m_playTimerId = 0;
    int m_tempo = 40;
    int m_playStep = 0;
    bool m_playing = false;
    QList<DrumBlock *> m_blocks;
    QString m_instrumentNames[kInstrumentCount];
    QColor m_evenRowColor = QColor(11, 244, 244);
    QColor m_oddRowColor = QColor(244, 244, 2);
    CUSBConnect *m_usbConnect;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_blockList = nullptr;
    QComboBox *m_modeCombo = nullptr;
    QComboBox *m_beatCombo = nullptr;
    QPushButton *m_btnPlay = nullptr;
    QSpinBox *m_tempoSpin = nullptr;
    Toast *m_toast = nullptr;
    StepClock *m_clock = nullptr;
    MaskWidget *m_mask = nullptr;
    QLabel *m_lblReconnect = nullptr;
    bool m_covered = false;
};
