/*
 * Builds the small modal message boxes and the live colour chooser, and the KLEM entry points that
 * show them. lookFor gives each alert kind an icon and two button colours, which styleFor and
 * iconFor turn into the style sheet and window icon that AlertBase applies. Each derived box adds
 * its buttons through addButton, and the box height is refitted to the text after every button.
 * The KLEM wrappers check a hook first (the alert and select hooks of UiSeams, or the colour hook
 * kept here) and build and exec a real dialog only when none is set.
 */
#include "views/common/window/alerts.h"

#include "views/common/window/uiseams.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Look of one alert kind: icon resource path, then the button's normal and hover background
// colours.
struct KindLook
{
    const char *icon;
    const char *button;
    const char *hover;
};

// Any value outside the three known kinds falls to the default branch and gets the info look.
KindLook lookFor(AlertType kind)
{
    switch (kind) {
    case ALERT_CORRECT:
        return {":/Resources/Icons/success.png", "#19e927", "#1afa29"};
    case ALERT_ERR:
        return {":/Resources/Icons/error.png", "#ff3333", "#ff0000"};
    case ALERT_INFO:
    default:
        return {":/Resources/Icons/hint.png", "#126498", "#1296db"};
    }
}

// Empty until setColorDialogHook stores one; AlertColorSelect tests it on each call.
KLEM::ColorDialogHook g_colorHook;
} // namespace

QString AlertBase::styleFor(AlertType kind)
{
    const KindLook look = lookFor(kind);
    // A single multi-argument arg call fills %1 with the button colour and %2 with the hover
    // colour.
    return QStringLiteral("QDialog{background-color:#f5f5f5;border:2px solid #dcdcdc;font-size:16px;}"
                          "QLabel{color:#333333;font-size:16px;font-weight:bold;}"
                          "QPushButton{background-color:%1;color:#ffffff;padding:8px;border-radius:4px;}"
                          "QPushButton:hover{background-color:%2;}")
        .arg(QLatin1String(look.button), QLatin1String(look.hover));
}

QString AlertBase::iconFor(AlertType kind)
{
    return QString::fromLatin1(lookFor(kind).icon);
}

AlertBase::AlertBase(AlertType kind, const QString &text, const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setWindowIcon(QIcon(iconFor(kind)));

    // The width is fixed; the height grows for a text that does not fit.
    setFixedSize(kWidth, kHeight);

    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("lbl_text"));
    m_label->setWordWrap(true);
    // Texts come from devices and files too: never interpret them as markup.
    m_label->setTextFormat(Qt::PlainText);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    // The stretch keeps the button row at the bottom, so height added by fitHeightToText opens up
    // between the text and the buttons.
    layout->addStretch();
    m_buttons = new QHBoxLayout;
    layout->addLayout(m_buttons);
    layout->setAlignment(m_buttons, Qt::AlignHCenter);

    setStyleSheet(styleFor(kind));
}

QPushButton *AlertBase::addButton(const QString &caption, bool isDefault)
{
    auto *button = new QPushButton(caption, this);
    button->setFixedWidth(kButtonWidth);
    button->setCursor(Qt::PointingHandCursor);
    // With autoDefault off, a button does not become the default when it takes focus, so only the
    // one marked isDefault answers Return.
    button->setAutoDefault(false);
    // Return presses the confirming button.
    button->setDefault(isDefault);
    m_buttons->addWidget(button);
    // Refitted after each button because the button row counts toward the layout's total height.
    fitHeightToText();
    return button;
}

void AlertBase::fitHeightToText()
{
    // The label's font comes from the style sheet.
    ensurePolished();
    // The total for the fixed width includes the word-wrapped label height, the button row and the
    // layout margins.
    const int needed = layout()->totalHeightForWidth(kWidth);
    // The height never drops below kHeight. If the text needs 180 pixels at width 240, the box
    // becomes 240 x 180; a short text keeps 240 x 140.
    setFixedSize(kWidth, std::max(kHeight, needed));
}

AlertInfo::AlertInfo(const QString &text, const QString &title, QWidget *parent)
    : AlertBase(ALERT_INFO, text, title, parent)
{
    connect(addButton(QStringLiteral("OK"), true), &QPushButton::clicked, this, &QDialog::accept);
}

AlertCorrect::AlertCorrect(const QString &text, const QString &title, QWidget *parent)
    : AlertBase(ALERT_CORRECT, text, title, parent)
{
    connect(addButton(QStringLiteral("OK"), true), &QPushButton::clicked, this, &QDialog::accept);
}

AlertErr::AlertErr(const QString &text, const QString &title, QWidget *parent)
    : AlertBase(ALERT_ERR, text, title, parent)
{
    connect(addButton(QStringLiteral("OK"), true), &QPushButton::clicked, this, &QDialog::accept);
}

AlertSelect::AlertSelect(const QString &text, std::function<void()> onOk, const QString &title, QWidget *parent)
    : AlertBase(ALERT_INFO, text, title, parent)
    , m_onOk(std::move(onOk))
{
    QPushButton *ok = addButton(QStringLiteral("OK"), true);
    QPushButton *cancel = addButton(QStringLiteral("Cancel"), false);
    // accept() runs first, so the box is already hidden while m_onOk runs; exec returns only after
    // the lambda finishes.
    connect(ok, &QPushButton::clicked, this, [this] {
        accept();
        if (m_onOk)
            m_onOk();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ColorSelect::ColorSelect(unsigned char r, unsigned char g, unsigned char b, Receiver onColor, QWidget *parent)
    : QColorDialog(parent)
    , m_onColor(std::move(onColor))
{
    setWindowTitle(QStringLiteral("Color selection"));
    // A desktop's own colour dialog brings its own buttons and reports only at
    // the end; the colour must follow live.
    setOption(QColorDialog::DontUseNativeDialog, true);
    setOption(QColorDialog::NoButtons, true);
    setCurrentColor(QColor(r, g, b, 255));
    // Connected after setCurrentColor, so the starting colour itself is never sent to the
    // receiver.
    connect(this, &QColorDialog::currentColorChanged, this, [this](const QColor &c) {
        if (m_onColor)
            m_onColor(static_cast<unsigned char>(c.red()), static_cast<unsigned char>(c.green()),
                      static_cast<unsigned char>(c.blue()));
    });
}

namespace KLEM {

void AlertMsg(AlertType kind, const QString &text, const QString &title)
{
    // Filters out integer values cast to AlertType that match none of the three kinds.
    if (kind != ALERT_INFO && kind != ALERT_CORRECT && kind != ALERT_ERR)
        return;
    if (const auto &hook = UiSeams::alertHook()) {
        hook(kind, text, title);
        return;
    }
    if (kind == ALERT_INFO) {
        // The box has no parent and lives on the stack; exec blocks until it closes.
        AlertInfo box(text, title);
        box.exec();
    } else if (kind == ALERT_CORRECT) {
        AlertCorrect box(text, title);
        box.exec();
    } else {
        AlertErr box(text, title);
        box.exec();
    }
}

void AlerSelectMsg(const QString &text, std::function<void()> onOk, const QString &title)
{
    if (const auto &hook = UiSeams::selectHook()) {
        // The hook's result stands for the user's answer, and onOk runs only on true.
        if (hook(text, title) && onOk)
            onOk();
        return;
    }
    AlertSelect box(text, std::move(onOk), title);
    box.exec();
}

void AlertColorSelect(unsigned char r, unsigned char g, unsigned char b, ColorSelect::Receiver onColor)
{
    // The dialog is built before the hook check, so the hook gets a fully set-up dialog. It is
    // destroyed when this function returns, so the hook must not keep a reference to it.
    ColorSelect dialog(r, g, b, std::move(onColor));
    if (g_colorHook) {
        g_colorHook(dialog);
        return;
    }
    dialog.exec();
}

void setColorDialogHook(ColorDialogHook hook)
{
    g_colorHook = std::move(hook);
}

} // namespace KLEM
