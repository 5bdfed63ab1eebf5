#pragma once
// Small name-entry panel shown inside a window's mask. OK hands out the name
// as a fixed-width, zero-padded byte field of the panel's length limit.

#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QLineEdit;

class NameInputWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBufferSize = 24;

    NameInputWidget(const QString &title, QWidget *mask, int maxLength, QWidget *parent = nullptr);

    QLabel *m_title = nullptr;
    QLineEdit *m_edit = nullptr;

    int maxLength() const { return m_maxLength; }

signals:
    // chr points at the panel's own buffer; it stays valid until the next OK.
    void inputEnd(uint8_t *chr, uint16_t len, QString str);

private:
    void onOk();

    uint8_t m_buffer[kBufferSize] = {};
    uint8_t m_maxLength = 14;
    QWidget *m_mask = nullptr;
};
