/*
 * Builds a dark overlay with a bold caption above a 0 to 100 progress bar and drives it from
 * progress events. customEvent accepts only event types from PROGRESS_WRITE to PROGRESS_RECOVER
 * that are real ProgressNotify objects. For each one it shows the cover, sets the caption that
 * captionFor picks for that type and moves the bar to the event's value. It hides the cover again
 * once the value passes 99. paintEvent fills the whole rectangle with a mostly opaque black, so
 * the window shows faintly through.
 */
#include "views/common/window/showprogressdialog.h"

#include "core/progressnotify.h"

#include <QLabel>
#include <QPalette>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

ShowProgressDialog::ShowProgressDialog(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    m_caption = new QLabel(this);
    m_caption->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 24px; "));
    m_caption->setAlignment(Qt::AlignCenter);

    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setAlignment(Qt::AlignCenter);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(50, 50, 50, 50);
    m_layout->setSpacing(10);
    m_layout->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_caption);
    m_layout->addWidget(m_bar);

    // The window is disabled while this covers it; the cover keeps its look.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_caption), static_cast<QWidget *>(m_bar)}) {
        QPalette look = w->palette();
        // Every colour role is copied for the cover, the caption and the bar, so none of them
        // greys out while the window behind is disabled.
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = QPalette::ColorRole(role);
            look.setColor(QPalette::Disabled, r, look.color(QPalette::Active, r));
        }
        w->setPalette(look);
    }
    // Starts hidden; the first accepted progress event shows it.
    hide();
}

QString ShowProgressDialog::caption() const
{
    return m_caption->text();
}

int ShowProgressDialog::value() const
{
    return m_bar->value();
}

QString ShowProgressDialog::captionFor(int eventType)
{
    switch (eventType) {
    case PROGRESS_WRITE:
        return QStringLiteral("Writing data");
    case PROGRESS_READ:
        return QStringLiteral("In the read data");
    case PROGRESS_ERASE:
        return QStringLiteral("Erasing data");
    case PROGRESS_RECOVER:
        return QStringLiteral("In recovery");
    default:
        return QString();
    }
}

void ShowProgressDialog::customEvent(QEvent *event)
{
    const int type = static_cast<int>(event->type());
    // Custom events of other types are dropped here and not passed on.
    if (type < PROGRESS_WRITE || type > PROGRESS_RECOVER)
        return;
    // Anyone may post an event of these numbers; only a real one has a value.
    const auto *notify = dynamic_cast<const ProgressNotify *>(event);
    if (!notify)
        return;
    const int value = notify->m_value;
    setVisible(true);
    m_caption->setText(captionFor(type));
    m_bar->setValue(value);
    // A final value of 100 hides the cover at once, so the full bar is never left on screen.
    if (value > 99)
        hide();
}

void ShowProgressDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Alpha 200 of 255 keeps a trace of the window visible under the cover.
    painter.fillRect(rect(), QColor(0, 0, 0, 200));
}
