#pragma once
#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// What the two backup folder choosers share: the volume list, the folder tree, the list of *.mdb
// files of the opened folder and "新建文件夹". The opened folder is the result; "确定&Y" is theirs.
class FolderChooser : public QDialog {
    Q_OBJECT
public:
    struct Volume {
        QString root;
        QString label;
        bool readOnly = false;
        bool removable = false;
        bool ready = true;
    };

    // messageTitle: the title of the chooser's boxes.
    FolderChooser(const QString& caption, const QString& messageTitle, QWidget* parent = nullptr);

    // The mounted volumes that hold folders.
    static QList<Volume> mountedVolumes();
    // Replaces the volume list and selects the volume of the opened folder.
    void setVolumes(const QList<Volume>& volumes);

    QString folder() const { return m_folder; }
    // A double click on a folder of the tree opens it.
    void openFolder(const QString& path);

    // A volume was picked in the list.
    void DriveComboBox1Change(int index);
    void BitBtn1Click();             // 新建文件夹
    virtual void BitBtn2Click() = 0; // 确定&Y

protected:
    // The hint line some choosers show under the lists.
    QLabel* addHint(const QString& text);

private:
    // Why nothing can be saved on the volume, or empty.
    QString volumeProblem(const Volume& volume) const;
    void selectVolumeOf(const QString& path);
    void rebuild();

    QString m_title;
    QString m_folder;
    QList<Volume> m_volumes;
    int m_volumeIndex = -1;

    QComboBox* DriveComboBox1;
    QTreeWidget* DirectoryListBox1;
    QListWidget* FileListBox1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};
