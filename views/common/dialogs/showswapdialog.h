#pragma once
// Full-window swap panel: covers its window with a dark layer and shows a
// rounded panel with the preset to move and the preset to swap it with. The
// panel keeps its own copy of the names and swaps the captions itself.

#include "views/common/window/coverpanel.h"

class ShowSwapDialog : public CoverPanel
{
    Q_OBJECT
public:
    ShowSwapDialog(QWidget *parent, const QList<QString> &names, const QString &caption);

    // Selects the preset to move and shows the panel.
    void showAt(int index);

    QComboBox *m_destBox = nullptr;   // the list under "Swap:"
    QComboBox *m_srcBox = nullptr;    // the preset to move

signals:
    // The names as they were before the swap.
    void clickConfirm(QString txt, QString desTxt, int index, int desIndex);

private:
    void onConfirm();
};
