#pragma once
// Small "save to" panel shown inside a window's mask: the current preset above,
// the target chooser below. OK reports the target, then hides the mask.

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;

class SaveToDialog : public QWidget
{
    Q_OBJECT
public:
    SaveToDialog(const QString &title, const QList<QString> &names, int current, QWidget *mask,
                 QWidget *parent = nullptr);

    // The windows set these directly before showing the panel.
    QLabel *m_title = nullptr;
    QLabel *m_current = nullptr;
    QLabel *m_arrow = nullptr;
    QComboBox *m_targetBox = nullptr;
    QList<QString> m_names;

signals:
    void saveIndex(int index);

private:
    void onOk();

    QWidget *m_mask = nullptr;
};
