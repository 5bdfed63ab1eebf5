#pragma once

#include <QString>
#include <QWidget>

// Setting a style sheet re-styles the widget and its children even when the
// sheet is the one it already has; refreshes set the same sheets over and over.
inline void restyle(QWidget *widget, const QString &sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}
