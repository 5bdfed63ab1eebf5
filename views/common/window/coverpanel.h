#pragma once
// Base of the full-window preset panels (save-to, swap): a dark layer over the
// whole window with a rounded panel in its centre that holds a title, the
// panel's own rows and a confirm / cancel row. Keeps its own copy of the names
// and shows them as captions in every name list it made.

#include <QList>
#include <QString>
#include <QWidget>

class CenterWidget;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class CoverPanel : public QWidget
{
    Q_OBJECT
public:
    // Replaces the names and refills every name list with their captions.
    void setNameList(const QList<QString> &names);
    // Renames entry index in the panel's copy and in every name list.
    void setNameAt(int index, const QString &name);

    const QList<QString> &names() const { return m_names; }

    QLabel *m_title = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnConfirm = nullptr;
    CenterWidget *m_panel = nullptr;

protected:
    // Starts hidden with an empty panel; showing it covers parent.
    CoverPanel(QWidget *parent, const QList<QString> &names);

    void paintEvent(QPaintEvent *event) override;
    void showPanel();

    // The pieces, in the order each panel wants them created (that order is
    // the tab order).
    QLabel *makeTitle(const QString &text);
    QLabel *makeSectionLabel(const QString &text);
    QComboBox *makeNameBox();
    // Confirm and Cancel; Cancel hides the panel.
    QHBoxLayout *makeButtonRow(const QString &confirmText);

    QList<QString> m_names;
    QVBoxLayout *m_layout = nullptr;

private:
    QWidget *m_cover = nullptr;
    QList<QComboBox *> m_nameBoxes;
};
