#pragma once
// Parameter panel under a chain editor's strip: the shown module's symbol,
// name and type in a head that opens a drop-down list of types, an on/off
// switch, and the module's knobs. The module record itself lives in the
// subclass; this class only sees it through a few accessors.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class ClickableLabel;
class FlowLayout;
class IconSwitchButton;
class KnobComp;
class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

class ChainPanel : public QWidget
{
    Q_OBJECT
public:
    void setChild(int idx);
    // close: always close; otherwise flip between open and closed.
    void toggleChildList(bool close);
    // Shows the on state without a signal; the current type's knobs follow.
    void setSwitch(bool on);

    bool isListOpen() const { return m_listOpen; }
    uint8_t childIndex() const { return m_childIndex; }
    // Knobs of the shown type (never more than the module has).
    QList<KnobComp *> currentKnobs() const;

    QLabel *m_iconLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_childLabel = nullptr;
    QWidget *m_head = nullptr;
    QWidget *m_listWidget = nullptr;
    QWidget *m_knobArea = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    bool m_listOpen = false;
    QPropertyAnimation *m_listAnim = nullptr;
    bool m_hasChild = false;
    QList<ClickableLabel *> m_childLabels;
    QVBoxLayout *m_listLayout = nullptr;
    uint8_t m_childIndex = 0;
    FlowLayout *m_knobLayout = nullptr;
    IconSwitchButton *m_switch = nullptr;

signals:
    void onOff(bool flag);
    void childTypeChange(uint8_t index);

protected:
    // headColor: background of the head and of the type list.
    ChainPanel(QWidget *parent, const QString &headColor);

    // What the subclass's record says.
    virtual QString moduleName() const = 0;
    virtual QColor moduleColor() const = 0;
    virtual QList<KnobComp *> moduleKnobs() const = 0;
    virtual QStringList typeNames() const = 0;
    virtual QStringList captionsOf(int type) const = 0;
    // Applies whatever else a type sets on knob i; false keeps the knob hidden.
    virtual bool applyType(int type, int i, KnobComp *knob) = 0;
    // After every knob of a shown type got its range and functions.
    virtual void typeApplied(int) {}

    void hideModuleKnobs();
    // Fills the panel from the record the subclass has just taken.
    void showModule(int type);
    void setChildList(const QStringList &types, int type);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onSwitchToggled(bool b);
    void onChildClicked(int i);
    void setKnobsActive(bool on);
    void clearRows();

    QString m_headColor;
    int m_panelHeight = 0;
};
