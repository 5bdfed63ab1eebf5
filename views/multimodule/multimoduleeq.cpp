// The global EQ of the multi-module windows: spin boxes, curve, on/off, reset.
#include "views/multimodule/multimoduleview.h"

#include "core/le16.h"
#include "views/common/controls/switchbutton.h"
#include "views/common/eq/eqpic.h"

#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <cmath>

namespace {
// Offsets within the 22-byte EQ block.
constexpr int kQ = 0;
// Q uses one unsigned byte per band from 0, gain one signed byte per band from 4, and frequency
// one 16-bit word per band from 8. That leaves room for four bands before the cut words at 16 and
// 18.
constexpr int kGain = 4;
constexpr int kHz = 8;
constexpr int kLowCut = 16;
constexpr int kHighCut = 18;
constexpr int kOnOff = 20;

// Q is stored in tenths, so 50 shows as 5.0 in the Q box.
constexpr uint8_t kDefaultQ = 50;
constexpr uint16_t kDefaultHz[] = {100, 400, 1000, 2000};
// One step outside the band range at each end: the device's "off" settings.
constexpr uint16_t kDefaultLowCut = 19;
constexpr uint16_t kDefaultHighCut = 20001;

} // namespace

// Sends length bytes of m_globData, starting at offset, to the same offset of the device's global
// parameter area. Callers change m_globData first.
bool MultiModuleView::writeGlobal(int offset, int length)
{
    return SendData(FLASH_TYPE_PARAM, PARAM_ADDR_GLOBAL + uint32_t(offset), m_globData.constData() + offset, length);
}

// Blockers on the curve and on each box stop the refill from running the onEq handlers, which
// would send every value back to the device.
void MultiModuleView::updateEQParamView()
{
    const int eq = m_profile.eqOffset;
    const QSignalBlocker bPic(m_eqPic);
    const QSignalBlocker bLc(m_eqLcHz);
    const QSignalBlocker bHc(m_eqHcHz);
    for (int i = 0; i < MultiModule::EqBands; ++i) {
        const QSignalBlocker bHz(m_eqHzBoxes.at(i));
        const QSignalBlocker bGain(m_eqGainBoxes.at(i));
        const QSignalBlocker bQ(m_eqQBoxes.at(i));
        m_eqHzBoxes.at(i)->setValue(LE::word(m_globData, eq + kHz + 2 * i));
        m_eqGainBoxes.at(i)->setValue(int8_t(m_globData.at(eq + kGain + i)));
        // The stored tenths go back to a decimal: byte 50 shows as 5.0.
        m_eqQBoxes.at(i)->setValue(uint8_t(m_globData.at(eq + kQ + i)) / 10.0);
    }
    m_eqLcHz->setValue(LE::word(m_globData, eq + kLowCut));
    m_eqHcHz->setValue(LE::word(m_globData, eq + kHighCut));
}

// Copies the EQ bytes into the curve's parameters and redraws it. Nothing is sent to the device.
void MultiModuleView::updateEq()
{
    const int eq = m_profile.eqOffset;
    for (int i = 0; i < MultiModule::EqBands; ++i) {
        m_eqPara->q[i] = uint8_t(m_globData.at(eq + kQ + i));
        m_eqPara->db[i] = int8_t(m_globData.at(eq + kGain + i));
        m_eqPara->hz[i] = LE::word(m_globData, eq + kHz + 2 * i);
    }
    m_eqPara->lcHz = LE::word(m_globData, eq + kLowCut);
    m_eqPara->hcHz = LE::word(m_globData, eq + kHighCut);
    m_eqPic->setEQ();
}

// Sets the cuts, Q, gain and frequencies in the copy first. It then refreshes the boxes and sends
// the whole block in one write.
void MultiModuleView::resetEq()
{
    const int eq = m_profile.eqOffset;
    LE::putWord(m_globData, eq + kLowCut, kDefaultLowCut);
    LE::putWord(m_globData, eq + kHighCut, kDefaultHighCut);
    for (int i = 0; i < MultiModule::EqBands; ++i) {
        m_globData[eq + kQ + i] = char(kDefaultQ);
        m_globData[eq + kGain + i] = 0;
        LE::putWord(m_globData, eq + kHz + 2 * i, kDefaultHz[i]);
    }
    updateEQParamView();
    // The on/off word goes along unchanged.
    writeGlobal(eq, MultiModule::EqBlockSize);
    updateEq();
}

void MultiModuleView::showEqSwitch()
{
    m_eqSwitch->setToggle(LE::word(m_globData, m_profile.eqOffset + kOnOff) != 0);
    m_eqSwitch->update();
}

void MultiModuleView::onEqQChange(int band, double value)
{
    const int o = m_profile.eqOffset + kQ + band;
    // The box's decimal goes back to tenths with lround. 2.35 becomes lround(23.5) = 24.
    m_globData[o] = char(uint8_t(std::lround(value * 10)));
    writeGlobal(o, 1);
    updateEq();
}

void MultiModuleView::onEqGainChange(int band, int value)
{
    const int o = m_profile.eqOffset + kGain + band;
    // Gain is a signed byte, so a negative value is kept through the char cast.
    m_globData[o] = char(int8_t(value));
    writeGlobal(o, 1);
    updateEq();
}

void MultiModuleView::onEqFreqChange(int band, int value)
{
    writeEqWord(kHz + 2 * band, value);
    updateEq();
}

void MultiModuleView::onEqLcHzChange(int value)
{
    writeEqWord(kLowCut, value);
    updateEq();
}

void MultiModuleView::onEqHcHzChange(int value)
{
    writeEqWord(kHighCut, value);
    updateEq();
}

// at is relative to the EQ block. The copy is changed before the send, and callers ignore the
// returned send result.
bool MultiModuleView::writeEqWord(int at, int value)
{
    const int o = m_profile.eqOffset + at;
    LE::putWord(m_globData, o, value);
    return writeGlobal(o, 2);
}

// On/off is a whole word, 1 or 0. showEqSwitch treats any non-zero word as on.
void MultiModuleView::onEqOnOffToggled(bool on)
{
    writeEqWord(kOnOff, on ? 1 : 0);
}

void MultiModuleView::onEqPicPeakChange(uint16_t hz, int8_t db, int band)
{
    // A band index the curve reports outside the bands is ignored.
    if (band < 0 || band >= MultiModule::EqBands)
        return;
    // The boxes follow the drag without running their own handlers: one write per value.
    const QSignalBlocker bPic(m_eqPic);
    const QSignalBlocker bHz(m_eqHzBoxes.at(band));
    const QSignalBlocker bGain(m_eqGainBoxes.at(band));
    m_eqHzBoxes.at(band)->setValue(hz);
    m_eqGainBoxes.at(band)->setValue(db);
    // Frequency and gain go out as two writes of 2 and 1 bytes.
    writeEqWord(kHz + 2 * band, hz);
    const int oGain = m_profile.eqOffset + kGain + band;
    m_globData[oGain] = char(db);
    writeGlobal(oGain, 1);
}

void MultiModuleView::onEqPicLcChange(uint16_t hz)
{
    cutDragged(m_eqLcHz, kLowCut, hz);
}

void MultiModuleView::onEqPicHcChange(uint16_t hz)
{
    cutDragged(m_eqHcHz, kHighCut, hz);
}

void MultiModuleView::cutDragged(QSpinBox *box, int at, uint16_t hz)
{
    // The box follows the curve without running its own handler: one write.
    const QSignalBlocker blocker(box);
    box->setValue(hz);
    writeEqWord(at, hz);
}
