#pragma once
// Full-window "save to" panel: covers its window with a dark layer and shows a
// rounded panel with a name entry (optional) and the target slot list. The
// panel keeps its own copy of the slot names and updates the chosen caption
// itself after a save.

#include <QList>
#include <QString>
#include <QWidget>

class CenterWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class ShowSaveToDevice : public QWidget
{
    Q_OBJECT
public:
    ShowSaveToDevice(QWidget *parent, const QList<QString> &names, const QString &caption, int nameLength,
                     bool editName);

    // Replaces the names and refills the target list with their captions.
    void setNameList(const QList<QString> &names);
    // Selects the slot, puts its name into the entry and shows the panel.
    void showAt(int index);
    // Puts the given name into the entry and shows the panel.
    void showWithName(const QString &name);
    // Renames slot index in the panel's copy and its caption.
    void setNameAt(int index, const QString &name);

    const QList<QString> &names() const { return m_names; }

    QLabel *m_title = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QComboBox *m_targetBox = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnConfirm = nullptr;
    CenterWidget *m_panel = nullptr;

signals:
    void clickSave(QString txt, int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showPanel();
    void onConfirm();

    QList<QString> m_names;
    QString m_caption;
    QWidget *m_cover = nullptr;
    int m_nameLength = 0;
    bool m_editName = false;
    QVBoxLayout *m_layout = nullptr;
};
