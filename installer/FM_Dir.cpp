/*
 * A modal folder picker with a combo of mount points above a list of the current folder's
 * subfolders. ustawKatalogListy is the one way the list moves. It checks that the folder can be
 * read, cleans the path, sets the combo to the folder's mount point with its signals blocked, and
 * refills the list. The caller reads Wybrano and Katalog once the dialog has closed.
 */
#include "FM_Dir.h"
#include "FM_NewDir.h"
#include "platform/ui/Messages.h"
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

Tform_dir::Tform_dir(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("form_dir"));
    setWindowTitle(QStringLiteral("Wybierz katalog instalacji aplikacji ORVEN"));
    resize(420, 380);
    auto* lay = new QVBoxLayout(this);
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    // Drives on this platform are the mounted file systems.
    QStringList dyski {QStringLiteral("/")};
    // Each valid mount root is added once after "/", so "/" is always item 0.
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && !dyski.contains(v.rootPath()))
            dyski << v.rootPath();
    DriveComboBox1->addItems(dyski);
    lay->addWidget(DriveComboBox1);
    l_katalog = new QLabel(this);
    l_katalog->setObjectName(QStringLiteral("l_katalog"));
    lay->addWidget(l_katalog);
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    lay->addWidget(DirectoryListBox1, 1);
    auto* przyciski = new QHBoxLayout;
    BitBtn2 = new QPushButton(QStringLiteral("Nowy katalog"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(QStringLiteral("Wybierz"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    przyciski->addWidget(BitBtn2);
    przyciski->addStretch();
    przyciski->addWidget(BitBtn1);
    lay->addLayout(przyciski);

    connect(BitBtn1, &QPushButton::clicked, this, &Tform_dir::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tform_dir::BitBtn2Click);
    connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this, &Tform_dir::listaDoubleClick);

    // The user's home is where a folder of one's own is made (the program's working
    // folder is wherever it was started from).
    if (!ustawKatalogListy(QDir::homePath()))
        ustawKatalogListy(QDir::rootPath());
    // A caller that reads Katalog without making a choice gets the starting folder: home, or the
    // root when home cannot be listed.
    Katalog = m_katalog;
    // Connected after the first fill so that setting the combo is not a user's change.
    connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, &Tform_dir::DriveComboBox1Change);
}

QString Tform_dir::dyskKatalogu(const QString& katalog) const
{
    // The longest mount point that holds the folder.
    QString best = QStringLiteral("/");
    // For example, with "/", "/home" and "/mnt" listed, "/home/user/prog" gives "/home" because it
    // is longer than "/". "/home2/x" does not match "/home" because the prefix ends in a slash.
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        const QString root = DriveComboBox1->itemText(i);
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if ((katalog == root || katalog.startsWith(prefix)) && root.size() > best.size())
            best = root;
    }
    return best;
}

bool Tform_dir::ustawKatalogListy(const QString& katalog)
{
    QDir d(katalog);
    if (!d.exists() || !d.isReadable())
        return false;
    m_katalog = QDir::cleanPath(d.absolutePath());
    // dyskKatalogu returns either a listed text or "/", and "/" is item 0, so findText finds an
    // index.
    m_dysk = DriveComboBox1->findText(dyskKatalogu(m_katalog));
    {
        // Blocked so that setting the combo here does not call DriveComboBox1Change and move the
        // list a second time.
        const QSignalBlocker b(DriveComboBox1);
        DriveComboBox1->setCurrentIndex(m_dysk);
    }
    wypelnijListe();
    return true;
}

void Tform_dir::wypelnijListe()
{
    l_katalog->setText(m_katalog);
    DirectoryListBox1->clear();
    QDir d(m_katalog);
    // ".." is offered everywhere except at the root. Whether it is double-clicked or chosen with
    // the button, cleanPath folds it into the parent folder.
    if (!d.isRoot())
        DirectoryListBox1->addItem(QStringLiteral(".."));
    DirectoryListBox1->addItems(d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

void Tform_dir::listaDoubleClick(QListWidgetItem* item)
{
    ustawKatalogListy(QDir(m_katalog).absoluteFilePath(item->text()));
}

void Tform_dir::BitBtn1Click()
{
    Wybrano = true;
    Katalog = m_katalog;
    // A highlighted folder of the list is the one chosen, as it looks to the user.
    if (QListWidgetItem* it = DirectoryListBox1->currentItem(); it && it->isSelected())
        Katalog = QDir::cleanPath(QDir(m_katalog).absoluteFilePath(it->text()));
    accept();
}

void Tform_dir::DriveComboBox1Change()
{
    const int zapamietany = m_dysk;
    // An unreadable mount leaves the list where it was and puts the combo back on the list's
    // drive, again without emitting a signal.
    if (!ustawKatalogListy(DriveComboBox1->currentText())) {
        const QSignalBlocker b(DriveComboBox1);
        DriveComboBox1->setCurrentIndex(zapamietany);
    }
}

void Tform_dir::BitBtn2Click()
{
    auto* dlg = new Tform_new_dir(this);
    orven::ui::execModal(dlg);
    if (dlg->Wybrano && !dlg->Nazwa.isEmpty()) {
        // The new folder is made inside the list's folder. The list stays in that folder and is
        // refilled so the new folder shows up.
        const QString nowy = QDir::cleanPath(m_katalog + QLatin1Char('/') + dlg->Nazwa);
        if (!QDir(nowy).exists())
            QDir().mkdir(nowy);
        wypelnijListe();
    }
    delete dlg;
}
