/*
 * Builds the per-type knob settings of the multi-module editor. Each list is first filled to the
 * caption count with defaults, then given entries are copied over. Also creates blank knobs.
 */
#include "views/common/chain/effinfo.h"

#include "views/common/controls/knobcomp.h"

namespace {

template<typename T>
void applyList(QList<T> &target, const QList<T> &given, bool same)
{
    // An empty list keeps every default.
    if (given.isEmpty())
        return;
    // With mins {10} and 3 captions, every knob gets a minimum of 10.
    if (same) {
        for (T &entry : target)
            entry = given.first();
        return;
    }
    // Five given entries for 3 captions use only the first 3; two given entries leave the third
    // knob at its default.
    const qsizetype n = qMin(target.size(), given.size());
    for (qsizetype j = 0; j < n; ++j)
        target[j] = given.at(j);
}

} // namespace

EffChildInfo::EffChildInfo(const QString &name, const QStringList &knobNames, const QList<short> &mins,
                           const QList<short> &maxs, const QList<uchar> &visibles,
                           const QList<std::function<QString(int)>> &textFuns,
                           const QList<std::function<void(int)>> &changeFuns, const QList<short> &steps,
                           bool same)
    : name(name)
    , knobNames(knobNames)
{
    const qsizetype n = knobNames.size();
    this->mins = QList<short>(n, 0);
    this->maxs = QList<short>(n, 100);
    this->visibles = QList<uchar>(n, 1);
    this->textFuns = QList<std::function<QString(int)>>(n);
    this->changeFuns = QList<std::function<void(int)>>(n);
    this->steps = QList<short>(n, 1);

    applyList(this->mins, mins, same);
    applyList(this->maxs, maxs, same);
    applyList(this->visibles, visibles, same);
    applyList(this->textFuns, textFuns, same);
    applyList(this->changeFuns, changeFuns, same);
    applyList(this->steps, steps, same);
}

QList<KnobComp *> createKnobList(QWidget *parent, int count)
{
    QList<KnobComp *> knobs;
    // Each knob is a Qt child of parent, which therefore owns it.
    for (int i = 0; i < count; ++i)
        knobs.append(new KnobComp(parent));
    return knobs;
}
