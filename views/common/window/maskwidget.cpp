#include "views/common/window/maskwidget.h"

#include <QVBoxLayout>

MaskWidget::MaskWidget(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color:rgba(10,10,10,210)"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setAlignment(Qt::AlignCenter);
    hide();
}

MaskWidget::~MaskWidget()
{
    // Everything shown here became our child through the layout and goes with
    // us; a content that was reparented elsewhere since is not ours to delete.
    if (m_content && m_content->parent() != this)
        m_content = nullptr;
}

void MaskWidget::showWidget(QWidget *content)
{
    if (m_content)
        m_content->hide();
    m_content = content;
    if (m_content) {
        if (m_layout->indexOf(m_content) < 0)
            m_layout->addWidget(m_content, 0, Qt::AlignCenter);
        m_content->show();
    }
    if (m_parent)
        setGeometry(0, 0, m_parent->width(), m_parent->height());
    raise();
    show();
}
