#pragma once
// The impulse-response (cabinet) panel of an editor window: lists the WAV files
// of the user-data folder, converts the picked one into the device's IR format
// and uploads it so it can be heard at once ("Audition"), and stores the
// auditioned IR into an IR slot under a name ("Save to device"), announcing the
// new name through the Singleton hub.

#include "library/irutils.h"
#include "library/modelrecords.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class CUSBConnect;
class FlieSelectList;
class QPushButton;
class QSlider;
class QSpinBox;
class ShowProgressDialog;
class ShowSaveToDevice;
class Toast;

class IrModule : public QWidget
{
    Q_OBJECT
public:
    IrModule(CUSBConnect *link, const void *nameTable, int slotCount, int nameLength, QWidget *parent,
             QWidget *window, bool useNames, int irLength = IR_LENGTH);
    ~IrModule() override;

    // Receives the file list's pick; false means the list was refreshed.
    void auditionFile(bool selected, const QString &path);
    // Receives the save panel's confirmation.
    void saveToDevice(const QString &name, int index);

    bool isLoaded() const { return m_loaded; }
    const CabHeader &header() const { return m_header; }
    const std::vector<uint8_t> &uploadRecord() const { return m_record; }
    QString baseName() const { return m_baseName; }
    const QStringList &slotNames() const { return m_slotNames; }
    FlieSelectList *fileList() const { return m_fileList; }
    QSlider *levelSlider() const { return m_levelSlider; }
    QSpinBox *levelSpin() const { return m_levelSpin; }
    QPushButton *saveButton() const { return m_btnSave; }
    ShowSaveToDevice *savePanel() const { return m_savePanel; }
    ShowProgressDialog *progressOverlay() const { return m_progress; }
    Toast *toast() const { return m_toast; }

private:
    void initView();
    void initSignal();
    void onSaveRequest();

    CUSBConnect *m_link;
    FlieSelectList *m_fileList = nullptr;
    QPushButton *m_btnSave = nullptr;
    const void *m_nameTable;
    int m_slotCount;
    int m_nameLength;
    bool m_loaded = false;
    unsigned m_pickCount = 0;   // counts the list's reports, to spot one during an upload
    ShowProgressDialog *m_progress = nullptr;
    ShowSaveToDevice *m_savePanel = nullptr;
    bool m_useNames;
    QWidget *m_window;
    QStringList m_slotNames;
    Toast *m_toast = nullptr;
    std::vector<uint8_t> m_samples;
    CabHeader m_header{};
    std::vector<uint8_t> m_record;
    int m_irLength;
    IRUtils m_converter;
    SWaveFormatRecord m_outFormat;
    QSlider *m_levelSlider = nullptr;
    QSpinBox *m_levelSpin = nullptr;
    QString m_baseName;
};
