#pragma once
// Description of one effect module for the compact chain editor: type names
// and knob captions only; the view sets everything else on the knobs itself.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class KnobComp;

struct ChainChildInfo
{
    QString name;
    QStringList knobNames;
};

struct ChainEffInfo
{
    QString name;
    QColor color;
    QList<ChainChildInfo> childList;
    QList<KnobComp *> knobList;
};
