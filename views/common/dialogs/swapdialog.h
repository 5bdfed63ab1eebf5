#pragma once
// Small swap panel shown inside a window's mask: two preset choosers; OK
// reports both choices (also when they are equal), then hides the mask.

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;

class SwapDialog : public QWidget
{
    Q_OBJECT
public:
    SwapDialog(const QString &title, const QList<QString> &names, int current, QWidget *mask,
               QWidget *parent = nullptr);

    // The windows set both lists directly before showing the panel.
    QLabel *m_title = nullptr;
    QComboBox *m_firstBox = nullptr;
    QComboBox *m_secondBox = nullptr;
    QList<QString> m_names;

signals:
    void swapIndex(int first, int second);

private:
    void onOk();

    QWidget *m_mask = nullptr;
};
