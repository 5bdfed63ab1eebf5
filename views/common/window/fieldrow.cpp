/*
 * Reads, shows, stores and sends one setting of a window's device copy. value decodes the bytes at
 * the offset, show puts that value on the control, connectEdits reports the user's changes, store
 * puts a new value into the copy and write sends just those bytes to the device. Every access
 * first checks that the copy holds the field.
 */
#include "views/common/window/fieldrow.h"

#include "core/le16.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/controls/switchbutton.h"
#include "views/common/window/baseproductview.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>

// Any width but 2 becomes 1, so the row always moves either one byte or one word.
FieldRow::FieldRow(QObject *control, QByteArray *record, EFlashType space, uint32_t base, int offset, int width,
                   bool isSigned, Show show)
    : m_control(control)
    , m_record(record)
    , m_space(space)
    , m_base(base)
    , m_offset(offset)
    , m_width(width == 2 ? 2 : 1)
    , m_signed(isSigned)
    , m_show(show)
{
}

bool FieldRow::fits() const
{
    // A field at offset 4 with width 2 needs a copy of at least 6 bytes; a null copy or a negative
    // offset never fits.
    return m_record && m_offset >= 0 && m_offset + m_width <= m_record->size();
}

int FieldRow::value() const
{
    if (!fits())
        return 0;
    if (m_width == 2) {
        const uint16_t raw = LE::word(*m_record, m_offset);
        // A word of 0xFFFF reads -1 when signed and 65535 when not.
        return m_signed ? int(int16_t(raw)) : int(raw);
    }
    const uint8_t raw = uint8_t(m_record->at(m_offset));
    return m_signed ? int(int8_t(raw)) : int(raw);
}

void FieldRow::show() const
{
    if (!fits())
        return;
    const int v = value();
    const bool block = m_show == Show::SignalsBlocked;
    QObject *control = m_control.data();
    if (auto *knob = qobject_cast<KnobComp *>(control)) {
        knob->setKnobValue(v);
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        // A blocker given nullptr blocks nothing, so signals stay open unless the row asks for
        // SignalsBlocked.
        const QSignalBlocker blocker(block ? spin : nullptr);
        spin->setValue(v);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        const QSignalBlocker blocker(block ? combo : nullptr);
        // With three items, a value of 5 (or -1) selects no item.
        combo->setCurrentIndex(v >= 0 && v < combo->count() ? v : -1);
    } else if (auto *sw = qobject_cast<SwitchButton *>(control)) {
        sw->setToggle(v != 0);
        sw->update();
    }
}

bool FieldRow::store(int value) const
{
    if (!fits())
        return false;
    if (m_width == 2)
        LE::putWord(*m_record, m_offset, value);
    else
        (*m_record)[m_offset] = char(value & 0xFF);
    return true;
}

bool FieldRow::write(BaseProductView &view) const
{
    if (!fits())
        return false;
    // The device address is the base plus the offset, so base 0x100 with offset 4 writes at 0x104.
    return view.SendData(m_space, m_base + uint32_t(m_offset), m_record->constData() + m_offset, m_width);
}

void FieldRow::connectEdits(QObject *context, const std::function<void(int)> &edited) const
{
    QObject *control = m_control.data();
    // A control of any other type gets no connection.
    if (auto *knob = qobject_cast<KnobComp *>(control))
        QObject::connect(knob, &BaseKnob::change, context, edited);
    else if (auto *spin = qobject_cast<QSpinBox *>(control))
        QObject::connect(spin, &QSpinBox::valueChanged, context, edited);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        QObject::connect(combo, &QComboBox::currentIndexChanged, context, edited);
    else if (auto *sw = qobject_cast<SwitchButton *>(control))
        QObject::connect(sw, &SwitchButton::toggled, context, [edited](bool on) { edited(on ? 1 : 0); });
}
