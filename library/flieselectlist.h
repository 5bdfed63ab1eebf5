#pragma once
// The file list at the top of the amp-model and IR panels: the files of one
// user-data folder that match the panel's patterns, newest first, with a search
// box, import by copy ("Open local file"), a select button per row and deletion
// of one file or of every ticked file. It never reads a file's content: picking
// a row only reports the file's path.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FlieSelectList : public QWidget
{
    Q_OBJECT
public:
    // maxFileBytes: "Open local file" refuses a larger file, before copying
    // any of it.
    FlieSelectList(const QString &kind, const QString &folder, const QStringList &nameFilters,
                   const QString &selectCaption, qint64 maxFileBytes, QWidget *parent = nullptr);

    // Rebuilds the shown rows from the folder; always starts by clearing the pick.
    void refreshList(const QString &folder, const QStringList &nameFilters, const QString &searchText);
    // Marks row index as picked (-1: none) and reports it.
    void setCurrentFile(int index, const QString &path);
    void addFileItem(const QString &name);
    // Asks, then deletes one file of the folder.
    void deleteFile(const QString &name);

    // State the owners and tests look at.
    const QStringList &fileNames() const { return m_fileNames; }
    int currentIndex() const { return m_currentIndex; }
    bool editMode() const { return m_editMode; }
    const QString &folder() const { return m_folder; }
    QListWidget *listWidget() const { return m_list; }
    QLineEdit *searchEdit() const { return m_search; }
    QPushButton *editButton() const { return m_btnEdit; }
    QPushButton *selectAllButton() const { return m_btnSelectAll; }
    QPushButton *deleteSelectButton() const { return m_btnDeleteSelect; }
    QPushButton *openLocalButton() const { return m_btnOpenLocal; }
    const QList<QCheckBox *> &checkBoxes() const { return m_checkBoxes; }
    const QList<QLabel *> &labels() const { return m_labels; }
    // The row widget of row i (its children are "checkBox", "lbl_file_path",
    // "selectBtn" and "deleteBtn"), or null.
    QWidget *rowWidget(int i) const;

    // Settings key and dialog texts of the import.
    QString configKey() const;
    QString dialogFilter() const;
    QString dialogTitle() const;

    static constexpr int ButtonHeight = 35;

signals:
    void selectFileChange(bool selectFile, QString filePath);

private:
    void initFolder();
    void initView();
    void initSignal();
    void importFiles();
    void toggleEditMode();
    void toggleSelectAll();
    void deleteSelectedJob();
    void deleteFileJob(const QString &name);
    void refreshCurrent();
    void pickRow(int n);
    void connectDelete(int row);

    int m_buttonHeight = ButtonHeight;
    QString m_kind;
    QString m_folder;
    QStringList m_nameFilters;
    QString m_selectCaption;
    qint64 m_maxFileBytes;
    int m_currentIndex = -1;
    QListWidget *m_list = nullptr;
    QPushButton *m_btnEdit = nullptr;
    QPushButton *m_btnSelectAll = nullptr;
    QPushButton *m_btnDeleteSelect = nullptr;
    QPushButton *m_btnOpenLocal = nullptr;
    QLineEdit *m_search = nullptr;
    QList<QCheckBox *> m_checkBoxes;
    QList<QLabel *> m_labels;
    QStringList m_fileNames;
    bool m_editMode = false;
};
