#include "views/common/dialogs/nameinputwidget.h"

#include "views/common/dialogs/presetpanelstyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

NameInputWidget::NameInputWidget(const QString &title, QWidget *mask, int maxLength, QWidget *parent)
    : QWidget(parent), m_mask(mask)
{
    // The field is handed out of a fixed buffer: a longer limit would run past it,
    // and a limit below 1 leaves no room for the closing zero.
    m_maxLength = static_cast<uint8_t>(std::clamp(maxLength, 1, kBufferSize));

    PresetPanelStyle::apply(this);
    auto *layout = new QVBoxLayout(this);

    m_title = PresetPanelStyle::title(this, title);

    const int chars = m_maxLength - 1;
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(std::max(chars, 0));
    m_edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[ -~]{0,%1}").arg(chars)), m_edit));

    QPushButton *ok = nullptr;
    QHBoxLayout *row = PresetPanelStyle::buttonRow(this, m_mask, &ok);

    layout->addWidget(m_title);
    layout->addWidget(m_edit);
    layout->addLayout(row);

    connect(ok, &QPushButton::clicked, this, &NameInputWidget::onOk);
}

void NameInputWidget::onOk()
{
    const QString text = m_edit->text();
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toLatin1();
    // Text set by the program bypasses the validator; never fill the last byte.
    const int n = std::min<int>(bytes.size(), m_maxLength - 1);
    std::memset(m_buffer, 0, sizeof(m_buffer));
    std::memcpy(m_buffer, bytes.constData(), static_cast<size_t>(n));
    emit inputEnd(m_buffer, static_cast<uint16_t>(n), text.left(n));
    if (m_mask)
        m_mask->hide();
}
