/*
 * Implements the file list widget: the constructor makes the folder, builds the title row, list
 * and button row, wires the signals and fills the list. refreshList is the one place rows get
 * their names: it reads the folder, sorts newest first, filters by the search text and then
 * reuses, appends or hides row widgets. Rows are never removed, so m_labels, m_checkBoxes and the
 * list's items stay index-aligned, while m_fileNames holds only the names now shown. Row buttons
 * look names up in m_fileNames by row index when pressed, and each import and each delete job ends
 * in a refresh, which also clears the pick.
 */
#include "library/flieselectlist.h"

#include "core/klemutils.h"
#include "core/regularfile.h"
#include "library/singleton.h"
#include "views/common/window/alerts.h"
#include "views/common/window/uiseams.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Orange text marks the label of the picked row; an empty style sheet unmarks it.
const char *const kPickedStyle = "color:rgb(255, 170, 0)";

// Files of the same birth time have no order among themselves; a file system
// that keeps no birth time falls back to the last change of the content.
QDateTime bornAt(const QFileInfo &fi)
{
    const QDateTime b = fi.birthTime();
    return b.isValid() ? b : fi.lastModified();
}

void makeWritable(const QString &path)
{
    // Sets the mode to exactly owner read and write and clears every other permission bit, so a
    // file marked read-only can be removed or replaced.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Copies src over dest without ever leaving dest missing or half-written: the
// bytes go to a temporary file beside dest, which then replaces it in one step.
// Only a regular file of at most maxBytes is copied, and no more than the size
// it had when opened, so a pipe, a device or a huge file can neither hang the
// window nor fill the disk. Returns what to tell the player; empty on success.
QString copyReplacing(const QString &src, const QString &dest, qint64 maxBytes)
{
    const QString name = QFileInfo(src).fileName();
    QFile in;
    switch (KLEM::openRegularFile(in, src)) {
    case KLEM::FileOpen::Ok:
        break;
    case KLEM::FileOpen::NotRegular:
        return KLEM::notRegularFileText(src);
    default:
        return KLEM::openFailedText(src);
    }
    // The size at open time caps the copy: bytes appended while reading are not copied.
    const qint64 size = in.size();
    if (size > maxBytes)
        return QStringLiteral("'%1' is too large to add: at most %2")
            .arg(name, QLocale::c().formattedDataSize(maxBytes, 0, QLocale::DataSizeIecFormat));
    QSaveFile out(dest);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("'%1' could not be added: the library folder cannot be written").arg(name);
    // Reads in 64 KiB chunks, so a 150,000-byte file goes over as 65,536, 65,536 and 18,928 bytes.
    char buf[65536];
    qint64 left = size;
    bool written = true;
    while (left > 0 && written) {
        const qint64 n = in.read(buf, std::min<qint64>(left, qint64(sizeof buf)));
        // A read error (-1) or an early end (0) stops the loop with left still above zero.
        if (n <= 0)
            break;
        // After a short write the loop ends at its next check, but left still drops by n and can
        // reach zero, so written is tested again below.
        written = out.write(buf, n) == n;
        left -= n;
    }
    // A file that shrank while it was read, or a failed read, leaves nothing:
    // a part of a model or an impulse response is no file to keep.
    // Returning before the commit drops the temporary file.
    if (left > 0 && written)
        return QStringLiteral("'%1' could not be read whole: nothing was added").arg(name);
    // commit puts the temporary file in place of dest; on either failure the QSaveFile is dropped
    // uncommitted and dest keeps its old bytes.
    if (!written || !out.commit())
        return QStringLiteral("'%1' could not be added: the library folder cannot be written").arg(name);
    return QString();
}

} // namespace

FlieSelectList::FlieSelectList(const QString &kind, const QString &folder, const QStringList &nameFilters,
                               const QString &selectCaption, qint64 maxFileBytes, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_folder(folder)
    , m_nameFilters(nameFilters)
    , m_selectCaption(selectCaption)
    , m_maxFileBytes(maxFileBytes)
{
    // The folder must exist before the first refresh reads it, and the widgets before initSignal
    // connects them; the first fill has no search text, so every matching file shows.
    initFolder();
    initView();
    initSignal();
    refreshList(m_folder, m_nameFilters, QString());
}

void FlieSelectList::initFolder()
{
    // A failure is only logged: the list then shows no files, and an import fails at the copy with
    // a message.
    QDir dir(m_folder);
    if (dir.exists()) {
        qDebug() << "Folder already exists:" << m_folder;
    } else if (QDir().mkpath(m_folder)) {
        qDebug() << "Folder created:" << m_folder;
    } else {
        qDebug() << "Failed to create folder:" << m_folder;
    }
}

void FlieSelectList::initView()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(m_kind, this);
    title->setObjectName(QStringLiteral("lbl_kind"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 24px; "));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setMaxLength(20);
    m_search->setEchoMode(QLineEdit::Normal);
    m_search->setFixedHeight(50);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(m_search, 1);
    layout->addLayout(titleRow);

    m_list = new QListWidget(this);
    // With no selection and no focus, picking happens only through each row's select button, and
    // in edit mode a click on a row toggles its check box.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_list);

    auto *buttons = new QHBoxLayout;
    buttons->setAlignment(Qt::AlignLeft);
    m_btnOpenLocal = new QPushButton(QStringLiteral("Open local file"), this);
    m_btnOpenLocal->setFixedWidth(250);
    m_btnEdit = new QPushButton(QStringLiteral("Edit"), this);
    m_btnEdit->setFixedWidth(150);
    m_btnSelectAll = new QPushButton(QStringLiteral("Select All"), this);
    m_btnSelectAll->setFixedWidth(150);
    m_btnDeleteSelect = new QPushButton(QStringLiteral("Delete select"), this);
    m_btnDeleteSelect->setFixedWidth(150);
    for (QPushButton *b : {m_btnOpenLocal, m_btnEdit, m_btnSelectAll, m_btnDeleteSelect})
        b->setFixedHeight(m_buttonHeight);
    buttons->addWidget(m_btnOpenLocal, 2);
    buttons->addWidget(m_btnEdit, 1);
    buttons->addWidget(m_btnSelectAll, 1);
    buttons->addWidget(m_btnDeleteSelect, 1);
    layout->addLayout(buttons);

    // Select All and Delete select belong to edit mode; toggleEditMode shows and hides them.
    m_btnSelectAll->setVisible(false);
    m_btnDeleteSelect->setVisible(false);
}

void FlieSelectList::initSignal()
{
    connect(m_btnDeleteSelect, &QPushButton::clicked, this, [this] {
        // The ticked files are deleted only by the callback handed to the alert.
        KLEM::AlerSelectMsg(QStringLiteral("Are you sure you want to delete the selected file?"),
                            [this] { deleteSelectedJob(); }, QStringLiteral("Warning!"));
    });
    connect(m_btnSelectAll, &QPushButton::clicked, this, [this] { toggleSelectAll(); });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (!m_editMode)
            return;
        // The item's row is also the index of its check box, since rows are only ever appended or
        // hidden.
        const int row = m_list->row(item);
        if (row >= 0 && row < m_checkBoxes.size())
            m_checkBoxes[row]->toggle();
    });
    // Every keystroke rebuilds the list with the text as a pattern, which also clears the pick.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { refreshList(m_folder, m_nameFilters, text); });
    connect(m_btnOpenLocal, &QPushButton::clicked, this, [this] { importFiles(); });
    connect(m_btnEdit, &QPushButton::clicked, this, [this] { toggleEditMode(); });
    // Nothing announces files this way; the list keeps listening for it.
    connect(Singleton::instance(), &Singleton::addFileToAmx, this, [](const QStringList &) {});
}

QWidget *FlieSelectList::rowWidget(int i) const
{
    if (i < 0 || i >= m_list->count())
        return nullptr;
    return m_list->itemWidget(m_list->item(i));
}

void FlieSelectList::refreshCurrent()
{
    refreshList(m_folder, m_nameFilters, m_search->text());
}

void FlieSelectList::refreshList(const QString &folder, const QStringList &nameFilters, const QString &searchText)
{
    // Clearing first emits selectFileChange(false, empty), so a listener drops the old pick before
    // any row changes under it.
    setCurrentFile(-1, QString());

    QDir dir(folder);
    // Entries that vanished or are no regular file by the time they are checked are dropped.
    QFileInfoList entries = dir.entryInfoList(nameFilters, QDir::Files, QDir::Unsorted);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const QFileInfo &fi) { return !fi.exists() || !fi.isFile(); }),
                  entries.end());
    // Newest first by bornAt; stable_sort keeps the listing's order among equal times.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QFileInfo &a, const QFileInfo &b) { return bornAt(a) > bornAt(b); });

    m_fileNames.clear();
    for (const QFileInfo &fi : entries)
        m_fileNames << fi.fileName();

    if (!searchText.isEmpty()) {
        // The search text is a case-insensitive regular expression matched anywhere in the name:
        // "a.c" matches "abc.wav". An invalid pattern such as "(" leaves kept empty, so no row
        // shows.
        const QRegularExpression re(searchText, QRegularExpression::CaseInsensitiveOption);
        QStringList kept;
        if (re.isValid()) {
            for (const QString &name : std::as_const(m_fileNames))
                if (re.match(name).hasMatch())
                    kept << name;
        }
        m_fileNames = kept;
    }

    const int names = m_fileNames.size();
    const int rows = m_labels.size();
    // Existing rows are reused first. Example: with 5 rows and 3 names, rows 0 to 2 get the names
    // and rows 3 and 4 are hidden; with 7 names, all 5 are reused and 2 are appended. Reused rows
    // keep their check box state.
    for (int j = 0; j < std::min(rows, names); ++j) {
        // m_currentIndex is -1 after the clear above, so this always removes the mark.
        m_labels[j]->setStyleSheet(j == m_currentIndex ? QString::fromLatin1(kPickedStyle) : QString());
        m_labels[j]->setText(m_fileNames[j]);
        connectDelete(j);
        m_list->item(j)->setHidden(false);
    }
    for (int j = rows; j < names; ++j)
        addFileItem(m_fileNames[j]);
    // m_labels.size() now counts the rows just appended, so only rows past the last name are
    // hidden.
    for (int j = names; j < m_labels.size(); ++j)
        m_list->item(j)->setHidden(true);
}

void FlieSelectList::connectDelete(int row)
{
    QWidget *w = rowWidget(row);
    auto *btn = w ? w->findChild<QPushButton *>(QStringLiteral("deleteBtn")) : nullptr;
    if (!btn)
        return;
    // Drops earlier clicked connections of this button; without it every refresh would add one
    // more, and one press would ask several times.
    btn->disconnect(SIGNAL(clicked(bool)));
    // The name shown in the row when the button is pressed.
    connect(btn, &QPushButton::clicked, this, [this, row] {
        // After a later refresh the row may lie past the names; the bound check then ignores the
        // press.
        if (row < m_fileNames.size())
            deleteFile(m_fileNames[row]);
    });
}

void FlieSelectList::addFileItem(const QString &name)
{
    // n is the index the new row takes in m_labels, m_checkBoxes and the list.
    const int n = m_labels.size();
    auto *row = new QWidget;   // no parent yet: its default width sets the label's limit
    auto *layout = new QHBoxLayout(row);
    layout->setAlignment(Qt::AlignLeft);

    auto *check = new QCheckBox(row);
    check->setObjectName(QStringLiteral("checkBox"));
    check->setMaximumWidth(50);
    check->setVisible(m_editMode);

    auto *label = new QLabel(name, row);
    label->setObjectName(QStringLiteral("lbl_file_path"));
    label->setWordWrap(true);
    // Word wrap keeps long names within 71 percent of the unparented widget's default width.
    label->setMaximumWidth(int(row->width() * 0.71));

    auto *select = new QPushButton(m_selectCaption, row);
    select->setObjectName(QStringLiteral("selectBtn"));
    select->setFixedHeight(m_buttonHeight);
    select->setVisible(!m_editMode);

    auto *del = new QPushButton(QStringLiteral("Delete"), row);
    del->setObjectName(QStringLiteral("deleteBtn"));
    del->setFixedHeight(m_buttonHeight);
    del->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #990000;}QPushButton:hover{ background-color: #ff0000 }"));
    del->setVisible(!m_editMode);

    // Stretch factors 0, 10, 2 and 2 give the name most of the spare width.
    layout->addWidget(check, 0);
    layout->addWidget(label, 10);
    layout->addWidget(select, 2);
    layout->addWidget(del, 2);

    m_checkBoxes << check;
    m_labels << label;

    // Constructing the item with m_list appends it, so its row equals n.
    auto *item = new QListWidgetItem(m_list);
    if (row->sizeHint().isValid())
        item->setSizeHint(row->sizeHint());
    // The list takes over the row widget from here on.
    m_list->setItemWidget(item, row);

    connectDelete(n);
    // pickRow reads the name by index at press time, so it follows later refreshes.
    connect(select, &QPushButton::clicked, this, [this, n] { pickRow(n); });
}

void FlieSelectList::pickRow(int n)
{
    if (n < 0 || n >= m_fileNames.size())
        return;
    // Example: folder /data/ir and name a.wav give /data/ir/a.wav.
    setCurrentFile(n, m_folder + QStringLiteral("/") + m_fileNames[n]);
}

void FlieSelectList::setCurrentFile(int index, const QString &path)
{
    if (m_currentIndex >= 0 && m_currentIndex < m_labels.size())
        m_labels[m_currentIndex]->setStyleSheet(QString());
    if (index >= 0 && index < m_labels.size())
        m_labels[index]->setStyleSheet(QString::fromLatin1(kPickedStyle));
    m_currentIndex = index;
    // selectFile is true exactly when index is not negative; refreshList passes -1 with an empty
    // path.
    emit selectFileChange(index >= 0, path);
}

QString FlieSelectList::configKey() const
{
    // Example: kind "Cab" gives "/Config/Cab", under which importFiles keeps the folder last
    // imported from.
    return QStringLiteral("/Config/") + m_kind;
}

QString FlieSelectList::dialogFilter() const
{
    // Example: patterns {"*.wav"} give "Supported m_files_name(*.wav )"; every pattern is followed
    // by a space.
    QString filter = QStringLiteral("Supported m_files_name(");
    for (const QString &p : m_nameFilters)
        filter += p + QStringLiteral(" ");
    return filter + QStringLiteral(")");
}

QString FlieSelectList::dialogTitle() const
{
    return QStringLiteral("Open ") + m_kind + QStringLiteral(" File");
}

void FlieSelectList::importFiles()
{
    const QString key = configKey();
    // The dialog starts in the folder of the first file of the last import; the value is empty
    // until the first import.
    const QString start = KLEM::read_config(key, QString()).toString();
    const QStringList chosen = UiSeams::getOpenFileNames(this, dialogTitle(), start, dialogFilter());
    // Only a non-empty choice updates the saved folder, so a cancel keeps it.
    if (!chosen.isEmpty())
        KLEM::write_config(key, KLEM::get_folder_from_path(chosen.first()));

    for (const QString &src : chosen) {
        const QString dest = m_folder + QStringLiteral("/") + QFileInfo(src).fileName();
        // canonicalFilePath is empty for a missing file, so the check only skips when the source
        // already is the file in this folder.
        const QString srcCanon = QFileInfo(src).canonicalFilePath();
        if (!srcCanon.isEmpty() && srcCanon == QFileInfo(dest).canonicalFilePath())
            continue;   // already the file in the list's own folder
        if (QFile::exists(dest))
            makeWritable(dest);
        // A failed copy leaves the existing file as it was; the refresh shows the folder as it is.
        const QString failure = copyReplacing(src, dest, m_maxFileBytes);
        // Each failure gets its own message box, and the loop goes on with the next file.
        if (!failure.isEmpty())
            KLEM::AfxMessageBox(failure);
        else   // the permissions a plain copy gives: the source's, and writable by its owner
            QFile::setPermissions(dest, QFileInfo(src).permissions() | QFileDevice::WriteOwner);
    }
    // The refresh runs even after a cancel, and clears the pick.
    refreshCurrent();
}

void FlieSelectList::toggleEditMode()
{
    m_editMode = !m_editMode;
    for (int i = 0; i < m_list->count(); ++i) {
        QWidget *w = rowWidget(i);
        if (!w)
            continue;
        auto *check = w->findChild<QCheckBox *>(QStringLiteral("checkBox"));
        auto *select = w->findChild<QPushButton *>(QStringLiteral("selectBtn"));
        auto *del = w->findChild<QPushButton *>(QStringLiteral("deleteBtn"));
        if (!check || !select || !del)
            continue;
        check->setVisible(m_editMode);
        select->setVisible(!m_editMode);
        del->setVisible(!m_editMode);
        // Unticking and resetting the Select All text sit inside the row loop, so they run only
        // when some row widget has all three children.
        if (!m_editMode) {
            m_btnSelectAll->setText(QStringLiteral("Select All"));
            for (QCheckBox *c : std::as_const(m_checkBoxes))
                c->setChecked(false);
        }
    }
    m_btnEdit->setText(m_editMode ? QStringLiteral("Done") : QStringLiteral("Edit"));
    m_btnSelectAll->setVisible(m_editMode);
    m_btnDeleteSelect->setVisible(m_editMode);
}

void FlieSelectList::toggleSelectAll()
{
    // The button's text holds the state: "Select All" ticks every box, including boxes of hidden
    // rows, and "Unselect All" unticks them.
    const bool selectAll = m_btnSelectAll->text() == QLatin1String("Select All");
    m_btnSelectAll->setText(selectAll ? QStringLiteral("Unselect All") : QStringLiteral("Select All"));
    for (QCheckBox *c : std::as_const(m_checkBoxes))
        c->setChecked(selectAll);
}

void FlieSelectList::deleteSelectedJob()
{
    // Bounding by both lists leaves ticked boxes of hidden rows past m_fileNames alone.
    for (int i = 0; i < m_fileNames.size() && i < m_checkBoxes.size(); ++i) {
        if (!m_checkBoxes[i]->isChecked())
            continue;
        const QString path = m_folder + QStringLiteral("/") + m_fileNames[i];
        if (QFile::exists(path)) {
            makeWritable(path);
            // A failed remove is not reported; the refresh shows what is left.
            QFile::remove(path);
        }
        m_checkBoxes[i]->setChecked(false);
    }
    refreshCurrent();
}

void FlieSelectList::deleteFile(const QString &name)
{
    // name is captured by value, so the job deletes the file named when the button was pressed
    // even if a refresh changes the rows meanwhile.
    KLEM::AlerSelectMsg(QStringLiteral("Are you sure you want to delete?"), [this, name] { deleteFileJob(name); },
                        QStringLiteral("Warning!"));
}

void FlieSelectList::deleteFileJob(const QString &name)
{
    const QString path = m_folder + QStringLiteral("/") + name;
    if (QFile::exists(path)) {
        makeWritable(path);
        QFile::remove(path);
    }
    refreshCurrent();
}
