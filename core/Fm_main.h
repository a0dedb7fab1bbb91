#pragma once
// The program's MDI frame: menu, tool bar, status bar, the permission gate.
#include <QMainWindow>
#include <QHash>
#include <QStringList>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace orven::powloka {

class Tform_main : public QMainWindow {
    Q_OBJECT
public:
    // Runs the login (`args`: the command line without the program path).
    Tform_main(QWidget* owner, const QStringList& args, const QString& programFile);
    explicit Tform_main(QWidget* owner = nullptr);

    QMdiArea* mdi = nullptr;
    QLabel* StatusBar1[3] = {nullptr, nullptr, nullptr};

    // True when nobody logged in: the program ends without showing the window.
    bool Zakonczony() const { return m_zakonczony; }

    bool SprawdzUprawnienie(int idUprawnienia);
    // Runs the menu action of that component name (as a click does).
    void Wykonaj(const QString& akcja);
    QWidget* ZnajdzOkno(const QString& nazwa) const; // an open MDI child by component name

    void ACT_UsunBlokadyExecute();
    void ACT_PassExecute();
    void MNI_OprogramieClick();
    void ACT_BOExecute();

    // Folder of the program file with a final separator, ".\" removed once.
    static QString FolderProgramu(const QString& programFile);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate(const QStringList& args, const QString& programFile);
    void FormShow();
    void budujOkno(); // the MDI area, menu, tool bar and status bar
    void budujMenu();
    QHash<QString, QAction*> budujMenuAkcji(); // the menu's actions by component name
    void budujMenuOkna();
    void budujPasekNarzedzi(const QHash<QString, QAction*>& akcje);
    void otworzMdi(const QString& akcja, int bramka, const QString& nazwa);
    void otworzModalne(const QString& akcja);
    bool pokazOkno(const QString& nazwa); // brings every child of that name forward
    QMdiSubWindow* dodajDziecko(QWidget* w, const QString& nazwa);
    bool m_zakonczony = false;
    bool m_pokazany = false;
};

} // namespace orven::powloka
