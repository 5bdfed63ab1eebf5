#pragma once
// The tuner: a "Tuner" button that opens a modal window while the device is
// held in tuner mode. The window reads the device's 6-byte tuner state every
// 50 ms, draws the detected note and a column of pitch bars, and sets the
// reference pitch and what the device outputs while tuning. Its traffic goes
// straight through the link, past the editor window's send gate.

#include <QDialog>
#include <QPushButton>
#include <QStringList>
#include <cstdint>

class CUSBConnect;
class QSpinBox;
class QTimer;
class SwitchButton;

// Offsets within the tuner state.
enum TunerField : int {
    TUNER_BYPASS_VOLUME = 0,
    TUNER_REFERENCE = 1, // signed: Hz - 440
    TUNER_ON = 2,
    TUNER_ACTIVE = 3,
    TUNER_NOTE = 4,
    TUNER_PITCH = 5,
    TUNER_STATE_SIZE = 6,
};

class ToneTurningDialog : public QDialog
{
    Q_OBJECT
public:
    ToneTurningDialog(CUSBConnect *link, QWidget *parent, int switchMode);
    ~ToneTurningDialog() override;

    // The poll.
    void updatem_value();

    // What the display shows for the state as last read.
    QString noteText() const;
    QString statusText() const;
    // Index of the bar that marks the pitch (15 matches no bar).
    int activeBar() const;

    QStringList m_noteNames;
    uint8_t m_state[TUNER_STATE_SIZE] = {};
    CUSBConnect *m_usbConnect = nullptr;
    QTimer *m_pollTimer = nullptr;
    QSpinBox *m_referenceBox = nullptr;
    QSpinBox *m_volumeBox = nullptr;
    SwitchButton *m_bypassSwitch = nullptr;
    int m_idlePolls = 0;

    const int m_barCount = 15;
    const int m_centreBar = 7;
    const int m_positionStep = 17;
    const int m_barWidth = 200;
    const int m_barHeight = 30;
    const int m_fontSize = 18;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onReferenceChanged(int hz);
    void onBypassVolumeChanged(int level);
    void onBypassSwitchToggled(bool on);
    void writeField(int field, uint8_t value);
    bool hasPitch() const;
};

class ToneTurningButon : public QPushButton
{
    Q_OBJECT
public:
    ToneTurningButon(CUSBConnect *link, QWidget *parent, int switchMode);

    void openDialog();

    int m_switchMode = 0;
    CUSBConnect *m_usbConnect = nullptr;
};
