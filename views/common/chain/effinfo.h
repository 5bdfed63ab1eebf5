#pragma once
// Description of one effect module for the multi-module editor: its types, and
// for each type every knob's caption, range, visibility, step and functions.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class KnobComp;
class QWidget;

struct EffChildInfo
{
    EffChildInfo() = default;
    // With same set, the first entry of each non-empty list applies to every
    // knob; otherwise entry j applies to knob j. Missing entries keep the
    // defaults (0..100, visible, no functions, step 1); entries past the
    // captions are ignored.
    EffChildInfo(const QString &name, const QStringList &knobNames, const QList<short> &mins,
                 const QList<short> &maxs, const QList<uchar> &visibles,
                 const QList<std::function<QString(int)>> &textFuns,
                 const QList<std::function<void(int)>> &changeFuns, const QList<short> &steps, bool same);

    QString name;
    QStringList knobNames;
    QList<short> mins;
    QList<short> maxs;
    QList<uchar> visibles;
    QList<std::function<QString(int)>> textFuns;
    QList<std::function<void(int)>> changeFuns;
    QList<short> steps;
};

struct EffInfo
{
    QString name;
    QColor color;
    QList<EffChildInfo> childList;
    QList<KnobComp *> knobList;
};

// count new knobs, children of parent, in creation order.
QList<KnobComp *> createKnobList(QWidget *parent, int count);
