#pragma once
// Full-window "save to" panel: covers its window with a dark layer and shows a
// rounded panel with a name entry (optional) and the target slot list. The
// panel keeps its own copy of the slot names and updates the chosen caption
// itself after a save.

#include "views/common/window/coverpanel.h"

class QLineEdit;

class ShowSaveToDevice : public CoverPanel
{
    Q_OBJECT
public:
    ShowSaveToDevice(QWidget *parent, const QList<QString> &names, const QString &caption, int nameLength,
                     bool editName);

    // Selects the slot, puts its name into the entry and shows the panel.
    void showAt(int index);
    // Puts the given name into the entry and shows the panel.
    void showWithName(const QString &name);
    // Called by a clickSave handler whose save failed: the slot keeps its name.
    void refuseSave() { m_refused = true; }

    QLineEdit *m_nameEdit = nullptr;
    QComboBox *m_targetBox = nullptr;

signals:
    void clickSave(QString txt, int index);

private:
    void onConfirm();

    int m_nameLength = 0;
    bool m_editName = false;
    bool m_refused = false;
};
