#pragma once
// "Wybierz katalog instalacji aplikacji ORVEN": a drive (mount point) box above a
// folder list, "Nowy katalog" and "Wybierz".
#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class Tform_dir : public QDialog {
    Q_OBJECT
public:
    explicit Tform_dir(QWidget* owner = nullptr);

    QString Katalog; // the list's current folder
    bool Wybrano = false;

    QComboBox* DriveComboBox1;
    QLabel* l_katalog;
    QListWidget* DirectoryListBox1;
    QPushButton* BitBtn2; // "Nowy katalog"
    QPushButton* BitBtn1; // "Wybierz"

    // The folder list: its current folder and moving it (false when the folder
    // cannot be listed; the list then stays where it was).
    QString katalogListy() const { return m_katalog; }
    bool ustawKatalogListy(const QString& katalog);

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void DriveComboBox1Change();

private:
    void wypelnijListe();
    void listaDoubleClick(QListWidgetItem* item);
    QString dyskKatalogu(const QString& katalog) const;

    QString m_katalog;
    int m_dysk = -1; // combo index of the list's drive
};
