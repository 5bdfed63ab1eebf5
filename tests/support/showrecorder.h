#pragma once
// Records a widget being shown and hidden, in order: a cover that comes and
// goes between two looks at its visibility is still seen. Header only, as
// the simulator library does not link the widgets.

#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QWidget>

class ShowRecorder : public QObject
{
public:
    explicit ShowRecorder(QWidget *widget) { widget->installEventFilter(this); }
    // "shown" and "hidden", one per change.
    QStringList events;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            events << QStringLiteral("shown");
        else if (event->type() == QEvent::Hide)
            events << QStringLiteral("hidden");
        return false;
    }
};
