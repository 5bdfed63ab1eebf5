#pragma once
// Full-window swap panel: covers its window with a dark layer and shows a
// rounded panel with the preset to move and the preset to swap it with. The
// panel keeps its own copy of the names and swaps the captions itself.

#include <QList>
#include <QString>
#include <QWidget>

class CenterWidget;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

class ShowSwapDialog : public QWidget
{
    Q_OBJECT
public:
    ShowSwapDialog(QWidget *parent, const QList<QString> &names, const QString &caption);

    // Replaces the names and refills both lists with their captions.
    void setNameList(const QList<QString> &names);
    // Selects the preset to move and shows the panel.
    void showAt(int index);
    // Renames entry index in the panel's copy and in both lists.
    void setNameAt(int index, const QString &name);

    const QList<QString> &names() const { return m_names; }

    QLabel *m_title = nullptr;
    QComboBox *m_destBox = nullptr;   // the list under "Swap:"
    QComboBox *m_srcBox = nullptr;    // the preset to move
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnConfirm = nullptr;
    CenterWidget *m_panel = nullptr;

signals:
    // The names as they were before the swap.
    void clickConfirm(QString txt, QString desTxt, int index, int desIndex);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onConfirm();

    QList<QString> m_names;
    QString m_caption;
    QWidget *m_cover = nullptr;
    QVBoxLayout *m_layout = nullptr;
};
