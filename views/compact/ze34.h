#pragma once
// The model-data sender: builds amp, drive and cabinet records from files and
// fields and writes them into the device's model memory. It never reads the
// device, polls nothing and has no preset list.

#include "views/common/window/baseproductview.h"
#include "views/compact/ze34records.h"

#include <QString>
#include <functional>
#include <memory>

class NameInputWidget;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

namespace Ui {
class Ze34;
}

// One of the three groups of the form: where its record goes and the
// widgets that act on it. The model groups fill every field; the cabinet
// group only the save pair and the name dialog.
struct Ze34Group
{
    const Ze34GroupLayout *layout = nullptr;
    Da2Record *model = nullptr;   // amp or drive
    CabHeader *cab = nullptr;     // cabinet
    QDoubleSpinBox *eqBoxes[9] = {};   // Hz, min, max of bands 1 to 3, in header order
    QSpinBox *mix = nullptr;
    QSpinBox *level = nullptr;
    QSpinBox *gainMax = nullptr;
    QSpinBox *gainMin = nullptr;
    QPushButton *selectButton = nullptr;
    QComboBox *slotList = nullptr;
    NameInputWidget *nameInput = nullptr;

    const uint8_t *bytes() const;
    int size() const;
    uint8_t *nameField() const;
};

class ZE34 : public BaseProductView
{
    Q_OBJECT
public:
    ZE34(CUSBConnect *usbConnect, DeviceInfo info, QWidget *parent = nullptr,
         Qt::WindowFlags flags = Qt::WindowFlags());
    ~ZE34() override;

    void init_view();
    void init_event_slot();
    // Shows both model records and the cabinet level.
    void setViewData();
    void ConnectStateChange() override;
    void loadData();

    // The shared open routine of the load and import buttons: reads at most
    // maxCount bytes into buffer and calls done with the path and the count.
    // A file shorter than minCount is refused and buffer left alone.
    void importDataFile(const QString &kind, uint8_t *buffer, int maxCount, int minCount,
                        const std::function<void(const QString &, uint16_t)> &done);
    // The one-byte refresh command; true when the device took it.
    bool sendRefresh(uint8_t value);

    // True while a record write, its refresh and its store are under way.
    bool isBusy() const { return m_busy; }

    NameInputWidget *m_ampNameInput = nullptr;
    NameInputWidget *m_dsNameInput = nullptr;
    NameInputWidget *m_cabNameInput = nullptr;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void makeGroups();
    void bindModelGroup(Ze34Group &g, const Ze34GroupLayout &layout, Da2Record &record, int firstBand,
                        const QString &suffix, NameInputWidget *nameInput);
    void onSaveTo(Ze34Group &g);
    void onNameEntered(Ze34Group &g, const uint8_t *name);
    void onSendRecord(Ze34Group &g);
    void onSelectData(Ze34Group &g, QPushButton *button);
    void onImport(Ze34Group &g);
    void onInitEq(Ze34Group &g);
    bool writeRecord(const Ze34Group &g);
    void setBusy(bool busy);

    std::unique_ptr<Ui::Ze34> ui;

public:
    CabHeader m_cabHead{};
    Da2Record m_ampRecord{};
    Da2Record m_dsRecord{};

private:
    Ze34Group m_amp;
    Ze34Group m_ds;
    Ze34Group m_cab;
    bool m_busy = false;
};
