#pragma once
// One setting of a window's device copy and the form control that shows it:
// where its bytes lie (the copy, its device address, the offset, one byte or
// a little-endian word, signed or not) and how it moves between control,
// copy and device. The family hands in the numbers; the row knows the
// controls: a knob (KnobComp), a spin box, a combo box (item index) or a
// switch (0 / 1).

#include "core/memorymap.h"

#include <QByteArray>
#include <QPointer>
#include <cstdint>
#include <functional>

class BaseProductView;
class QObject;

class FieldRow
{
public:
    // Whether showing a value lets spin and combo boxes report it; knobs and
    // switches never do.
    enum class Show : uint8_t { SignalsOpen, SignalsBlocked };

    FieldRow() = default;
    FieldRow(QObject *control, QByteArray *record, EFlashType space, uint32_t base, int offset, int width,
             bool isSigned, Show show);

    QObject *control() const { return m_control; }

    // The stored value; 0 when the copy is too short to hold it.
    int value() const;
    // Value -> control. A combo box shows no item for a value beyond its items.
    void show() const;
    // Control value -> bytes of the copy; false when the copy cannot hold them.
    bool store(int value) const;
    // The field's bytes of the copy through the window's send gate.
    bool write(BaseProductView &view) const;
    // Calls edited with the control's new value whenever the user changes it.
    void connectEdits(QObject *context, const std::function<void(int)> &edited) const;

private:
    bool fits() const;

    QPointer<QObject> m_control;
    QByteArray *m_record = nullptr;
    EFlashType m_space = FLASH_TYPE_PARAM;
    uint32_t m_base = 0;
    int m_offset = 0;
    int m_width = 1;
    bool m_signed = false;
    Show m_show = Show::SignalsOpen;
};
