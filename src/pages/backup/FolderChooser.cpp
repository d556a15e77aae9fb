/*
 * Base dialog for picking a folder. It holds a combo of mounted volumes, a tree running from the
 * selected volume's root down to the opened folder and its subfolders, a list of that folder's
 * *.mdb files, and a new-folder button. Its state is m_volumes, m_volumeIndex and m_folder. A
 * volume pick or openFolder updates these and then calls rebuild, which redraws the tree and file
 * list from scratch. A volume pick must first pass volumeProblem. Opening a folder also makes it
 * the process's current directory, which is where the dialog starts.
 */
#include "pages/backup/FolderChooser.h"
#include "core/Ui.h"
#include "widgets/DialogButton.h"
#include "widgets/GuardedSlot.h"

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeWidget>

namespace {
constexpr int PathRole = Qt::UserRole;

// A USB stick or card: the kernel marks its disk removable; desktops mount such media under /media.
bool isRemovable(const QStorageInfo& s) {
    const QString root = s.rootPath();
    if (root.startsWith("/media/") || root.startsWith("/run/media/")) return true;
    const QString dev = QFileInfo(QString::fromLocal8Bit(s.device())).fileName();
    if (dev.isEmpty()) return false;
    const QString block = QFileInfo("/sys/class/block/" + dev).canonicalFilePath();
    if (block.isEmpty()) return false;
    // A partition carries the flag on its disk, one folder up.
    for (const QString& flag : {block + "/removable", QFileInfo(block).path() + "/removable"}) {
        QFile f(flag);
        // The first flag file that opens decides, even when it holds 0; only "1" after trimming
        // counts.
        if (f.open(QIODevice::ReadOnly)) return f.readAll().trimmed() == "1";
    }
    return false;
}

// Compares whole path components: /media/usb covers /media/usb/a but not /media/usb2, and "/"
// covers every path.
bool isUnder(const QString& path, const QString& root) {
    return path == root || root == "/" || path.startsWith(root + '/');
}
} // namespace

FolderChooser::FolderChooser(const QString& caption, const QString& messageTitle, QWidget* parent)
    : QDialog(parent), m_title(messageTitle) {
    setWindowTitle(caption);
    auto* grid = new QGridLayout(this);
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName("DriveComboBox1");
    grid->addWidget(DriveComboBox1, 0, 0);
    DirectoryListBox1 = new QTreeWidget(this);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    DirectoryListBox1->setHeaderHidden(true);
    grid->addWidget(DirectoryListBox1, 1, 0);
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName("FileListBox1");
    FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(FileListBox1, 0, 1, 2, 1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = dialogButton("BitBtn1", QStringLiteral("新建文件夹"), this);
    BitBtn2 = dialogButton("BitBtn2", QStringLiteral("确定&Y"), this);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    setFixedSize(520, 380);

    guardedConnect(DriveComboBox1, qOverload<int>(&QComboBox::activated), this,
                   &FolderChooser::DriveComboBox1Change);
    connect(DirectoryListBox1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // The tree is rebuilt on opening, so the clicked item must outlive this signal first.
        const QString path = item->data(0, PathRole).toString();
        QMetaObject::invokeMethod(
            this, [this, path] { openFolder(path); }, Qt::QueuedConnection);
    });
    onClicked(BitBtn1, this, &FolderChooser::BitBtn1Click);
    onClicked(BitBtn2, this, &FolderChooser::BitBtn2Click);

    m_folder = QDir::currentPath();
    setVolumes(mountedVolumes());
}

QLabel* FolderChooser::addHint(const QString& text) {
    auto* hint = new QLabel(text, this);
    // Relies on the QGridLayout the constructor installs; row 2 lies between the lists and the
    // buttons in row 3.
    static_cast<QGridLayout*>(layout())->addWidget(hint, 2, 0, 1, 2);
    return hint;
}

QList<FolderChooser::Volume> FolderChooser::mountedVolumes() {
    QList<Volume> out;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        // Single files bound into a container show up as volumes too.
        if (!s.isValid() || !QFileInfo(s.rootPath()).isDir()) continue;
        out.append({s.rootPath(), s.displayName(), s.isReadOnly(), isRemovable(s), s.isReady()});
    }
    // Sorted by root so that combo index i always names m_volumes[i].
    std::sort(out.begin(), out.end(), [](const Volume& a, const Volume& b) { return a.root < b.root; });
    return out;
}

void FolderChooser::setVolumes(const QList<Volume>& volumes) {
    m_volumes = volumes;
    const QSignalBlocker block(DriveComboBox1);
    DriveComboBox1->clear();
    for (const Volume& v : volumes)
        DriveComboBox1->addItem(v.label.isEmpty() || v.label == v.root ? v.root
                                                                       : v.root + "  [" + v.label + "]");
    selectVolumeOf(m_folder);
    rebuild();
}

// The longest root that contains the path wins. For example, /media/usb/x with volumes "/" and
// "/media/usb" selects /media/usb. With no match the index is -1 and the combo shows no selection.
void FolderChooser::selectVolumeOf(const QString& path) {
    m_volumeIndex = -1;
    for (int i = 0; i < m_volumes.size(); ++i)
        if (isUnder(path, m_volumes[i].root) &&
            (m_volumeIndex < 0 || m_volumes[i].root.size() > m_volumes[m_volumeIndex].root.size()))
            m_volumeIndex = i;
    const QSignalBlocker block(DriveComboBox1);
    DriveComboBox1->setCurrentIndex(m_volumeIndex);
}

QString FolderChooser::volumeProblem(const Volume& volume) const {
    // Checked in order: not ready, then read-only, then a write test that only removable volumes
    // get.
    if (!volume.ready) return QStringLiteral("驱动器内没有磁盘!");
    if (volume.readOnly) return QStringLiteral("光盘是只读的存储器，不能保存!");
    if (volume.removable) {
        // Write test: make a folder and take it away again; one already there proves nothing either way.
        QDir root(volume.root);
        if (root.exists("data")) return {};
        if (!root.mkdir("data")) return QStringLiteral("软盘不可写，请检查软盘是否写保护!");
        // Only removes the folder this test just made.
        root.rmdir("data");
    }
    return {};
}

void FolderChooser::DriveComboBox1Change(int index) {
    // Out-of-range picks and re-picks of the current volume do nothing; m_volumeIndex moves only
    // after the check passes.
    if (index < 0 || index >= m_volumes.size() || index == m_volumeIndex) return;
    const QString problem = volumeProblem(m_volumes[index]);
    if (!problem.isEmpty()) {
        // Back to the volume the user came from; the opened folder stays.
        {
            const QSignalBlocker block(DriveComboBox1);
            DriveComboBox1->setCurrentIndex(m_volumeIndex);
        }
        Ui::message(problem, m_title, MessageIcon::Error);
        return;
    }
    m_volumeIndex = index;
    {
        const QSignalBlocker block(DriveComboBox1);
        DriveComboBox1->setCurrentIndex(index);
    }
    openFolder(m_volumes[index].root);
}

void FolderChooser::openFolder(const QString& path) {
    // Made absolute and cleaned so that isUnder compares plain strings; a path that is not a
    // folder is ignored without a message.
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!QFileInfo(folder).isDir()) return;
    m_folder = folder;
    QDir::setCurrent(folder);
    // The volume is kept while the folder stays inside it; otherwise the longest matching root is
    // chosen again.
    if (m_volumeIndex < 0 || !isUnder(folder, m_volumes[m_volumeIndex].root)) selectVolumeOf(folder);
    rebuild();
}

void FolderChooser::rebuild() {
    DirectoryListBox1->clear();
    FileListBox1->clear();
    // The chain from the volume's root down to the opened folder, then the folders inside it.
    const QString top = m_volumeIndex >= 0 ? m_volumes[m_volumeIndex].root : QStringLiteral("/");
    auto* item = new QTreeWidgetItem(DirectoryListBox1, {top});
    item->setData(0, PathRole, top);
    QString path = top;
    // Depends on m_folder lying under top. With top "/" and folder /home, rest is "home".
    const QString rest = m_folder.mid(top.size());
    for (const QString& part : rest.split('/', Qt::SkipEmptyParts)) {
        path = QDir(path).filePath(part);
        item = new QTreeWidgetItem(item, {part});
        item->setData(0, PathRole, path);
    }
    DirectoryListBox1->setCurrentItem(item);
    const QDir dir(m_folder);
    for (const QString& sub :
         dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* child = new QTreeWidgetItem(item, {sub});
        child->setData(0, PathRole, dir.filePath(sub));
    }
    DirectoryListBox1->expandAll();
    // Only *.mdb files are listed, sorted by name without regard to case.
    FileListBox1->addItems(dir.entryList({"*.mdb"}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void FolderChooser::BitBtn1Click() {
    // Cancel or an empty name does nothing. A folder that already exists is not an error, and the
    // redraw shows it among the children.
    QString name;
    if (!Ui::inputText(QStringLiteral("新建文件夹"), QStringLiteral("新文件夹名称："), name) ||
        name.isEmpty())
        return;
    // One folder inside the opened one, nothing elsewhere.
    if (name.contains('/') || name.contains('\\') || name == "." || name == "..")
        Ui::refuse(QStringLiteral("文件夹名称不正确！"), m_title);
    QDir dir(m_folder);
    if (!dir.exists(name) && !dir.mkdir(name)) Ui::refuse(QStringLiteral("不能新建文件夹！"), m_title);
    rebuild();
}
